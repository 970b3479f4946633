/*
 * Keeps a per-thread stack of drawing settings and turns it into pictures. The setters change only
 * the innermost session, and each drawing call copies that session into a core settings object, so
 * drawing leaves the session as it was. The core then lays the texts out and yields a bitmap, a
 * size or painting through a caller's painter. A session must be open before any setter or drawing
 * call.
 */
#include "picture.h"

#include "picture/picture_core.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace mathpic::picture {
namespace {

using surface::TColor;
using surface::TFont;

struct TSession {
    TFont DrawFont;
    TColor CaptionColor = surface::clBlack;
    TColor TailColor = surface::clBlack;
    int Resolution = 96;
    std::optional<int> SizePoints; // reapplied when the resolution changes
    translator::TInputLanguage Language = translator::TInputLanguage::Formula;
};

// The open sessions of this thread, innermost last.
thread_local std::deque<TSession> Sessions;

TSession& Current() {
    if (Sessions.empty())
        throw std::logic_error("picture: no font, InitDrawFunc has not been called");
    return Sessions.back();
}

// The font height is negated because a negative height stands for the em in pixels: -16 is checked
// as 16. The size text only describes the font if that check throws.
core::TSettings SettingsOf(const TSession& session) {
    std::string size = session.SizePoints ? core::SizeText(*session.SizePoints, session.Resolution)
                                          : "the size set";
    core::CheckEm(-session.DrawFont.Height(), size);
    core::TSettings s;
    s.Font = session.DrawFont;
    s.CaptionColor = session.CaptionColor;
    s.TailColor = session.TailColor;
    s.Resolution = session.Resolution;
    s.Language = session.Language;
    return s; // lenient, white, kMargin: the service's pictures
}

} // namespace

void InitDrawFunc() {
    // With 64 sessions open the oldest goes first, so the count never passes 64. The forgotten
    // session's own DoneDrawFunc later finds the deque empty.
    if (Sessions.size() == std::size_t(kMaxSessions)) Sessions.pop_front();
    TSession& session = Sessions.emplace_back();
    session.DrawFont.SetName("Comic Sans MS");
}

void SetDrawSize(int points) {
    // Checked before anything is stored, so a rejected size leaves the session unchanged.
    core::CheckPoints(points);
    TSession& session = Current();
    session.DrawFont.SetSize(points);
    session.SizePoints = points;
}

void SetDrawColor(TColor color) {
    Current().DrawFont.SetColor(color);
}

void SetTailColor(TColor color) {
    Current().TailColor = color;
}

void SetDrawFace(const std::string& name) {
    Current().DrawFont.SetName(name);
}

void SetDrawLanguage(translator::TInputLanguage language) {
    Current().Language = language;
}

void SetDrawResolution(int dpi) {
    core::CheckResolution(dpi);
    TSession& session = Current();
    TFont& font = session.DrawFont;
    // Read before the font takes the new value; afterwards the scale would be dpi / dpi and the
    // height would not change. Going from 96 to 192 dpi turns a height of -16 into -32.
    int oldDpi = font.PixelsPerInch();
    font.SetPixelsPerInch(dpi);
    // The height is kept in pixels by the font, so it is scaled to keep the physical size.
    if (session.SizePoints)
        font.SetSize(*session.SizePoints);
    else
        font.SetHeight(surface::MulDiv(font.Height(), dpi, oldDpi));
    session.Resolution = dpi;
}

std::unique_ptr<surface::TBitmap> ExprBitmap(const std::string& caption, const std::string& formula,
                                             const std::string& tail) {
    return core::RenderBitmap(SettingsOf(Current()), caption, formula, tail);
}

QSize ExprPictureSize(const std::string& caption, const std::string& formula,
                      const std::string& tail) {
    // A named local because TPicture keeps a reference to the settings, which must outlive it.
    core::TSettings s = SettingsOf(Current());
    surface::TCanvas canvas(nullptr, s.Resolution, s.Resolution);
    core::TPicture picture(s, caption, formula, tail, canvas);
    return picture.Size();
}

QSize ExprPaint(const std::string& caption, const std::string& formula, const std::string& tail,
                QPainter& painter, surface::TCanvas& canvas) {
    core::TSettings s = SettingsOf(Current());
    canvas.SetResolution(s.Resolution, s.Resolution);
    core::SetWhiteBrush(canvas);
    core::TPicture picture(s, caption, formula, tail, canvas);
    return picture.PaintThrough(painter, Qt::white); // the white of a new bitmap
}

void DoneDrawFunc() {
    if (!Sessions.empty()) Sessions.pop_back();
}

void DrawFrame(surface::TCanvas& canvas, int width, int height) {
    canvas.MoveTo(0, 0);
    // The last column is width - 1: a picture 100 wide has its right edge at x = 99.
    canvas.LineTo(width - 1, 0);
    canvas.LineTo(width - 1, height - 1);
    canvas.LineTo(0, height - 1);
    canvas.LineTo(0, 0);
}

int DpiForRatio(double ratio) {
    // Written as a negation so that NaN also gives 96, along with zero and negative ratios.
    // Otherwise 1.5 gives 144, while 0.1 (9.6) is raised to 24 and 20 (1920) is cut to 1200.
    if (!(ratio > 0)) return 96;
    return int(std::lround(std::clamp(96 * ratio, 24.0, 1200.0)));
}

} // namespace mathpic::picture
