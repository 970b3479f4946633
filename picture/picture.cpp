#include "picture.h"

#include "engine/expr_text.h"
#include "surface/codec.h"
#include "translator/expr_builder.h"
#include "translator/unicode_input.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace picture {
namespace {

using engine::PExpr;
using surface::TColor;
using surface::TFont;

struct TPictureState {
    std::unique_ptr<TFont> DrawFont;
    TColor CaptionColor = surface::clBlack;
    TColor TailColor = surface::clBlack;
    int Resolution = 96;
    std::optional<int> SizePoints; // reapplied when the resolution changes
    translator::TInputLanguage Language = translator::TInputLanguage::Formula;
};

TPictureState State;

TFont& LiveFont() {
    if (!State.DrawFont)
        throw std::logic_error("picture: no font, InitDrawFunc has not been called");
    return *State.DrawFont;
}

std::string TextTo1251(const std::string& utf8, const char* what) {
    std::size_t bad = 0;
    std::optional<std::string> text = surface::Utf8ToCp1251(utf8, &bad);
    if (!text)
        throw ETextEncoding(std::string(what) + ": character " + std::to_string(bad) +
                            " is not in code page 1251");
    return *text;
}

} // namespace

void InitDrawFunc() {
    State.DrawFont = std::make_unique<TFont>();
    State.DrawFont->SetName("Comic Sans MS");
    State.CaptionColor = surface::clBlack;
    State.TailColor = surface::clBlack;
    State.Resolution = 96;
    State.SizePoints.reset();
    State.Language = translator::TInputLanguage::Formula;
}

void SetDrawSize(int points) {
    if (points < 1 || points > 1000)
        throw std::out_of_range("picture: size outside 1..1000 points");
    LiveFont().SetSize(points);
    State.SizePoints = points;
}

void SetDrawColor(TColor color) {
    LiveFont().SetColor(color);
}

void SetTailColor(TColor color) {
    State.TailColor = color;
}

void SetDrawFace(const std::string& name) {
    LiveFont().SetName(name);
}

void SetDrawLanguage(translator::TInputLanguage language) {
    LiveFont(); // between InitDrawFunc and DoneDrawFunc, as every setting
    State.Language = language;
}

void SetDrawResolution(int dpi) {
    if (dpi < 24 || dpi > 1200) throw std::out_of_range("picture: resolution outside 24..1200 dpi");
    TFont& font = LiveFont();
    int oldDpi = font.PixelsPerInch();
    font.SetPixelsPerInch(dpi);
    // The height is kept in pixels by the font, so it is scaled to keep the physical size.
    if (State.SizePoints)
        font.SetSize(*State.SizePoints);
    else
        font.SetHeight(surface::MulDiv(font.Height(), dpi, oldDpi));
    State.Resolution = dpi;
}

namespace {

// The five-node chain of caption, formula and tail under one root, coloured, not yet attached.
class TPictureTree {
  public:
    TPictureTree(const std::string& caption, const std::string& formula, const std::string& tail)
        : Font(LiveFont()) {
        // Every text is checked before anything is built, so a bad one costs nothing.
        std::string caption1251 = TextTo1251(caption, "caption");
        std::string tail1251 = TextTo1251(tail, "tail");
        // Unicode signs are spelled out for the reader; its errors count written characters.
        PExpr formulaNode = translator::BuildUtf8(formula, State.Language);

        // The line opens with an empty italic and an empty upright text. They are zero wide and
        // draw nothing, but an empty text measures a whole cell of its font, centred on the
        // line's axis: the line is never shorter than a line of text in either style, however
        // small the formula and whether or not there is a caption. The caption and tail nodes,
        // italic texts themselves, give the italic cell anyway, so the upright one adds height
        // only in a face whose upright cell is taller than its italic one (none of the installed
        // faces). Being first, the empty italic text also gives the root its left accent offset
        // and its flags, which nothing reads for a root.
        PExpr chain = std::make_unique<engine::TExprVar>("");
        chain->AddNext(std::make_unique<engine::TExprSimple>(""));
        auto captionNode = std::make_unique<engine::TExprVar>(caption1251);
        engine::TExprClass* captionAt = captionNode.get();
        chain->AddNext(std::move(captionNode));
        engine::TExprClass* formulaAt = formulaNode.get();
        chain->AddNext(std::move(formulaNode));
        auto tailNode = std::make_unique<engine::TExprVar>(tail1251);
        engine::TExprClass* tailAt = tailNode.get();
        chain->AddNext(std::move(tailNode));

        // Each SetColor runs on along the chain, so the later pieces are coloured last.
        captionAt->SetColor(State.CaptionColor);
        formulaAt->SetColor(Font.Color());
        tailAt->SetColor(State.TailColor);
        Root.emplace(std::move(chain));
    }

    void Attach(surface::TCanvas& canvas) {
        Root->SetCanvas(&canvas);
        Root->SetFont(Font);
    }

    // The picture's side: the root's box and the margins, checked against the largest picture.
    QSize PictureSize() {
        // Negative spaces can make the box narrower than nothing; the picture keeps one pixel.
        long long width = std::max(1LL, (long long)Root->Width() + 2 * kMargin);
        long long height = std::max(1LL, (long long)Root->Height() + 2 * kMargin);
        if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
            throw EPictureTooLarge("the formula needs " + std::to_string(width) + "x" +
                                   std::to_string(height) +
                                   " pixels, more than a picture may have");
        return QSize(int(width), int(height));
    }

    void Draw() { Root->Draw(kMargin, kMargin, engine::alLeftTop, engine::alLeftTop); }

  private:
    const TFont& Font;
    std::optional<engine::TExprChain> Root;
};

// The drawing state a white fill of the picture leaves on the canvas.
void SetWhiteBrush(surface::TCanvas& canvas) {
    canvas.Brush.Style = surface::TBrushStyle::Solid;
    canvas.Brush.Color = surface::clWhite;
}

} // namespace

// Laid out on the canvas of a bitmap without pixels first, so only the final picture is
// allocated and cleared.
std::unique_ptr<surface::TBitmap> ExprBitmap(const std::string& caption, const std::string& formula,
                                             const std::string& tail) {
    TPictureTree tree(caption, formula, tail);
    auto bitmap = std::make_unique<surface::TBitmap>();
    bitmap->SetResolution(State.Resolution, State.Resolution);
    surface::TCanvas& canvas = bitmap->Canvas();
    SetWhiteBrush(canvas);
    tree.Attach(canvas);
    QSize size = tree.PictureSize();
    bitmap->SetSize(size.width(), size.height()); // a new bitmap is white
    tree.Draw();
    return bitmap;
}

QSize ExprPictureSize(const std::string& caption, const std::string& formula,
                      const std::string& tail) {
    TPictureTree tree(caption, formula, tail);
    surface::TCanvas canvas(nullptr, State.Resolution, State.Resolution);
    tree.Attach(canvas);
    return tree.PictureSize();
}

QSize ExprPaint(const std::string& caption, const std::string& formula, const std::string& tail,
                QPainter& painter, surface::TCanvas& canvas) {
    TPictureTree tree(caption, formula, tail);
    canvas.SetResolution(State.Resolution, State.Resolution);
    SetWhiteBrush(canvas);
    tree.Attach(canvas);
    QSize size = tree.PictureSize();
    canvas.SetPainter(&painter, size.width(), size.height());
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white); // the white of a new bitmap
    tree.Draw();
    return size;
}

void DoneDrawFunc() {
    State.DrawFont.reset();
}

void DrawFrame(surface::TCanvas& canvas, int width, int height) {
    canvas.MoveTo(0, 0);
    canvas.LineTo(width - 1, 0);
    canvas.LineTo(width - 1, height - 1);
    canvas.LineTo(0, height - 1);
    canvas.LineTo(0, 0);
}

int DpiForRatio(double ratio) {
    if (!(ratio > 0)) return 96;
    return int(std::lround(std::clamp(96 * ratio, 24.0, 1200.0)));
}

namespace {

void ApplyStyle(const TFramedStyle& style) {
    SetDrawColor(style.FormulaColor);
    SetTailColor(style.TailColor);
    SetDrawSize(style.Points);
    if (style.Resolution != 96) SetDrawResolution(style.Resolution);
}

} // namespace

std::unique_ptr<surface::TBitmap> FramedPicture(const TFramedStyle& style,
                                                const std::string& caption,
                                                const std::string& formula,
                                                const std::string& tail) {
    TDrawSession session;
    ApplyStyle(style);
    auto bitmap = ExprBitmap(caption, formula, tail);
    DrawFrame(bitmap->Canvas(), bitmap->Width(), bitmap->Height());
    return bitmap;
}

QSize FramedPictureSize(const TFramedStyle& style, const std::string& caption,
                        const std::string& formula, const std::string& tail) {
    TDrawSession session;
    ApplyStyle(style);
    return ExprPictureSize(caption, formula, tail);
}

void PaintFramed(const TFramedStyle& style, const std::string& caption, const std::string& formula,
                 const std::string& tail, QPainter& painter) {
    TDrawSession session;
    ApplyStyle(style);
    surface::TCanvas canvas;
    QSize size = ExprPaint(caption, formula, tail, painter, canvas);
    DrawFrame(canvas, size.width(), size.height());
}

} // namespace picture
