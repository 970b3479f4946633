/*
 * Decodes a face's MATH table into constants and glyph-keyed maps, then answers lookups and builds
 * stretched glyphs from those maps alone. Of fetches the bytes and Parse walks them through one
 * TMathTableReader, whose failure flag stays set once raised. Failed reads yield zeros rather than
 * stop the walk, and a table is handed out only if the flag is still clear at the end. Assemble
 * later turns the stored pieces into offsets in design units.
 */
#include "math_table.h"

#include <algorithm>
#include <cmath>

namespace mathpic::surface {

// Reads the table's big-endian fields at offsets checked against its bytes: any field beyond
// them makes the whole table unreadable.
class TMathTableReader {
  public:
    explicit TMathTableReader(QByteArrayView bytes) : FBytes(bytes) {}

    bool Failed() const { return FFailed; }

    // Counts a record kept; offsets may share records, so a damaged table could otherwise
    // make a few bytes stand for billions of them.
    bool Keep() {
        // One budget of 1048576 records covers the whole reader, not each list; an earlier failed
        // read also makes this false, which ends the loops that test it.
        if (++FKept > kMaxRecords) FFailed = true;
        return !FFailed;
    }

    std::uint16_t U16(std::size_t at) {
        // The first test keeps the subtraction from wrapping below zero. With 10 bytes, a field at
        // 8 is read and one at 9 fails.
        if (at > std::size_t(FBytes.size()) || std::size_t(FBytes.size()) - at < 2) {
            FFailed = true;
            return 0;
        }
        auto b = reinterpret_cast<const unsigned char*>(FBytes.data()) + at;
        return std::uint16_t((b[0] << 8) | b[1]);
    }
    int S16(std::size_t at) { return int(std::int16_t(U16(at))); }
    // A value record: the value, then the offset of a device table this reader does not need.
    int Value(std::size_t at) { return S16(at); }
    // An offset from base, or nothing for a null one.
    std::optional<std::size_t> Offset(std::size_t base, std::size_t at) {
        std::uint16_t offset = U16(at);
        // A null offset and a failed read look alike to the caller; only the failure flag tells
        // them apart.
        if (FFailed || offset == 0) return std::nullopt;
        return base + offset;
    }

    // The glyphs a coverage table lists, in coverage order; at most 65536.
    std::vector<quint32> Coverage(std::size_t at) {
        std::vector<quint32> glyphs;
        std::uint16_t format = U16(at), count = U16(at + 2);
        if (format == 1) {
            for (std::size_t i = 0; i < count && Keep(); ++i)
                glyphs.push_back(U16(at + 4 + 2 * i));
        } else if (format == 2) {
            for (std::size_t i = 0; i < count && !FFailed; ++i) {
                std::size_t range = at + 4 + 6 * i;
                std::uint16_t first = U16(range), last = U16(range + 2), index = U16(range + 4);
                // A range's start index must equal the count of glyphs gathered so far, so that a
                // position in the list is the coverage index. Ranges 10..12 at 0 and 20..21 at 3
                // give 10, 11, 12, 20, 21.
                if (last < first || index != glyphs.size()) {
                    FFailed = true;
                    break;
                }
                // The 32-bit counter lets a range ending at 65535 finish, where a 16-bit one would
                // wrap to 0.
                for (std::uint32_t g = first; g <= last && glyphs.size() < 65536 && Keep(); ++g)
                    glyphs.push_back(g);
            }
        } else {
            FFailed = true;
        }
        return glyphs;
    }

    // A glyph-indexed list of value records: coverage offset, count, records.
    void ValueList(std::size_t at, std::unordered_map<quint32, int>& into) {
        std::optional<std::size_t> coverage = Offset(at, at);
        std::uint16_t count = U16(at + 2);
        if (!coverage) return;
        std::vector<quint32> glyphs = Coverage(*coverage);
        // Record i belongs to the glyph at coverage position i; when the two counts differ the
        // shorter one rules.
        for (std::size_t i = 0; i < count && i < glyphs.size() && !FFailed; ++i)
            into[glyphs[i]] = Value(at + 4 + 4 * i);
    }

    // Each glyph has an 8-byte record of four offsets, one per corner in the order of
    // TMathKernCorner, measured from the start of this subtable. A null one leaves the corner's
    // vectors empty, which Kern answers with 0.
    void Kerns(std::size_t at,
               std::unordered_map<quint32, std::array<TMathTable::TKern, 4>>& into) {
        std::optional<std::size_t> coverage = Offset(at, at);
        std::uint16_t count = U16(at + 2);
        if (!coverage) return;
        std::vector<quint32> glyphs = Coverage(*coverage);
        for (std::size_t i = 0; i < count && i < glyphs.size() && !FFailed; ++i) {
            std::array<TMathTable::TKern, 4>& corners = into[glyphs[i]];
            for (std::size_t c = 0; c < 4; ++c) {
                std::optional<std::size_t> kern = Offset(at, at + 4 + 8 * i + 2 * c);
                if (!kern) continue;
                // After the count come the heights, then one more value than heights, in 4-byte
                // records. For 2 heights these sit at 2 and 6, the values at 10, 14 and 18.
                std::uint16_t heights = U16(*kern);
                for (std::size_t h = 0; h < heights && Keep(); ++h)
                    corners[c].Heights.push_back(Value(*kern + 2 + 4 * h));
                for (std::size_t v = 0; v <= heights && Keep(); ++v)
                    corners[c].Values.push_back(Value(*kern + 2 + 4 * (heights + v)));
            }
        }
    }

    // Coverage and construction offsets are measured from the start of the variants table, the
    // assembly offset from its own construction.
    void Constructions(std::size_t variants, std::size_t coverageAt, std::size_t count,
                       std::size_t offsetsAt,
                       std::unordered_map<quint32, TMathTable::TConstruction>& into) {
        std::optional<std::size_t> coverage = Offset(variants, coverageAt);
        if (!coverage) return;
        std::vector<quint32> glyphs = Coverage(*coverage);
        for (std::size_t i = 0; i < count && i < glyphs.size() && !FFailed; ++i) {
            std::optional<std::size_t> at = Offset(variants, offsetsAt + 2 * i);
            if (!at) continue;
            TMathTable::TConstruction& construction = into[glyphs[i]];
            std::optional<std::size_t> assembly = Offset(*at, *at);
            std::uint16_t variantCount = U16(*at + 2);
            for (std::size_t v = 0; v < variantCount && Keep(); ++v)
                construction.Variants.push_back({U16(*at + 4 + 4 * v), int(U16(*at + 6 + 4 * v))});
            if (!assembly) continue;
            // the assembly's italic correction (a value record) comes before its parts
            std::uint16_t parts = U16(*assembly + 4);
            for (std::size_t p = 0; p < parts && Keep(); ++p) {
                std::size_t part = *assembly + 6 + 10 * p;
                construction.Parts.push_back({U16(part), int(U16(part + 2)), int(U16(part + 4)),
                                              int(U16(part + 6)), (U16(part + 8) & 1) != 0});
            }
        }
    }

  private:
    static constexpr std::size_t kMaxRecords = std::size_t(1) << 20;
    QByteArrayView FBytes;
    bool FFailed = false;
    std::size_t FKept = 0;
};

std::optional<TMathTable> TMathTable::Of(const QRawFont& face) {
    if (!face.isValid()) return std::nullopt;
    // This local keeps the bytes alive while Parse reads them through a view; the resulting table
    // holds copies.
    QByteArray bytes = face.fontTable("MATH");
    if (bytes.isEmpty()) return std::nullopt;
    return Parse(bytes, int(std::lround(face.unitsPerEm())));
}

std::optional<TMathTable> TMathTable::Parse(QByteArrayView bytes, int unitsPerEm) {
    TMathTableReader r(bytes);
    if (r.U16(0) != 1 || unitsPerEm <= 0) return std::nullopt; // major version 1
    TMathTable table;
    table.FUnitsPerEm = unitsPerEm;

    // The header holds the offsets of the constants at 4, the glyph info at 6 and the variants at
    // 8; only the constants are required.
    std::optional<std::size_t> constants = r.Offset(0, 4);
    if (!constants) return std::nullopt;
    // two percentages and two heights, the value records, and the last percentage
    std::size_t at = *constants;
    for (std::size_t i = 0; i < 4; ++i)
        table.FConstants[i] = i < 2 ? r.S16(at + 2 * i) : int(r.U16(at + 2 * i));
    // Records start at byte 8 and take 4 bytes each: AxisHeight, index 5, is at 12. The 51 of them
    // end at 212, where the final percentage lies.
    for (std::size_t i = 4; i + 1 < kMathConstantCount; ++i)
        table.FConstants[i] = r.Value(at + 8 + 4 * (i - 4));
    table.FConstants[kMathConstantCount - 1] = r.S16(at + 8 + 4 * (kMathConstantCount - 5));

    if (std::optional<std::size_t> info = r.Offset(0, 6)) {
        if (std::optional<std::size_t> italics = r.Offset(*info, *info))
            r.ValueList(*italics, table.FItalics);
        if (std::optional<std::size_t> accents = r.Offset(*info, *info + 2))
            r.ValueList(*accents, table.FAccents);
        if (std::optional<std::size_t> extended = r.Offset(*info, *info + 4))
            for (quint32 glyph : r.Coverage(*extended))
                table.FExtended[glyph] = true;
        if (std::optional<std::size_t> kerns = r.Offset(*info, *info + 6))
            r.Kerns(*kerns, table.FKerns);
    }
    if (std::optional<std::size_t> variants = r.Offset(0, 8)) {
        table.FMinConnectorOverlap = r.U16(*variants);
        // The horizontal offsets follow the vertical ones directly: with 3 vertical glyphs they
        // start at byte 10 + 6 = 16.
        std::uint16_t vertical = r.U16(*variants + 6), horizontal = r.U16(*variants + 8);
        r.Constructions(*variants, *variants + 2, vertical, *variants + 10, table.FVertical);
        r.Constructions(*variants, *variants + 4, horizontal, *variants + 10 + 2 * vertical,
                        table.FHorizontal);
    }
    if (r.Failed()) return std::nullopt;
    return table;
}

std::optional<int> TMathTable::Find(const std::unordered_map<quint32, int>& map, quint32 glyph) {
    auto it = map.find(glyph);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

int TMathTable::Kern(quint32 glyph, TMathKernCorner corner, int height) const {
    auto it = FKerns.find(glyph);
    if (it == FKerns.end()) return 0;
    const TKern& kern = it->second[std::size_t(corner)];
    if (kern.Values.empty()) return 0;
    // the value of the band the height falls in: below the first height the first value
    std::size_t band = 0;
    // A height equal to a boundary belongs to the band above it. With heights 100, 200 and values
    // -10, -20, -30, height 99 gives -10, 100 gives -20 and 250 gives -30.
    while (band < kern.Heights.size() && height >= kern.Heights[band])
        ++band;
    return kern.Values[std::min(band, kern.Values.size() - 1)];
}

// The span points into this table's own vector, so it is valid only while the table lives
// unchanged.
std::span<const TGlyphVariant> TMathTable::Variants(quint32 glyph, bool vertical) const {
    const auto& map = vertical ? FVertical : FHorizontal;
    auto it = map.find(glyph);
    if (it == map.end()) return {};
    return it->second.Variants;
}

std::span<const TGlyphPart> TMathTable::Assembly(quint32 glyph, bool vertical) const {
    const auto& map = vertical ? FVertical : FHorizontal;
    auto it = map.find(glyph);
    if (it == map.end()) return {};
    return it->second.Parts;
}

std::optional<TGlyphVariant> TMathTable::VariantFor(quint32 glyph, bool vertical, int size) const {
    std::span<const TGlyphVariant> variants = Variants(glyph, vertical);
    if (variants.empty()) return std::nullopt;
    // The first fit is the smallest only if the variants are stored smallest first. Advances 1000,
    // 1500, 2000 give 1500 for size 1200, and 2000 for size 3000.
    for (const TGlyphVariant& v : variants)
        if (v.Advance >= size) return v;
    return variants.back();
}

// An assembly has at most this many pieces: far beyond any formula's height.
constexpr double kMaxPieces = 10000;

TAssembled TMathTable::Assemble(quint32 glyph, bool vertical, int size) const {
    std::span<const TGlyphPart> parts = Assembly(glyph, vertical);
    TAssembled result;
    if (parts.empty()) return result;
    const double overlap = FMinConnectorOverlap;
    // With every extender repeated r times there are fixed + r * extenders pieces, and the
    // longest they reach, each joint overlapping by the minimum alone, is
    // fixedLength + r * extenderLength - overlap * (pieces - 1).
    double fixed = 0, extenders = 0, fixedLength = 0, extenderLength = 0;
    for (const TGlyphPart& p : parts) {
        (p.Extender ? extenders : fixed) += 1;
        (p.Extender ? extenderLength : fixedLength) += p.FullAdvance;
    }
    double growth = extenderLength - overlap * extenders; // what one more repeat adds
    double repeats = 1;
    double shortest = fixedLength + extenderLength - overlap * (fixed + extenders - 1);
    // Two fixed ends of 500, an extender of 400 and an overlap of 100 reach 1200 with one repeat
    // and gain 300 per further one; size 2000 needs 1 + ceil(800 / 300) = 4. Without positive
    // growth repeating cannot help, and the division is skipped.
    if (shortest < size && growth > 0) repeats = 1 + std::ceil((size - shortest) / growth);
    // Keeps the piece count within kMaxPieces; the next line restores one repeat if the fixed
    // pieces leave no room.
    if (extenders > 0) repeats = std::min(repeats, std::floor((kMaxPieces - fixed) / extenders));
    repeats = std::max(repeats, 1.0);

    std::vector<TGlyphPart> pieces;
    for (const TGlyphPart& p : parts)
        for (double n = p.Extender ? repeats : 1; n > 0; --n)
            pieces.push_back(p);
    // the joints share the length beyond size evenly, each within what its connectors allow
    double total = fixedLength + repeats * extenderLength;
    std::size_t joints = pieces.size() - 1;
    // In the example above 6 pieces total 2600, so 5 joints share 600 and each overlaps by 120. A
    // single piece has no joint to divide by.
    double each = joints ? std::max(overlap, (total - size) / double(joints)) : 0;
    double offset = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            double allowed = std::min(pieces[i - 1].EndConnector, pieces[i].StartConnector);
            // Short connectors cut the overlap and leave the result longer than size, but the
            // minimum overlap holds even where a connector is shorter.
            offset -= std::max(overlap, std::min(each, allowed));
        }
        result.Parts.push_back({pieces[i].Glyph, offset});
        offset += pieces[i].FullAdvance;
    }
    result.Size = offset;
    return result;
}

} // namespace mathpic::surface
