#pragma once
// Formulas inside text: a QTextObjectInterface handler that sets formulas inline in a
// QTextDocument (and so in a QTextEdit or a QTextBrowser), standing on the text's baseline, in
// the size of the text around them, drawn at the device pixel ratio of whatever paints the
// document (as vector outlines on a PDF or SVG painter).
#include <mathpic/picture/renderer.h>

#include <QObject>
#include <QString>
#include <QTextCharFormat>
#include <QTextObjectInterface>
#include <map>
#include <tuple>

class QLabel;
class QTextCursor;
class QTextDocument;

#pragma GCC visibility push(default)
namespace mathpic::widgets {

class TFormulaTextObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

  public:
    // The object type of a formula character and the property that holds its formula text.
    static constexpr int kObjectType = QTextFormat::UserObject + 0x4D50;
    static constexpr int kFormulaProperty = QTextFormat::UserProperty + 0x4D50;
    // Images of this scheme ("<img src=\"mathpic:x^2\">" in HTML) become formulas through
    // Convert.
    static constexpr const char* kImageScheme = "mathpic:";

    // The style formulas are drawn in, but for the size (the text's font), the resolution
    // (the document's) and the device pixel ratio (the painter's). The default: a clear
    // background, no margin, formulas read leniently and set inline (TeX's text style).
    static picture::TRenderStyle InlineStyle();
    explicit TFormulaTextObject(const picture::TRenderStyle& style = InlineStyle(),
                                QObject* parent = nullptr);

    // A new handler of formula characters in document, owned by the document (or the one
    // installed, given the style). From then on every "mathpic:" image the document receives
    // (setHtml, insertHtml, an edit) becomes its formula as it arrives.
    static TFormulaTextObject* Install(QTextDocument* document,
                                       const picture::TRenderStyle& style = InlineStyle());
    // The handler installed in a label showing rich text (the label's own document), with
    // its "mathpic:" images turned into formulas; null while the label shows plain text.
    // From then on the label's formulas follow its text: each later setText, and the new
    // document it makes for rich text after plain text (converted as the event loop runs).
    static TFormulaTextObject* Install(QLabel* label,
                                       const picture::TRenderStyle& style = InlineStyle());

    // The character format of a formula: text (the format of the text around it) with the
    // object type, the formula and the alignment the handler sets on the baseline with.
    static QTextCharFormat Format(const QString& formula, const QTextCharFormat& text = {});
    // Inserts the formula at the cursor, in the cursor's character format.
    static void Insert(QTextCursor& cursor, const QString& formula);
    // Turns every image of the "mathpic:" scheme in document into its formula (the rest of
    // the name, percent-decoded); returns how many.
    static int Convert(QTextDocument* document);

    // The style a formula of format is drawn in within document.
    picture::TRenderStyle StyleFor(const QTextDocument* document, const QTextFormat& format) const;

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

  private:
    // What the layout gives a formula in its style: the picture's layout, or for a formula
    // the renderer refuses, the text itself shown as written.
    struct TInline {
        picture::TPictureLayout Layout;
        bool Refused = false;
    };
    const TInline& Measure(const QString& formula, const picture::TRenderStyle& style);
    // Turns the "mathpic:" images among the characters [from, to) of document into formulas.
    static int ConvertRange(QTextDocument* document, int from, int to);
    // Converts what the document received once its change is complete.
    void Watch(QTextDocument* document);

    picture::TRenderStyle FStyle;
    // Laid-out formulas by text, size and resolution, forgotten all at once when too many.
    std::map<std::tuple<QString, double, int>, TInline> FMeasured;
    // The characters changed since the document last finished a change: [from, to), or none.
    int FChangedFrom = -1, FChangedTo = -1;
};

} // namespace mathpic::widgets
#pragma GCC visibility pop
