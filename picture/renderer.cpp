#include "renderer.h"

#include "engine/expr_text.h"
#include "picture/picture.h"
#include "picture/picture_core.h"
#include "surface/codec.h"
#include "translator/expr_builder.h"
#include "translator/unicode_input.h"

#include <QPainter>
#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>

namespace mathpic::picture {
namespace {

std::string MissingMessage(char32_t ch) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(ch));
    std::string glyph;
    surface::AppendUtf8(glyph, ch);
    return std::string("no installed font has the character ") + code + " (" + glyph + ")";
}

} // namespace

EMissingCharacter::EMissingCharacter(char32_t character)
    : std::runtime_error(MissingMessage(character)), FCharacter(character) {}

namespace core {
namespace {

using engine::PExpr;

// Restores the painter however the painting ends.
struct TPainterState {
    QPainter& Painter;
    explicit TPainterState(QPainter& painter) : Painter(painter) { Painter.save(); }
    ~TPainterState() { Painter.restore(); }
    TPainterState(const TPainterState&) = delete;
    TPainterState& operator=(const TPainterState&) = delete;
};

// A caption or tail with characters beyond code page 1251: italic text like a variable's,
// each character drawn by the surface from the face that has it, one after the other.
class TUnicodeText final : public engine::TExprVar {
  public:
    explicit TUnicodeText(std::u32string text) : TExprVar(""), FText(std::move(text)) {}

    void Paint(int x, int y) override {
        surface::TCanvas& c = Surface();
        long long pen = x;
        for (char32_t ch : FText) {
            if (pen > INT_MAX) break;
            c.TextOutW(int(pen), y, ch);
            pen += c.TextExtentW(ch).cx;
        }
    }
    int CalcWidth() override {
        surface::TCanvas& c = Surface();
        long long width = 0;
        for (char32_t ch : FText)
            width = std::min<long long>(width + c.TextExtentW(ch).cx, INT_MAX);
        return int(width);
    }
    int CalcHeight() override { return Surface().TextHeight(""); }

    // The 1-based position of the first character no face of the canvas font has, or 0.
    std::size_t Missing(surface::TCanvas& canvas) {
        canvas.Font.Assign(Font());
        canvas.Font.SetStyle(canvas.Font.Style() | surface::fsItalic);
        surface::TGlyphMetrics metrics;
        for (std::size_t i = 0; i < FText.size(); ++i)
            if (!canvas.GetGlyphMetrics(FText[i], metrics)) return i + 1;
        return 0;
    }

  private:
    std::u32string FText;
};

// The node of a caption or tail: a variable's text when the code page holds it (so such
// pictures stay as they were), otherwise the characters themselves.
PExpr TextNode(const std::string& utf8, const char* what) {
    if (std::optional<std::string> text = surface::Utf8ToCp1251(utf8))
        return std::make_unique<engine::TExprVar>(*text);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    if (decoder.hasError()) throw ETextEncoding(std::string(what) + ": not valid UTF-8");
    QList<uint> chars = text.toUcs4();
    return std::make_unique<TUnicodeText>(std::u32string(chars.begin(), chars.end()));
}

// Refuses a caption or tail with a character that no installed face has.
void CheckDrawable(engine::TExprClass* node, surface::TCanvas& canvas, const char* what) {
    auto* text = dynamic_cast<TUnicodeText*>(node);
    if (!text) return;
    if (std::size_t missing = text->Missing(canvas))
        throw ETextEncoding(std::string(what) + ": character " + std::to_string(missing) +
                            " is in no installed face");
}

// With its alpha.
surface::TColor ColorOf(const QColor& color, const char* what) {
    if (!color.isValid()) throw std::invalid_argument(std::string("picture: invalid ") + what);
    return surface::FromQColor(color);
}

} // namespace

void CheckPoints(double points) {
    if (!(points >= 1 && points <= 1000))
        throw std::out_of_range("picture: size outside 1..1000 points");
}

void CheckEm(double em, const std::string& size) {
    auto pixels = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", v);
        return std::string(text);
    };
    // The em is rounded to whole pixels as the font rounds it.
    if (std::lround(em) < 1)
        throw std::out_of_range("picture: " + size + " is a font of " + pixels(em) +
                                " pixels per em, less than the 1 pixel a font can be drawn at");
    if (std::lround(em) > surface::kMaxEmPixels)
        throw std::out_of_range("picture: " + size + " is a font of " +
                                std::to_string(std::lround(em)) + " pixels per em, more than the " +
                                std::to_string(surface::kMaxEmPixels) + " a font can be drawn at");
}

std::string SizeText(double points, int dpi) {
    char size[64];
    std::snprintf(size, sizeof size, "%g point%s at %d dpi", points, points == 1 ? "" : "s", dpi);
    return size;
}

void CheckResolution(int dpi) {
    if (dpi < 24 || dpi > 1200) throw std::out_of_range("picture: resolution outside 24..1200 dpi");
}

surface::TLook DefaultLook(translator::TInputLanguage language) {
    return language == translator::TInputLanguage::Tex ? surface::TLook::Tex
                                                       : surface::TLook::Classic;
}

TSettings SettingsOf(const TRenderStyle& style) {
    CheckPoints(style.Points);
    CheckResolution(style.Resolution);
    if (style.Margin < 0 || style.Margin > 1000)
        throw std::out_of_range("picture: margin outside 0..1000 pixels");
    if (style.DecimalPoint != 0 && style.DecimalPoint != '.' && style.DecimalPoint != ',')
        throw std::invalid_argument(
            "picture: the decimal point is '.' or ',' (or 0, the locale's)");
    if (!style.Background.isValid()) throw std::invalid_argument("picture: invalid background");
    CheckFontSize(style.Points, style.Resolution);
    TSettings s;
    s.Font.SetName(style.Face);
    s.Font.SetPixelsPerInch(style.Resolution);
    s.Font.SetSize(style.Points);
    s.Font.SetColor(ColorOf(style.FormulaColor, "formula colour"));
    s.CaptionColor = ColorOf(style.CaptionColor, "caption colour");
    s.TailColor = ColorOf(style.TailColor, "tail colour");
    s.Resolution = style.Resolution;
    s.Margin = style.Margin;
    s.Frame = style.Frame;
    if (!(style.DevicePixelRatio >= 0.25 && style.DevicePixelRatio <= 16))
        throw std::out_of_range("picture: device pixel ratio outside 0.25..16");
    s.Ratio = style.DevicePixelRatio;
    s.Strict = style.Strict;
    s.DecimalPoint = style.DecimalPoint;
    s.Language = style.Language;
    if (!style.TexMacros.empty())
        s.Macros =
            std::make_shared<const translator::TTexMacros>(translator::TTexMacros::FromPreamble(
                translator::SpellOutSigns(style.TexMacros, translator::TInputLanguage::Tex)
                    .Text1251));
    s.Messages = style.Messages;
    s.Look = style.Look.value_or(DefaultLook(style.Language));
    s.Inline = style.Inline;
    return s;
}

namespace {

// The formula's tree; a rejection speaks the style's language.
PExpr BuildFormula(const std::string& formula, const TSettings& settings) {
    try {
        return translator::BuildUtf8(formula, settings.Language, settings.Strict,
                                     settings.Macros.get(), settings.Inline);
    } catch (const translator::EIncorrectExpr& e) {
        if (e.Language() == settings.Messages) throw;
        throw e.In(settings.Messages);
    }
}

} // namespace

// Every text is checked before anything is built, so a bad one costs nothing.
TPicture::TPicture(const TSettings& settings, const std::string& caption,
                   const std::string& formula, const std::string& tail, surface::TCanvas& canvas)
    : FSettings(settings), FCanvas(canvas), FFont(settings.Font) {
    canvas.SetLook(settings.Look);
    if (settings.Look == surface::TLook::Tex) {
        // a face asked for by a name that is not installed is substituted, and the
        // substitutes are text faces
        canvas.Font.Assign(FFont);
        if (surface::ResolveFace(FFont.Name()) != QString::fromStdString(FFont.Name()) ||
            !canvas.MathTable())
            FFont.SetName(kTexLookFace);
    }
    FFont.SetMathStyle(settings.Inline ? surface::TMathStyle::Text : surface::TMathStyle::Display);
    PExpr captionNode = TextNode(caption, "caption");
    PExpr tailNode = TextNode(tail, "tail");
    // Unicode signs are spelled out for the reader; its errors count written characters.
    PExpr formulaNode = BuildFormula(formula, settings);

    // The line opens with an empty italic and an empty upright text. They are zero wide and
    // draw nothing, but an empty text measures a whole cell of its font, centred on the
    // line's axis: the line is never shorter than a line of text in either style, however
    // small the formula and whether or not there is a caption. The caption and tail nodes,
    // italic texts themselves, give the italic cell anyway, so the upright one adds height
    // only in a face whose upright cell is taller than its italic one (none of the installed
    // faces). Being first, the empty italic text also gives the root its left accent offset
    // and its flags, which nothing reads for a root.
    PExpr chain = std::make_unique<engine::TExprVar>("");
    FLeading = chain.get();
    chain->AddNext(std::make_unique<engine::TExprSimple>(""));
    engine::TExprClass* captionAt = captionNode.get();
    chain->AddNext(std::move(captionNode));
    engine::TExprClass* formulaAt = formulaNode.get();
    chain->AddNext(std::move(formulaNode));
    engine::TExprClass* tailAt = tailNode.get();
    chain->AddNext(std::move(tailNode));

    // Each SetColor runs on along the chain, so the later pieces are coloured last.
    captionAt->SetColor(settings.CaptionColor);
    formulaAt->SetColor(FFont.Color());
    tailAt->SetColor(settings.TailColor);
    FRoot = std::make_unique<engine::TExprChain>(std::move(chain));
    FRoot->SetCanvas(&canvas);
    FRoot->SetFont(FFont);
    CheckDrawable(captionAt, canvas, "caption");
    CheckDrawable(tailAt, canvas, "tail");
}

TPicture::~TPicture() = default;

// The ink is found once the box is known. The box stays where the line sets it. Ink reaching
// past it may take the margin but for the picture's two outermost pixels (the inner one for the
// trace of antialiasing a glyph's ink leaves past what InkExtent counts); where it reaches
// further, that side grows by all it reaches, so the whole margin lies beyond the ink.
const TPicture::TInkRoom& TPicture::InkRoom() {
    if (FInkRoom) return *FInkRoom;
    surface::TInkBox ink = FRoot->InkExtent();
    TInkRoom room;
    if (!ink.Empty) {
        long long spare = std::max(0, FSettings.Margin - 2);
        auto beyond = [spare](long long overhang) {
            return overhang > spare ? int(std::min(overhang, (long long)kMaxSide)) : 0;
        };
        room.Left = beyond(-(long long)ink.Left);
        room.Top = beyond(-(long long)ink.Top);
        room.Right = beyond((long long)ink.Right - FRoot->Width());
        room.Bottom = beyond((long long)ink.Bottom - FRoot->Height());
    }
    return FInkRoom.emplace(room);
}

QSize TPicture::Size() {
    // measuring the tree meets every character it draws
    FCanvas.ClearMissing();
    int rootWidth = FRoot->Width(), rootHeight = FRoot->Height();
    if (char32_t missing = FCanvas.MissingCharacter()) throw EMissingCharacter(missing);
    const TInkRoom& ink = InkRoom();
    // Negative spaces can make the box narrower than nothing; the picture keeps one pixel.
    long long width =
        std::max(1LL, (long long)rootWidth + ink.Left + ink.Right + 2LL * FSettings.Margin);
    long long height =
        std::max(1LL, (long long)rootHeight + ink.Top + ink.Bottom + 2LL * FSettings.Margin);
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        throw EPictureTooLarge("the formula needs " + std::to_string(width) + "x" +
                               std::to_string(height) + " pixels, more than a picture may have");
    return QSize(int(width), int(height));
}

// The chain sets every member on its axis, the leading empty variable too: its cell shows
// where the letters of the line stand, one ascent below the cell's top.
TPictureLayout TPicture::Layout() {
    QSize size = Size();
    int top = FSettings.Margin + InkRoom().Top;
    int axis = top + FRoot->MidLineUp();
    surface::TFont letters = FFont;
    letters.SetStyle(letters.Style() | surface::fsItalic);
    FCanvas.Font.Assign(letters);
    int ascent = FCanvas.GetTextMetrics().Ascent;
    // the TeX look sets every part's baseline the formula font's axis height below its axis
    int baseline = FSettings.Look == surface::TLook::Tex ? axis + FRoot->TexAxis()
                                                         : axis - FLeading->MidLineUp() + ascent;
    TPictureLayout layout;
    layout.Width = size.width();
    layout.Height = size.height();
    layout.Axis = axis;
    layout.Baseline = baseline;
    layout.Ascent = baseline - top;
    layout.Depth = top + FRoot->Height() - baseline;
    return layout;
}

void TPicture::Draw() {
    const TInkRoom& ink = InkRoom();
    FRoot->Draw(FSettings.Margin + ink.Left, FSettings.Margin + ink.Top, engine::alLeftTop,
                engine::alLeftTop);
}

QSize TPicture::PaintThrough(QPainter& painter, const QColor& background) {
    QSize size = Size();
    TPainterState state(painter);
    if (background.alpha() > 0) painter.fillRect(QRect(QPoint(0, 0), size), background);
    FCanvas.SetPainter(&painter, size.width(), size.height());
    Draw();
    if (FSettings.Frame) DrawFrame(FCanvas, size.width(), size.height());
    return size;
}

void SetWhiteBrush(surface::TCanvas& canvas) {
    canvas.Brush.Style = surface::TBrushStyle::Solid;
    canvas.Brush.Color = surface::clWhite;
}

// Laid out on the canvas of a bitmap without pixels first, so only the final picture is
// allocated and cleared.
std::unique_ptr<surface::TBitmap> RenderBitmap(const TSettings& settings,
                                               const std::string& caption,
                                               const std::string& formula,
                                               const std::string& tail) {
    TPointScope point(settings);
    auto bitmap = std::make_unique<surface::TBitmap>();
    bitmap->SetResolution(settings.Resolution, settings.Resolution);
    surface::TCanvas& canvas = bitmap->Canvas();
    SetWhiteBrush(canvas);
    TPicture picture(settings, caption, formula, tail, canvas);
    QSize size = picture.Size();
    bitmap->SetSize(size.width(), size.height()); // a new bitmap is white
    picture.Draw();
    return bitmap;
}

namespace {

// The device pixels of an image of size at ratio, rounded up; EPictureTooLarge beyond the bounds.
QSize DenseSize(QSize size, double ratio) {
    if (ratio == 1) return size;
    double width = std::ceil(size.width() * ratio - 1e-9);
    double height = std::ceil(size.height() * ratio - 1e-9);
    if (width > kMaxSide || height > kMaxSide || width * height > double(kMaxPixels))
        throw EPictureTooLarge("the formula needs " + std::to_string((long long)width) + "x" +
                               std::to_string((long long)height) +
                               " device pixels, more than a picture may have");
    return QSize(std::max(1, int(width)), std::max(1, int(height)));
}

} // namespace

QImage RenderImage(const TSettings& settings, const QColor& background, const std::string& caption,
                   const std::string& formula, const std::string& tail, TPictureLayout* layout) {
    TPointScope point(settings);
    surface::TCanvas canvas(nullptr, settings.Resolution, settings.Resolution);
    SetWhiteBrush(canvas);
    TPicture picture(settings, caption, formula, tail, canvas);
    QSize size = picture.Size();
    if (layout) *layout = picture.Layout();
    QSize dense = DenseSize(size, settings.Ratio);
    bool opaque = background.alpha() == 255;
    QImage image(dense, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) throw std::bad_alloc();
    image.fill(background);
    int dotsPerMeter = int(std::lround(settings.Resolution * settings.Ratio / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    if (settings.Ratio == 1) {
        canvas.SetDevice(&image);
        picture.Draw();
        if (settings.Frame) DrawFrame(canvas, size.width(), size.height());
        canvas.SetDevice(nullptr); // ends the painting before the image leaves
        return image;
    }
    // The layout made above, in logical pixels, painted through the image's scaled painter.
    image.setDevicePixelRatio(settings.Ratio);
    QPainter painter(&image);
    picture.PaintThrough(painter, Qt::transparent); // the background is filled already
    canvas.SetPainter(nullptr, 0, 0);
    painter.end();
    return image;
}

} // namespace core

namespace {

std::string Utf8(QStringView text) {
    return text.toUtf8().toStdString();
}

} // namespace

void CheckFontSize(double points, int dpi) {
    core::CheckPoints(points);
    core::CheckResolution(dpi);
    core::CheckEm(points * dpi / 72, core::SizeText(points, dpi));
}

TRenderer::TRenderer(TRenderStyle style) : FStyle(std::move(style)) {
    core::SettingsOf(FStyle); // refuses a style out of range now rather than at each picture
}

TPictureLayout TRenderer::Layout(const std::string& formula, const std::string& caption,
                                 const std::string& tail) const {
    core::TSettings s = core::SettingsOf(FStyle);
    core::TPointScope point(s);
    surface::TCanvas canvas(nullptr, s.Resolution, s.Resolution);
    core::TPicture picture(s, caption, formula, tail, canvas);
    return picture.Layout();
}

QImage TRenderer::Render(const std::string& formula, const std::string& caption,
                         const std::string& tail) const {
    return core::RenderImage(core::SettingsOf(FStyle), FStyle.Background, caption, formula, tail);
}

TRenderedPicture TRenderer::RenderWithLayout(const std::string& formula, const std::string& caption,
                                             const std::string& tail) const {
    TRenderedPicture result;
    result.Image = core::RenderImage(core::SettingsOf(FStyle), FStyle.Background, caption, formula,
                                     tail, &result.Layout);
    return result;
}

void TRenderer::Paint(QPainter& painter, QPointF topLeft, const std::string& formula,
                      const std::string& caption, const std::string& tail) const {
    core::TSettings s = core::SettingsOf(FStyle);
    core::TPointScope point(s);
    surface::TCanvas canvas(nullptr, s.Resolution, s.Resolution);
    core::SetWhiteBrush(canvas);
    core::TPicture picture(s, caption, formula, tail, canvas);
    picture.Size(); // a picture too large is refused before the painter is touched
    core::TPainterState state(painter);
    painter.translate(topLeft);
    picture.PaintThrough(painter, FStyle.Background);
    canvas.SetPainter(nullptr, 0, 0);
}

TPictureLayout TRenderer::Layout(QStringView formula, QStringView caption, QStringView tail) const {
    return Layout(Utf8(formula), Utf8(caption), Utf8(tail));
}

QImage TRenderer::Render(QStringView formula, QStringView caption, QStringView tail) const {
    return Render(Utf8(formula), Utf8(caption), Utf8(tail));
}

TRenderedPicture TRenderer::RenderWithLayout(QStringView formula, QStringView caption,
                                             QStringView tail) const {
    return RenderWithLayout(Utf8(formula), Utf8(caption), Utf8(tail));
}

void TRenderer::Paint(QPainter& painter, QPointF topLeft, QStringView formula, QStringView caption,
                      QStringView tail) const {
    Paint(painter, topLeft, Utf8(formula), Utf8(caption), Utf8(tail));
}

} // namespace mathpic::picture