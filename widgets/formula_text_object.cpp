#include "formula_text_object.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace mathpic::widgets {
namespace {

// Formulas laid out and kept at most, before all are forgotten.
constexpr std::size_t kMaxMeasured = 256;

// The colour of a formula the renderer refuses, shown as written.
const QColor kRefusedColor(160, 0, 0);

QFont FontOf(const QTextDocument* document, const QTextFormat& format) {
    QFont font = format.toCharFormat().font();
    return document ? font.resolve(document->defaultFont()) : font;
}

// Half the x-height Qt's document layout centres an inline object of this alignment on.
qreal HalfX(const QTextFormat& format) {
    return QFontMetrics(format.toCharFormat().font()).xHeight() / 2.;
}

bool Centred(const QTextFormat& format) {
    return format.toCharFormat().verticalAlignment() == QTextCharFormat::AlignMiddle;
}

// The object's height for the rows above and below the baseline it needs. Centred on the
// line, its ascent is (height + halfX) / 2 and its descent (height - halfX) / 2, so both fit;
// otherwise its bottom stands on the baseline and the depth hangs below it.
qreal ObjectHeight(qreal ascent, qreal depth, const QTextFormat& format) {
    if (!Centred(format)) return ascent + depth;
    qreal halfX = HalfX(format);
    return std::max({2 * ascent - halfX, 2 * depth + halfX, qreal(0)});
}

// The rows above and below the baseline that the text beside the object at position gives
// its line anyway: the smaller of the fonts of the characters either side of it in its block.
// None when a side holds no text (the block's edge, another object, a line separator), as a
// line may then hold the object alone.
struct TTextRoom {
    qreal Ascent = 0, Descent = 0;
};

TTextRoom TextRoom(const QTextDocument* document, int position) {
    if (!document) return {};
    QTextBlock block = document->findBlock(position);
    const QString text = block.text();
    const int at = position - block.position();
    if (at < 1 || at + 1 >= text.size()) return {};
    for (QChar beside : {text[at - 1], text[at + 1]})
        if (beside == QChar::ObjectReplacementCharacter || beside == QChar::LineSeparator)
            return {};
    TTextRoom room{std::numeric_limits<qreal>::max(), std::numeric_limits<qreal>::max()};
    int sides = 0;
    // read from the block's fragments: the document is being laid out, no cursor may touch it
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int first = fragment.position(), end = first + fragment.length();
        for (int beside : {position - 1, position + 1})
            if (beside >= first && beside < end) {
                QFontMetricsF metrics(FontOf(document, fragment.charFormat()));
                room.Ascent = std::min(room.Ascent, metrics.ascent());
                room.Descent = std::min(room.Descent, metrics.descent());
                ++sides;
            }
    }
    if (sides < 2) return {};
    return room;
}

// The baseline of the line the object at position stands in, in the coordinates of rect.
qreal BaselineOf(const QRectF& rect, const QTextDocument* document, int position,
                 const QTextFormat& format) {
    if (!Centred(format)) return rect.bottom();
    QTextBlock block = document ? document->findBlock(position) : QTextBlock();
    QTextLine line;
    if (block.isValid() && block.layout())
        line = block.layout()->lineForTextPosition(position - block.position());
    if (!line.isValid()) return rect.top() + (rect.height() + HalfX(format)) / 2;
    // the layout centres the object in the line: its top lies half the rest below the line's
    qreal lineTop = rect.top() - (line.ascent() + line.descent() - rect.height()) / 2;
    return lineTop + line.ascent();
}

// Painters of files and printers get outlines and text rather than pixels.
bool VectorPainter(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine) return false;
    switch (engine->type()) {
    case QPaintEngine::Pdf:
    case QPaintEngine::SVG:
    case QPaintEngine::Picture:
        return true;
    default:
        return false;
    }
}

} // namespace

picture::TRenderStyle TFormulaTextObject::InlineStyle() {
    picture::TRenderStyle style;
    style.Background = Qt::transparent;
    style.Margin = 0;
    style.Strict = false;
    style.Inline = true; // as in a line of text: limits beside, smaller fractions
    return style;
}

TFormulaTextObject::TFormulaTextObject(const picture::TRenderStyle& style, QObject* parent)
    : QObject(parent), FStyle(style) {
    picture::TRenderer check(FStyle); // a style out of range is refused here, not at each paint
}

TFormulaTextObject* TFormulaTextObject::Install(QTextDocument* document,
                                                const picture::TRenderStyle& style) {
    if (!document) return nullptr;
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    if (auto* installed =
            dynamic_cast<TFormulaTextObject*>(layout->handlerForObject(kObjectType))) {
        installed->FStyle = style;
        installed->FMeasured.clear();
        return installed;
    }
    auto* handler = new TFormulaTextObject(style, document);
    layout->registerHandler(kObjectType, handler);
    handler->Watch(document);
    Convert(document);
    return handler;
}

void TFormulaTextObject::Watch(QTextDocument* document) {
    // The document is edited again only once the change that brought the images is complete
    // (contentsChanged), never while it tells of it (contentsChange).
    connect(document, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        const int to = from + std::max(added, 0);
        FChangedFrom = FChangedFrom < 0 ? from : std::min(FChangedFrom, from);
        FChangedTo = std::max(FChangedTo, to);
    });
    connect(document, &QTextDocument::contentsChanged, this, [this, document] {
        if (FChangedFrom < 0) return;
        const int from = FChangedFrom, to = FChangedTo;
        FChangedFrom = FChangedTo = -1;
        try {
            ConvertRange(document, from, to);
        } catch (...) {
            // nothing escapes into the document's signal; an image left unconverted shows as one
        }
    });
}

namespace {

// The formulas of a label, in whichever document it shows: a label makes a new document each
// time it turns from plain text to rich text (its text control is made anew), and a handler
// goes with the document it was installed in.
class TLabelFormulas : public QObject {
  public:
    static constexpr const char* kName = "mathpic formulas of the label";

    TLabelFormulas(QLabel* label, const picture::TRenderStyle& style)
        : QObject(label), FLabel(label), FStyle(style) {
        setObjectName(QString::fromLatin1(kName));
        label->installEventFilter(this);
    }
    void SetStyle(const picture::TRenderStyle& style) { FStyle = style; }

    // The handler in the label's document, null while it shows plain text.
    TFormulaTextObject* Follow() {
        // a label showing rich text lays it out in a document of its own, its child
        QTextDocument* document = FLabel->findChild<QTextDocument*>();
        if (!document) return nullptr;
        TFormulaTextObject* handler = TFormulaTextObject::Install(document, FStyle);
        // The label fills its document from its text when it is next measured or painted,
        // and the handler converts the images as they arrive; measuring it now does that.
        FLabel->sizeHint();
        // A label keeps the size it measured before: setting its indent again makes it
        // measure anew (and update), without filling the document again.
        FLabel->setIndent(FLabel->indent());
        return handler;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // a new text control is still being made when it is added: follow it once it is
        if (watched == FLabel && event->type() == QEvent::ChildAdded && !FPending) {
            FPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    FPending = false;
                    try {
                        Follow();
                    } catch (...) {
                        // nothing escapes into the event loop; the images stay images
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    QLabel* FLabel;
    picture::TRenderStyle FStyle;
    bool FPending = false;
};

} // namespace

TFormulaTextObject* TFormulaTextObject::Install(QLabel* label, const picture::TRenderStyle& style) {
    if (!label) return nullptr;
    picture::TRenderer check(style); // a style out of range is refused before anything changes
    auto* formulas = dynamic_cast<TLabelFormulas*>(label->findChild<QObject*>(
        QString::fromLatin1(TLabelFormulas::kName), Qt::FindDirectChildrenOnly));
    if (formulas)
        formulas->SetStyle(style);
    else
        formulas = new TLabelFormulas(label, style);
    return formulas->Follow();
}

QTextCharFormat TFormulaTextObject::Format(const QString& formula, const QTextCharFormat& text) {
    QTextCharFormat format = text;
    for (int image : {QTextFormat::ImageName, QTextFormat::ImageWidth, QTextFormat::ImageHeight})
        format.clearProperty(image);
    format.setObjectType(kObjectType);
    format.setProperty(kFormulaProperty, formula);
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    return format;
}

void TFormulaTextObject::Insert(QTextCursor& cursor, const QString& formula) {
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      Format(formula, cursor.charFormat()));
}

int TFormulaTextObject::Convert(QTextDocument* document) {
    return document ? ConvertRange(document, 0, document->characterCount()) : 0;
}

int TFormulaTextObject::ConvertRange(QTextDocument* document, int from, int to) {
    if (!document || from >= to) return 0;
    const QString scheme = QString::fromLatin1(kImageScheme);
    std::vector<std::pair<int, QTextCharFormat>> images;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment fragment = it.fragment();
            if (fragment.position() >= to || fragment.position() + fragment.length() <= from)
                continue;
            QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat()) continue;
            QString name = format.toImageFormat().name();
            if (!name.startsWith(scheme)) continue;
            QString formula = QUrl::fromPercentEncoding(name.mid(scheme.size()).toUtf8());
            for (int i = 0; i < fragment.length(); ++i)
                images.emplace_back(fragment.position() + i, Format(formula, format));
        }
    if (images.empty()) return 0;
    // One step with the edit that brought the images, so an undo takes both back together
    // rather than bringing back images that would be converted again.
    QTextCursor cursor(document);
    cursor.joinPreviousEditBlock();
    for (const auto& [position, format] : images) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    cursor.endEditBlock();
    return int(images.size());
}

picture::TRenderStyle TFormulaTextObject::StyleFor(const QTextDocument* document,
                                                   const QTextFormat& format) const {
    picture::TRenderStyle style = FStyle;
    qreal dpi = 96;
    if (document && document->documentLayout()->paintDevice())
        dpi = document->documentLayout()->paintDevice()->logicalDpiY();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    style.Resolution = int(std::clamp(std::lround(dpi), 24L, 1200L));
    QFont font = FontOf(document, format);
    double points =
        font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / style.Resolution;
    style.Points = std::clamp(points, 1.0, 1000.0);
    QTextCharFormat text = format.toCharFormat();
    if (text.hasProperty(QTextFormat::ForegroundBrush) &&
        text.foreground().style() == Qt::SolidPattern)
        style.FormulaColor = text.foreground().color();
    return style;
}

const TFormulaTextObject::TInline& TFormulaTextObject::Measure(const QString& formula,
                                                               const picture::TRenderStyle& style) {
    auto key = std::make_tuple(formula, style.Points, style.Resolution);
    auto it = FMeasured.find(key);
    if (it != FMeasured.end()) return it->second;
    if (FMeasured.size() >= kMaxMeasured) FMeasured.clear();
    TInline measured;
    try {
        measured.Layout = picture::TRenderer(style).Layout(formula);
    } catch (const std::exception&) {
        measured.Refused = true;
    }
    return FMeasured.emplace(key, measured).first->second;
}

QSizeF TFormulaTextObject::intrinsicSize(QTextDocument* document, int position,
                                         const QTextFormat& format) {
    try {
        const QString formula = format.property(kFormulaProperty).toString();
        const picture::TRenderStyle style = StyleFor(document, format);
        const TInline& measured = Measure(formula, style);
        qreal width = 0, ascent = 0, depth = 0;
        if (measured.Refused) {
            QFontMetricsF metrics(FontOf(document, format));
            width = metrics.horizontalAdvance(formula);
            ascent = metrics.ascent();
            depth = metrics.descent();
        } else {
            width = measured.Layout.Width;
            ascent = measured.Layout.Baseline;
            depth = measured.Layout.Height - measured.Layout.Baseline;
        }
        // A centred object's ascent and descent differ by half an x-height, so both cannot
        // match the formula's; what the text beside already gives the line, the object need
        // not claim, and the line keeps the text's height for a formula no taller than it.
        if (Centred(format)) {
            const TTextRoom room = TextRoom(document, position);
            // the formula's rows are whole pixels, the font's metrics fractions of them
            if (ascent <= std::ceil(room.Ascent)) ascent = 0;
            if (depth <= std::ceil(room.Descent)) depth = 0;
        }
        return QSizeF(width, ObjectHeight(ascent, depth, format));
    } catch (...) {
        return QSizeF(0, 0); // nothing escapes into the document's layout
    }
}

void TFormulaTextObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document,
                                    int position, const QTextFormat& format) {
    if (!painter) return;
    try {
        const QString formula = format.property(kFormulaProperty).toString();
        picture::TRenderStyle style = StyleFor(document, format);
        const TInline& measured = Measure(formula, style);
        const qreal baseline = BaselineOf(rect, document, position, format);
        if (measured.Refused) {
            painter->save();
            painter->setFont(FontOf(document, format));
            painter->setPen(kRefusedColor);
            painter->drawText(QPointF(rect.left(), baseline), formula);
            painter->restore();
            return;
        }
        QPointF topLeft(rect.left(), baseline - measured.Layout.Baseline);
        if (VectorPainter(*painter)) {
            picture::TRenderer(style).Paint(*painter, topLeft, formula);
            return;
        }
        qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        style.DevicePixelRatio = std::clamp(double(ratio), 0.25, 16.0);
        QImage image = picture::TRenderer(style).Render(formula);
        // on whole device pixels, so the picture is copied rather than resampled
        topLeft = QPointF(std::round(topLeft.x() * ratio) / ratio,
                          std::round(topLeft.y() * ratio) / ratio);
        painter->drawImage(topLeft, image);
    } catch (...) {
        // a picture that cannot be made (too large for the screen's ratio) leaves its room empty
    }
}

} // namespace mathpic::widgets
