#pragma once
// A font description realised as an installed face at one pixel size, with the per-character
// metrics the surface reports: one character is one glyph, advances are whole pixels, and
// nothing is kerned, shaped or taken from a fallback face.
#include "font.h"

#include <QRawFont>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>

namespace surface {

struct TGlyphMetrics {
    int BlackBoxX = 0; // columns of the glyph's ink
    int BlackBoxY = 0; // rows of the glyph's ink
    int OriginX = 0;   // left column of the ink, from the pen position
    int OriginY = 0;   // top row of the ink, upward from the baseline
    int CellIncX = 0;  // advance
};

struct TABC {
    int A = 0; // left side bearing (negative: overhang)
    int B = 0; // black box width
    int C = 0; // right side bearing (negative: overhang)
};

// The installed family used for a face name: the face itself when installed, otherwise the
// substitute from the project's table ("Times New Roman" -> Liberation Serif, "Comic Sans MS"
// and "MS Sans Serif" -> DejaVu Sans, any other -> DejaVu Sans).
QString ResolveFace(const std::string& face);

class TRealFont {
  public:
    // The realisation of a font, created once per face, style and pixel size.
    static const TRealFont& Get(const TFont& font);

    const QRawFont& Raw() const { return FRaw; }
    QString Family() const { return FRaw.familyName(); }
    int Ascent() const { return FAscent; }
    int Descent() const { return FDescent; }
    int CellHeight() const { return FAscent + FDescent; }

    quint32 Glyph(char16_t ch) const { return Entry(ch).Glyph; }
    int Advance(char16_t ch) const { return Entry(ch).Advance; }
    bool HasGlyph(char16_t ch) const { return Entry(ch).Glyph != 0; }
    const TGlyphMetrics& Metrics(char16_t ch) const;

  private:
    struct TCharEntry {
        quint32 Glyph = 0;
        int Advance = 0;
        bool HasMetrics = false;
        TGlyphMetrics Box;
    };
    TRealFont(QRawFont raw);
    TCharEntry& Entry(char16_t ch) const;

    QRawFont FRaw;
    int FAscent = 0;
    int FDescent = 0;
    mutable std::array<std::unique_ptr<TCharEntry>, 256> FLatin; // by code below 256
    mutable std::unordered_map<char16_t, TCharEntry> FOthers;
};

} // namespace surface
