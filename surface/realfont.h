#pragma once
// A font description realised as an installed face at one pixel size, with the per-character
// metrics the surface reports: one character is one glyph, advances are whole pixels, and
// nothing is kerned or shaped. A character the face lacks is taken from another installed face
// that has it, in the same style and at the same pixel size; the cell (ascent and descent)
// stays the face's own, so the layout does not move when a character comes from elsewhere.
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

class TMathTable;

// Realisations belong to the thread that made them: Qt's font engines are not shared between
// threads, so every thread realises its own and no lock is taken on the way to a glyph. A
// realisation lives as long as its thread. What Qt answers for a character (its glyph, advance
// and ink) and the glyph coverage are kept for the process: looked up under a lock the first
// time a thread asks, and asked of Qt only by the first thread, so a thread's own engines read
// little of the font files. Coverage is kept up to one budget for all threads together.
class TRealFont {
  public:
    // The realisation of a font on the calling thread, created once per face, style and pixel
    // size. Throws std::logic_error when there is no QGuiApplication, which fonts need.
    static const TRealFont& Get(const TFont& font);
    // The calling thread's realisations: a number no other thread has had, so a realisation
    // kept by a caller can be checked to belong to the thread at hand.
    static std::uint64_t ThreadCache();

    const QRawFont& Raw() const { return FRaw; }
    // The pixels of the em the face is drawn at.
    qreal Em() const { return FRaw.pixelSize(); }
    // The face's OpenType MATH table, read once for the process per face and style; null for a
    // face without one (or with a damaged one).
    const TMathTable* MathTable() const;
    QString Family() const { return FRaw.familyName(); }
    int Ascent() const { return FAscent; }
    int Descent() const { return FDescent; }
    int CellHeight() const { return FAscent + FDescent; }

    // A glyph of the character in the face that draws it (Face(ch)); 0 when no installed face
    // has one, and then the character has no ink and no advance.
    quint32 Glyph(char32_t ch) const { return Entry(ch).Glyph; }
    int Advance(char32_t ch) const { return Entry(ch).Advance; }
    bool HasGlyph(char32_t ch) const { return Entry(ch).Glyph != 0; }
    const TGlyphMetrics& Metrics(char32_t ch) const;
    // The metrics of a glyph of this font's own face by its index, measured as Metrics
    // measures a character's; all 0 for a glyph the face does not have.
    const TGlyphMetrics& GlyphIndexMetrics(quint32 glyph) const;
    // The face that draws the character: this font's own, or the installed face it falls back
    // to for a character it lacks (its own when none has it).
    const QRawFont& Face(char32_t ch) const { return *FFaces[Entry(ch).Face]; }
    // Whether this font's own face has a glyph of the character.
    bool OwnGlyph(char32_t ch) const { return HasGlyph(ch) && Entry(ch).Face == 0; }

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
    // Null for faces too large to keep their glyphs, and once the process keeps
    // kCoverageBudget bytes of coverage; such glyphs are painted by Qt each time.
    const TCoverage* Coverage(char32_t ch) const;
    // The coverage of a glyph of this font's own face by its index, kept as a character's is.
    const TCoverage* GlyphIndexCoverage(quint32 glyph) const;
    // Bytes of glyph coverage the process keeps at most, for all its threads together.
    static constexpr std::size_t kCoverageBudget = std::size_t(32) << 20;

  private:
    struct TCharEntry {
        quint32 Glyph = 0;
        int Advance = 0;
        std::uint8_t Face = 0; // in FFaces
        bool HasCoverage = false;
        TGlyphMetrics Box;
        const TCoverage* Ink = nullptr; // kept for the process, shared by all threads
    };
    // What the characters of one face, style and size measure, kept for the process.
    struct TSharedChars;
    TRealFont(QRawFont raw, bool bold, bool italic);
    TCharEntry& Entry(char32_t ch) const;
    // Fills in a new entry as Qt measures the character on this thread; the family of the
    // face it falls back to, empty for its own.
    QString Measure(char32_t ch, TCharEntry& e) const;
    // The store of the face, style and size of a realisation, made when first asked.
    static TSharedChars& SharedChars(const QRawFont& raw, bool bold, bool italic);
    // The coverage of a glyph of one of the faces, from the process's store or painted now.
    const TCoverage* PaintedCoverage(const QRawFont& face, quint32 glyph) const;

    // The index in FFaces of the family's face in this font's style and size, added when new.
    std::uint8_t FallbackIndex(const QString& family) const;

    QRawFont FRaw;
    // this font's face first, then the fallback faces in the order first needed; each keeps
    // its address while more are added
    mutable std::vector<std::unique_ptr<QRawFont>> FFaces;
    int FAscent = 0;
    int FDescent = 0;
    mutable std::array<std::unique_ptr<TCharEntry>, 256> FLatin; // by code below 256
    mutable std::unordered_map<char32_t, TCharEntry> FOthers;
    mutable std::unordered_map<quint32, TGlyphMetrics> FGlyphBoxes;  // by glyph index
    mutable std::unordered_map<quint32, const TCoverage*> FGlyphInk; // by glyph index
    bool FBold = false, FItalic = false;
    mutable const TMathTable* FMath = nullptr;
    mutable bool FMathRead = false;
    TSharedChars* FShared = nullptr; // lives as long as the process
};

} // namespace mathpic::surface