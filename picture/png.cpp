#include "png.h"

#include <libdeflate.h>

#include <array>
#include <cstring>
#include <new>
#include <stdexcept>

namespace mathpic::picture {
namespace {

// libdeflate's level 1 compresses formula pictures smaller than zlib's level 1 and several
// times faster (bench/png_bench.cpp measures both); higher levels cost more than they save.
constexpr int kDeflateLevel = 1;

// Grey, palette, grey + alpha, RGB, RGBA: the PNG colour types and bytes per pixel.
constexpr std::uint8_t ColorType(TPngKind kind) {
    constexpr std::uint8_t types[] = {0, 3, 4, 2, 6};
    return types[int(kind)];
}
constexpr int BytesPerPixel(TPngKind kind) {
    constexpr int bytes[] = {1, 1, 2, 3, 4};
    return bytes[int(kind)];
}

// One byte a pixel (grey, palette) goes unfiltered: runs of background are already runs of
// one byte, and the glyphs' grey ramps compress smaller as they are than as differences
// (bench/png_bench.cpp). Wider pixels take Sub, each byte less the same byte of the pixel to
// its left, so that runs become zeros whatever the colour.
constexpr std::uint8_t RowFilter(TPngKind kind) {
    return BytesPerPixel(kind) == 1 ? 0 : 1;
}

constexpr std::uint8_t Alpha(std::uint32_t p) {
    return std::uint8_t(p >> 24);
}
constexpr std::uint8_t Red(std::uint32_t p) {
    return std::uint8_t(p >> 16);
}
constexpr std::uint8_t Green(std::uint32_t p) {
    return std::uint8_t(p >> 8);
}
constexpr std::uint8_t Blue(std::uint32_t p) {
    return std::uint8_t(p);
}

// Opaque RGB32 or ARGB32 (not premultiplied), the two layouts the encoder reads.
QImage Readable(const QImage& image) {
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

void PutBig32(std::uint8_t* out, std::uint32_t v) {
    out[0] = std::uint8_t(v >> 24);
    out[1] = std::uint8_t(v >> 16);
    out[2] = std::uint8_t(v >> 8);
    out[3] = std::uint8_t(v);
}

// Length, type, data and the CRC of type and data, at the end of file.
void Chunk(std::vector<std::uint8_t>& file, const char (&type)[5], const std::uint8_t* data,
           std::size_t size) {
    std::size_t start = file.size();
    file.resize(start + 12 + size);
    std::uint8_t* out = file.data() + start;
    PutBig32(out, std::uint32_t(size));
    std::memcpy(out + 4, type, 4);
    if (size) std::memcpy(out + 8, data, size);
    PutBig32(out + 8 + size, std::uint32_t(libdeflate_crc32(0, out + 4, size + 4)));
}

} // namespace

// The colours of a picture up to 256, by open addressing in twice as many slots.
class TColorTable {
  public:
    static constexpr int kMaxColors = 256;

    void Clear(std::vector<std::uint32_t>& colors) {
        FIndex.fill(-1);
        FColors = &colors;
        colors.clear();
    }
    // The colour's index, entered when new; -1 once the picture has more than kMaxColors.
    int Find(std::uint32_t color) {
        std::uint32_t slot = (color * 2654435761u) >> (32 - kBits);
        for (;;) {
            int index = FIndex[slot];
            if (index < 0) break;
            if ((*FColors)[std::size_t(index)] == color) return index;
            slot = (slot + 1) & (kSlots - 1);
        }
        if (FColors->size() == kMaxColors) return -1;
        FIndex[slot] = std::int16_t(FColors->size());
        FColors->push_back(color);
        return int(FColors->size()) - 1;
    }

  private:
    static constexpr int kBits = 9;
    static constexpr int kSlots = 1 << kBits;
    std::array<std::int16_t, kSlots> FIndex;
    std::vector<std::uint32_t>* FColors = nullptr;
};

TPngEncoder::TPngEncoder() = default;

TPngEncoder::~TPngEncoder() {
    if (FCompressor) libdeflate_free_compressor(FCompressor);
}

void TPngEncoder::Analyse(const QImage& image, TColorTable& table) {
    // RGB32 leaves its top byte to be 0xFF, which it is not bound to be after every operation
    const std::uint32_t opaqueBits = image.format() == QImage::Format_RGB32 ? 0xFF000000u : 0;
    const int w = image.width(), h = image.height();
    // Most pictures are grey ink on white: a first look for anything else, without the table.
    // A pixel is grey when red, green and blue agree, and opaque when its alpha is 0xFF; the
    // differences of each row are gathered without a branch, so the look runs in vectors.
    bool greyAndOpaque = true;
    for (int y = 0; y < h && greyAndOpaque; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint32_t differences = 0;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x] | opaqueBits;
            differences |= ((p ^ (p >> 8)) & 0xFFFFu) | (~p & 0xFF000000u);
        }
        greyAndOpaque = differences == 0;
    }
    FPalette.clear();
    if (greyAndOpaque) {
        FKind = TPngKind::Grey;
        return;
    }
    bool grey = true, opaque = true, fewColors = true;
    table.Clear(FPalette);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint32_t last = ~(row[0] | opaqueBits);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x] | opaqueBits;
            if (p == last) continue; // runs of background cost one comparison a pixel
            last = p;
            opaque = opaque && Alpha(p) == 0xFF;
            grey = grey && Red(p) == Green(p) && Green(p) == Blue(p);
            fewColors = fewColors && table.Find(p) >= 0;
        }
    }
    if (fewColors)
        FKind = TPngKind::Palette;
    else if (grey)
        FKind = TPngKind::GreyAlpha;
    else
        FKind = opaque ? TPngKind::Rgb : TPngKind::Rgba;
}

void TPngEncoder::FilterRows(const QImage& image, TColorTable& table) {
    const std::uint32_t opaqueBits = image.format() == QImage::Format_RGB32 ? 0xFF000000u : 0;
    const int w = image.width(), h = image.height();
    const int bpp = BytesPerPixel(FKind);
    const std::size_t stride = std::size_t(bpp) * std::size_t(w) + 1;
    FRaw.resize(stride * std::size_t(h));
    const std::uint8_t filter = RowFilter(FKind);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint8_t* out = FRaw.data() + stride * std::size_t(y);
        *out++ = filter;
        switch (FKind) {
        case TPngKind::Palette: {
            std::uint32_t last = ~(row[0] | opaqueBits);
            std::uint8_t index = 0;
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = row[x] | opaqueBits;
                if (p != last) index = std::uint8_t(table.Find(p)), last = p;
                out[x] = index;
            }
            break;
        }
        case TPngKind::Grey:
            for (int x = 0; x < w; ++x)
                out[x] = Blue(row[x]);
            break;
        default: {
            // grey + alpha, RGB and RGBA: the bytes of each pixel in PNG order, then Sub
            std::uint8_t* p = out;
            for (int x = 0; x < w; ++x) {
                std::uint32_t c = row[x] | opaqueBits;
                if (FKind == TPngKind::GreyAlpha) {
                    *p++ = Blue(c);
                    *p++ = Alpha(c);
                } else {
                    *p++ = Red(c);
                    *p++ = Green(c);
                    *p++ = Blue(c);
                    if (FKind == TPngKind::Rgba) *p++ = Alpha(c);
                }
            }
            for (std::size_t i = std::size_t(bpp) * std::size_t(w); i-- > std::size_t(bpp);)
                out[i] = std::uint8_t(out[i] - out[i - std::size_t(bpp)]);
            break;
        }
        }
    }
}

void TPngEncoder::Compress() {
    if (!FCompressor) {
        FCompressor = libdeflate_alloc_compressor(kDeflateLevel);
        if (!FCompressor) throw std::bad_alloc();
    }
    FZlib.resize(libdeflate_zlib_compress_bound(FCompressor, FRaw.size()));
    std::size_t size =
        libdeflate_zlib_compress(FCompressor, FRaw.data(), FRaw.size(), FZlib.data(), FZlib.size());
    FZlib.resize(size); // within the bound, compression cannot fail
}

void TPngEncoder::Assemble(const QImage& image) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    FFile.assign(std::begin(kSignature), std::end(kSignature));
    FFile.reserve(FZlib.size() + 4 * FPalette.size() + 128);

    std::uint8_t header[13];
    PutBig32(header, std::uint32_t(image.width()));
    PutBig32(header + 4, std::uint32_t(image.height()));
    header[8] = 8; // bits per sample (or index)
    header[9] = ColorType(FKind);
    header[10] = header[11] = header[12] = 0; // deflate, filtered rows, no interlace
    Chunk(FFile, "IHDR", header, sizeof header);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        std::uint8_t phys[9];
        PutBig32(phys, std::uint32_t(image.dotsPerMeterX()));
        PutBig32(phys + 4, std::uint32_t(image.dotsPerMeterY()));
        phys[8] = 1; // metre
        Chunk(FFile, "pHYs", phys, sizeof phys);
    }
    if (FKind == TPngKind::Palette) {
        std::uint8_t rgb[3 * TColorTable::kMaxColors];
        std::uint8_t alpha[TColorTable::kMaxColors];
        std::size_t alphaCount = 0; // entries after the last translucent one are opaque
        for (std::size_t i = 0; i < FPalette.size(); ++i) {
            std::uint32_t c = FPalette[i];
            rgb[3 * i] = Red(c);
            rgb[3 * i + 1] = Green(c);
            rgb[3 * i + 2] = Blue(c);
            alpha[i] = Alpha(c);
            if (alpha[i] != 0xFF) alphaCount = i + 1;
        }
        Chunk(FFile, "PLTE", rgb, 3 * FPalette.size());
        if (alphaCount) Chunk(FFile, "tRNS", alpha, alphaCount);
    }
    Chunk(FFile, "IDAT", FZlib.data(), FZlib.size());
    Chunk(FFile, "IEND", nullptr, 0);
}

std::span<const std::uint8_t> TPngEncoder::Encode(const QImage& source) {
    if (source.isNull() || source.width() == 0 || source.height() == 0)
        throw std::invalid_argument("a PNG picture needs at least one pixel");
    QImage image = Readable(source);
    TColorTable table; // the palette's indices, found once and used by both passes
    Analyse(image, table);
    FilterRows(image, table);
    Compress();
    Assemble(image);
    return FFile;
}

QByteArray EncodePng(const QImage& image) {
    TPngEncoder encoder;
    std::span<const std::uint8_t> file = encoder.Encode(image);
    return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
}

} // namespace mathpic::picture