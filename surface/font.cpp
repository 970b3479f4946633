#include "font.h"

#include <QColor>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace mathpic::surface {

QColor ToQColor(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c));
}
TColor FromQColor(const QColor& c) {
    return Rgba(c.red(), c.green(), c.blue(), c.alpha());
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    std::int64_t num = std::int64_t(a) * b, den = c;
    if (den < 0) num = -num, den = -den;
    std::int64_t q = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return int(q);
}

// The table is never freed, so fonts destroyed late at exit still hold valid names; it holds
// every face name the process has set, as the realised fonts do.
const std::string* TFont::Intern(const std::string& name) {
    // a thread sets the same few names over and over: the last one is looked up without a lock
    thread_local const std::string* last = nullptr;
    if (last && *last == name) return last;
    static std::mutex lock;
    static auto* names = new std::unordered_set<std::string>;
    std::lock_guard<std::mutex> guard(lock);
    last = &*names->insert(name).first;
    return last;
}

const std::string* TFont::DefaultName() {
    static const std::string* const name = Intern("MS Sans Serif");
    return name;
}

void TFont::SetName(const std::string& name) {
    if (*FName == name) return;
    FName = Intern(name);
    Changed();
}
void TFont::SetHeight(int height) {
    if (FHeight == height) return;
    FHeight = height;
    Changed();
}
int TFont::Size() const {
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}
void TFont::SetSize(double points) {
    double pixels = points * FPixelsPerInch / 72;
    if (!(pixels >= 0 && pixels <= 1e6)) return; // NaN and sizes no caller checks for
    SetHeight(-int(std::lround(pixels)));
}
void TFont::SetStyle(TFontStyles style) {
    if (FStyle == style) return;
    FStyle = style;
    Changed();
}
void TFont::SetColor(TColor color) {
    if (FColor == color) return;
    FColor = color;
    Changed();
}
void TFont::SetPixelsPerInch(int ppi) {
    if (ppi <= 0 || FPixelsPerInch == ppi) return;
    FPixelsPerInch = ppi;
    Changed();
}

bool TFont::SameAttributes(const TFont& o) const {
    return FHeight == o.FHeight && FColor == o.FColor && FStyle == o.FStyle &&
           FPixelsPerInch == o.FPixelsPerInch && FName == o.FName && FMathStyle == o.FMathStyle &&
           FCramped == o.FCramped;
}

void TFont::SetMathStyle(TMathStyle style, bool cramped) {
    if (style == FMathStyle && cramped == FCramped) return;
    FMathStyle = style;
    FCramped = cramped;
    Changed();
}

void TFont::CopyAttributes(const TFont& s) {
    FName = s.FName;
    FHeight = s.FHeight;
    FPixelsPerInch = s.FPixelsPerInch;
    FColor = s.FColor;
    FStyle = s.FStyle;
    FMathStyle = s.FMathStyle;
    FCramped = s.FCramped;
}

void TFont::Assign(const TFont& source) {
    if (this == &source || SameAttributes(source)) return;
    CopyAttributes(source);
    Changed();
}

} // namespace mathpic::surface