#pragma once
// A one-line field that lets the user type or paste only numbers of one kind.
#include <QLineEdit>
#include <QString>
#include <functional>

class QMenu;

namespace mathpic::controls {

// The general 15-digit form of the value with "." as the decimal point.
QString FloatToDotStr(double value);

// Mode: bit 0 set allows a sign, a value below 2 allows a fraction. 0 unsigned real, 1 signed
// real, 2 unsigned integer, 3 signed integer, above 3 nothing at all.
//
// Typed and input-method characters pass the character rule; pastes by shortcut, by the
// paste() slot, from the context menu, by middle click and by dropping pass the paste rule:
// the pasted text must read as a number and is rewritten in the form of the mode, otherwise
// the field keeps its text. Text set by the program is taken as it is.
class TMeEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit TMeEdit(QWidget* owner = nullptr);

    unsigned char Mode() const { return FMode; }
    // Stores the mode and clears the text; set the initial text after it.
    void SetMode(unsigned char mode);

    // The standard context menu with its paste entry going through the paste rule.
    QMenu* CreateContextMenu();

  public Q_SLOTS:
    // Hides QLineEdit::paste so that every call by name or through this class is filtered.
    void paste();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // ch is the typed character, 8 for backspace; inherited performs its usual effect.
    void TypeChar(char16_t ch, const std::function<void()>& inherited);
    void NormaliseMinus();
    // False when the text is refused and the field keeps what it had.
    bool PasteText(QString pasted);

    unsigned char FMode = 0;
};

} // namespace mathpic::controls