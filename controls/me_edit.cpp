#include "controls/me_edit.h"

#include "controls/message_box.h"
#include "controls/number_text.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace mathpic::controls {

namespace {

constexpr char16_t Backspace = 8;

// True when the key event would insert its text into a QLineEdit: Ctrl and Ctrl+Shift
// combinations are shortcuts there, and control characters are never inserted.
bool InsertsText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || text.at(0).category() == QChar::Other_Control) return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods != Qt::ControlModifier && mods != (Qt::ControlModifier | Qt::ShiftModifier);
}

// The decimal text of a value truncated toward zero, nothing outside the 64-bit range.
std::optional<std::string> TruncatedText(double value, bool absolute) {
    constexpr double Limit = 9223372036854775808.0; // 2^63
    if (!(value >= -Limit && value < Limit)) return std::nullopt;
    const auto whole = static_cast<std::int64_t>(value);
    if (!absolute) return std::to_string(whole);
    // The magnitude of -2^63 only fits unsigned.
    const std::uint64_t magnitude =
        whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
    return std::to_string(magnitude);
}

} // namespace

QString FloatToDotStr(double value) {
    return QString::fromStdString(FormatGeneral(value));
}

TMeEdit::TMeEdit(QWidget* owner) : QLineEdit(owner) {}

void TMeEdit::SetMode(unsigned char mode) {
    FMode = mode;
    clear();
}

void TMeEdit::TypeChar(char16_t ch, const std::function<void()>& inherited) {
    if (FMode > 3) return;
    const bool signAllowed = (FMode & 1) != 0;
    const bool fractionAllowed = FMode < 2;
    const bool digit = ch >= u'0' && ch <= u'9';
    if (digit || ch == Backspace || (signAllowed && ch == u'-'))
        inherited();
    else if (fractionAllowed && ch == u'.' && !text().contains(u'.'))
        inherited();
    // Runs for refused characters too, so a text set by the program gets its minus in front
    // at the first key.
    if (signAllowed) NormaliseMinus();
}

// Every minus is taken out and one put in front, unless the text is nothing but the minus.
void TMeEdit::NormaliseMinus() {
    const QString original = text();
    QString current = original;
    int cursor = cursorPosition();
    const qsizetype length = current.size();
    for (qsizetype i = 0; i < length; ++i) {
        if (i >= current.size() || current.at(i) != u'-') continue;
        QString rest = current;
        rest.remove(i, 1);
        if (rest.isEmpty()) continue;
        if (i < cursor) --cursor;
        if (rest.startsWith(u'-')) {
            current = rest;
        } else {
            current = u'-' + rest;
            ++cursor;
        }
    }
    if (current == original) return;
    setText(current);
    setCursorPosition(cursor);
}

bool TMeEdit::PasteText(QString pasted) {
    // The field holds no more than maxLength characters, so neither does a paste.
    if (pasted.size() > maxLength()) pasted.truncate(maxLength());
    const std::optional<double> value = ParseDecimal(pasted.toStdString());
    if (!value) return false;
    QString result;
    switch (FMode) {
    case 0:
        result = FloatToDotStr(std::fabs(*value));
        break;
    case 1:
        result = FloatToDotStr(*value);
        break;
    case 2:
    case 3: {
        // Beyond the 64-bit range the field keeps its text rather than guess a number.
        const std::optional<std::string> whole = TruncatedText(*value, FMode == 2);
        if (!whole) return false;
        result = QString::fromStdString(*whole);
        break;
    }
    default:
        break;
    }
    setText(result);
    return true;
}

void TMeEdit::paste() {
    Guarded(this, [&] {
        if (isReadOnly()) return;
        PasteText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
    });
}

void TMeEdit::keyPressEvent(QKeyEvent* event) {
    Guarded(this, [&] {
        if (event->matches(QKeySequence::Paste)) {
            event->accept();
            if (!isReadOnly()) PasteText(QGuiApplication::clipboard()->text());
            return;
        }
        if (isReadOnly()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
            event->accept();
            TypeChar(Backspace, [this] { backspace(); });
            return;
        }
        if (InsertsText(event)) {
            event->accept();
            const QString typed = event->text();
            for (QChar ch : typed)
                TypeChar(ch.unicode(), [this, ch] { insert(QString(ch)); });
            return;
        }
        // Movement, selection, deletion, copy and cut insert nothing.
        QLineEdit::keyPressEvent(event);
    });
}

void TMeEdit::inputMethodEvent(QInputMethodEvent* event) {
    Guarded(this, [&] {
        event->accept();
        const QString commit = event->commitString();
        // The composition itself is shown as usual; only the committed characters are filtered.
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&composing);
        if (isReadOnly()) return;
        for (QChar ch : commit)
            TypeChar(ch.unicode(), [this, ch] { insert(QString(ch)); });
    });
}

QMenu* TMeEdit::CreateContextMenu() {
    QMenu* menu = createStandardContextMenu();
    // Qt names the paste entry "edit-paste" from 6.5 on; before, only its text tells it apart.
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste") &&
            !action->text().startsWith(pasteText))
            continue;
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, &TMeEdit::paste);
    }
    return menu;
}

void TMeEdit::contextMenuEvent(QContextMenuEvent* event) {
    Guarded(this, [&] {
        event->accept();
        QMenu* menu = CreateContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    });
}

void TMeEdit::mouseReleaseEvent(QMouseEvent* event) {
    Guarded(this, [&] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
            event->accept();
            if (isReadOnly()) return;
            deselect();
            PasteText(clipboard->text(QClipboard::Selection));
            return;
        }
        QLineEdit::mouseReleaseEvent(event);
    });
}

void TMeEdit::dropEvent(QDropEvent* event) {
    event->ignore();
    Guarded(this, [&] {
        const QMimeData* data = event->mimeData();
        if (isReadOnly() || !data || !data->hasText()) return;
        // A refused drop stays ignored, so a moving source keeps its text.
        if (PasteText(data->text())) event->acceptProposedAction();
    });
}

} // namespace mathpic::controls