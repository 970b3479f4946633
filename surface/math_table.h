#pragma once
// The OpenType MATH table of a face: the constants that place fractions, scripts, radicals,
// limits and stacks; the per-glyph italic corrections, top-accent attachments and math kerns;
// and the larger variants and part assemblies of the glyphs that grow (delimiters, radicals,
// big operators, wide accents, arrows). Values are in the face's design units; the table is
// read whole when made and checked against the bounds of its bytes, so a damaged table gives
// nothing rather than a wrong value. Internal to the library.
#include <QByteArray>
#include <QByteArrayView>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace mathpic::surface {

// The constants in the order the table stores them.
enum class TMathConstant : std::uint8_t {
    ScriptPercentScaleDown,
    ScriptScriptPercentScaleDown,
    DelimitedSubFormulaMinHeight,
    DisplayOperatorMinHeight,
    MathLeading,
    AxisHeight,
    AccentBaseHeight,
    FlattenedAccentBaseHeight,
    SubscriptShiftDown,
    SubscriptTopMax,
    SubscriptBaselineDropMin,
    SuperscriptShiftUp,
    SuperscriptShiftUpCramped,
    SuperscriptBottomMin,
    SuperscriptBaselineDropMax,
    SubSuperscriptGapMin,
    SuperscriptBottomMaxWithSubscript,
    SpaceAfterScript,
    UpperLimitGapMin,
    UpperLimitBaselineRiseMin,
    LowerLimitGapMin,
    LowerLimitBaselineDropMin,
    StackTopShiftUp,
    StackTopDisplayStyleShiftUp,
    StackBottomShiftDown,
    StackBottomDisplayStyleShiftDown,
    StackGapMin,
    StackDisplayStyleGapMin,
    StretchStackTopShiftUp,
    StretchStackBottomShiftDown,
    StretchStackGapAboveMin,
    StretchStackGapBelowMin,
    FractionNumeratorShiftUp,
    FractionNumeratorDisplayStyleShiftUp,
    FractionDenominatorShiftDown,
    FractionDenominatorDisplayStyleShiftDown,
    FractionNumeratorGapMin,
    FractionNumDisplayStyleGapMin,
    FractionRuleThickness,
    FractionDenominatorGapMin,
    FractionDenomDisplayStyleGapMin,
    SkewedFractionHorizontalGap,
    SkewedFractionVerticalGap,
    OverbarVerticalGap,
    OverbarRuleThickness,
    OverbarExtraAscender,
    UnderbarVerticalGap,
    UnderbarRuleThickness,
    UnderbarExtraDescender,
    RadicalVerticalGap,
    RadicalDisplayStyleVerticalGap,
    RadicalRuleThickness,
    RadicalExtraAscender,
    RadicalKernBeforeDegree,
    RadicalKernAfterDegree,
    RadicalDegreeBottomRaisePercent,
};
inline constexpr std::size_t kMathConstantCount =
    std::size_t(TMathConstant::RadicalDegreeBottomRaisePercent) + 1;

// The corners of a glyph at which a script may be kerned.
enum class TMathKernCorner : std::uint8_t { TopRight, TopLeft, BottomRight, BottomLeft };

// A larger form of a glyph and its size along the direction it grows.
struct TGlyphVariant {
    quint32 Glyph = 0;
    int Advance = 0;
};

// One piece of an assembly: connectors are the lengths at its start and end that may overlap
// the neighbouring pieces; an extender may be repeated.
struct TGlyphPart {
    quint32 Glyph = 0;
    int StartConnector = 0;
    int EndConnector = 0;
    int FullAdvance = 0;
    bool Extender = false;
};

// A piece placed in an assembled glyph: its offset from the assembly's start (bottom for a
// vertical assembly, left for a horizontal one) along the direction it grows.
struct TPlacedPart {
    quint32 Glyph = 0;
    double Offset = 0;
};

struct TAssembled {
    std::vector<TPlacedPart> Parts;
    double Size = 0; // from the start of the first piece to the end of the last
};

class TMathTable {
  public:
    // The table of a face, or nothing when it has none or a damaged one.
    static std::optional<TMathTable> Of(const QRawFont& face);
    // The table from its bytes, for a face of unitsPerEm design units.
    static std::optional<TMathTable> Parse(QByteArrayView bytes, int unitsPerEm);

    int UnitsPerEm() const { return FUnitsPerEm; }
    // Percentages for the two scale-downs and the degree's raise, design units for the rest.
    int Constant(TMathConstant c) const { return FConstants[std::size_t(c)]; }

    std::optional<int> ItalicCorrection(quint32 glyph) const { return Find(FItalics, glyph); }
    std::optional<int> TopAccentAttachment(quint32 glyph) const { return Find(FAccents, glyph); }
    bool ExtendedShape(quint32 glyph) const { return FExtended.count(glyph) != 0; }
    // The kern of a script at the corner, for the script's edge at height (from the baseline,
    // in design units); 0 for a glyph without kerns there.
    int Kern(quint32 glyph, TMathKernCorner corner, int height) const;

    // The forms of a glyph along the direction it grows, smallest first (the glyph itself is
    // usually the first); empty for a glyph that does not grow that way.
    std::span<const TGlyphVariant> Variants(quint32 glyph, bool vertical) const;
    // The pieces of a glyph's assembly, in the order they are set (bottom to top, left to
    // right); empty when it has none.
    std::span<const TGlyphPart> Assembly(quint32 glyph, bool vertical) const;
    int MinConnectorOverlap() const { return FMinConnectorOverlap; }

    // The first variant at least size long, else the largest; nothing for a glyph without
    // variants.
    std::optional<TGlyphVariant> VariantFor(quint32 glyph, bool vertical, int size) const;
    // The glyph's assembly grown to at least size (as far as its extenders may be repeated,
    // up to a bound), its pieces overlapping evenly by no less than the minimum overlap and no
    // more than their connectors allow; empty parts when the glyph has no assembly.
    TAssembled Assemble(quint32 glyph, bool vertical, int size) const;

  private:
    struct TConstruction {
        std::vector<TGlyphVariant> Variants;
        std::vector<TGlyphPart> Parts;
    };
    struct TKern {
        std::vector<int> Heights; // the heights at which the kern changes, rising
        std::vector<int> Values;  // one more than the heights
    };
    static std::optional<int> Find(const std::unordered_map<quint32, int>& map, quint32 glyph);

    friend class TMathTableReader;
    int FUnitsPerEm = 1000;
    std::array<int, kMathConstantCount> FConstants{};
    std::unordered_map<quint32, int> FItalics;
    std::unordered_map<quint32, int> FAccents;
    std::unordered_map<quint32, bool> FExtended;
    std::unordered_map<quint32, std::array<TKern, 4>> FKerns;
    std::unordered_map<quint32, TConstruction> FVertical;
    std::unordered_map<quint32, TConstruction> FHorizontal;
    int FMinConnectorOverlap = 0;
};

} // namespace mathpic::surface
