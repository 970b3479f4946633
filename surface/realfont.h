#pragma once
// A font description realised as an installed face at one pixel size, with the per-character
// metrics the surface reports: one character is one glyph, advances are whole pixels, and
// nothing is kerned, shaped or taken from a fallback face.
#include "font.h"
#include "metrics.h"

#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mathpic::surface {

// Realisations belong to the thread that made them: Qt's font engines and the caches filled
// here while measuring are not shared between threads, so every thread realises its own and
// no lock is taken on the way to a glyph. A realisation lives as long as its thread.
class TRealFont {
  public:
    // The realisation of a font on the calling thread, created once per face, style and pixel
    // size. Throws std::logic_error when there is no QGuiApplication, which fonts need.
    static const TRealFont& Get(const TFont& font);
    // The calling thread's realisations: a number no other thread has had, so a realisation
    // kept by a caller can be checked to belong to the thread at hand.
    static std::uint64_t ThreadCache();

    const QRawFont& Raw() const { return FRaw; }
    QString Family() const { return FRaw.familyName(); }
    int Ascent() const { return FAscent; }
    int Descent() const { return FDescent; }
    int CellHeight() const { return FAscent + FDescent; }

    quint32 Glyph(char32_t ch) const { return Entry(ch).Glyph; }
    int Advance(char32_t ch) const { return Entry(ch).Advance; }
    bool HasGlyph(char32_t ch) const { return Entry(ch).Glyph != 0; }
    const TGlyphMetrics& Metrics(char32_t ch) const;

    // The grey coverage Qt's raster engine paints for a glyph standing upright at a whole
    // pixel, kept once painted: rows of Width bytes (255 full ink), whose top-left lies at
    // (Left, Top) from the pen position on the baseline.
    struct TCoverage {
        int Left = 0;
        int Top = 0;
        int Width = 0;
        int Height = 0;
        std::vector<unsigned char> Alpha;
    };
    // Null for faces too large to keep their glyphs, which are painted by Qt each time.
    const TCoverage* Coverage(char32_t ch) const;

  private:
    struct TCharEntry {
        quint32 Glyph = 0;
        int Advance = 0;
        bool HasMetrics = false;
        bool HasCoverage = false;
        TGlyphMetrics Box;
        std::unique_ptr<TCoverage> Ink;
    };
    TRealFont(QRawFont raw);
    TCharEntry& Entry(char32_t ch) const;

    QRawFont FRaw;
    int FAscent = 0;
    int FDescent = 0;
    mutable std::array<std::unique_ptr<TCharEntry>, 256> FLatin; // by code below 256
    mutable std::unordered_map<char32_t, TCharEntry> FOthers;
};

} // namespace mathpic::surface