#pragma once
// Colours as 32-bit values with red in the low byte, green in the next and blue in the third,
// and the transparency (255 - alpha) in the high byte, so the usual values are opaque
// (0x00BBGGRR). Every fully transparent colour is the one value clTransparent. clNone is not a
// colour: it marks a node colour inherited from its container.
#include <cstdint>

class QColor;

#pragma GCC visibility push(default)
namespace mathpic::surface {

using TColor = std::uint32_t;

inline constexpr TColor clNone = 0xFFFFFFFF;
inline constexpr TColor clTransparent = 0xFF000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clBtnFace = 0xF0F0F0;

constexpr TColor Rgb(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int RedOf(TColor c) {
    return int(c & 0xFF);
}
constexpr int GreenOf(TColor c) {
    return int((c >> 8) & 0xFF);
}
constexpr int BlueOf(TColor c) {
    return int((c >> 16) & 0xFF);
}
constexpr int AlphaOf(TColor c) {
    return 255 - int(c >> 24);
}
constexpr bool IsOpaque(TColor c) {
    return (c >> 24) == 0;
}
// A colour of the given alpha, 0 (transparent) .. 255 (opaque).
constexpr TColor Rgba(int r, int g, int b, int alpha) {
    alpha &= 0xFF;
    if (alpha == 0) return clTransparent;
    return Rgb(r, g, b) | (TColor(255 - alpha) << 24);
}

QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

} // namespace mathpic::surface
#pragma GCC visibility pop
