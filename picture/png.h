#pragma once
// PNG encoding of pictures. Formula pictures are small and mostly one background colour with
// antialiased ink: as 8-bit grey or an 8-bit palette they are a third of their RGB size, and
// a fast deflate on one filter per picture beats choosing a filter for every row.
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

struct libdeflate_compressor;

namespace mathpic::picture {

class TColorTable;

// The pixel layout a picture is written in; every one keeps every pixel exact.
enum class TPngKind : std::uint8_t {
    Grey,      // opaque, every pixel grey: 8-bit greyscale
    Palette,   // at most 256 colours: 8-bit indices, a tRNS chunk when any is not opaque
    GreyAlpha, // grey with transparency and more than 256 colours
    Rgb,       // opaque, more than 256 colours
    Rgba,      // transparent, more than 256 colours
};

// Encodes one picture after another, keeping its buffers and its compressor between them.
// One encoder serves one thread at a time.
class TPngEncoder {
  public:
    TPngEncoder();
    ~TPngEncoder();
    TPngEncoder(const TPngEncoder&) = delete;
    TPngEncoder& operator=(const TPngEncoder&) = delete;

    // The PNG file of image, in the smallest kind above that holds it exactly, with the
    // image's resolution (pHYs, dots per metre) when it has one. A premultiplied image is
    // written unpremultiplied; an image without pixels raises std::invalid_argument. The
    // bytes stay valid until the next call.
    std::span<const std::uint8_t> Encode(const QImage& image);
    // The kind the last call wrote.
    TPngKind Kind() const { return FKind; }

  private:
    void Analyse(const QImage& image, TColorTable& table);
    void FilterRows(const QImage& image, TColorTable& table);
    void Compress();
    void Assemble(const QImage& image);

    libdeflate_compressor* FCompressor = nullptr;
    TPngKind FKind = TPngKind::Rgb;
    std::vector<std::uint32_t> FPalette; // ARGB, in the order of first use
    std::vector<std::uint8_t> FRaw;      // filtered rows
    std::vector<std::uint8_t> FZlib;     // compressed rows
    std::vector<std::uint8_t> FFile;
};

// The image as a PNG file, as TPngEncoder writes it.
QByteArray EncodePng(const QImage& image);

} // namespace mathpic::picture