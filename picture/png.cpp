#include "png.h"

#include <array>
#include <cstdint>
#include <vector>

namespace picture {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t Crc(const char* data, qsizetype size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = kCrcTable[(c ^ std::uint8_t(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutBig32(QByteArray& out, std::uint32_t v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

// Length, type, data and the CRC of type and data.
void Chunk(QByteArray& out, const char (&type)[5], const char* data, qsizetype size) {
    PutBig32(out, std::uint32_t(size));
    qsizetype start = out.size();
    out.append(type, 4);
    out.append(data, size);
    PutBig32(out, Crc(out.constData() + start, size + 4));
}

// Sub filter: each byte less the same byte of the pixel to its left, so runs of one colour
// become runs of zeros.
void FilterRows(const QImage& image, std::vector<uchar>& raw) {
    int w = image.width(), h = image.height();
    std::size_t stride = 3 * std::size_t(w) + 1;
    raw.resize(stride * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = raw.data() + stride * std::size_t(y);
        *out++ = 1;
        QRgb left = 0;
        for (int x = 0; x < w; ++x) {
            QRgb p = row[x];
            *out++ = uchar(qRed(p) - qRed(left));
            *out++ = uchar(qGreen(p) - qGreen(left));
            *out++ = uchar(qBlue(p) - qBlue(left));
            left = p;
        }
    }
}

} // namespace

QByteArray EncodePng(const QImage& source) {
    QImage image = source.format() == QImage::Format_RGB32
                       ? source
                       : source.convertToFormat(QImage::Format_RGB32);
    std::vector<uchar> raw;
    FilterRows(image, raw);
    // qCompress puts the length in four bytes before the zlib stream that IDAT holds
    QByteArray zlib = qCompress(raw.data(), qsizetype(raw.size()), 1);

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out.reserve(zlib.size() + 128);
    QByteArray header;
    PutBig32(header, std::uint32_t(image.width()));
    PutBig32(header, std::uint32_t(image.height()));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, filtered rows, no interlace
    Chunk(out, "IHDR", header.constData(), header.size());
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        QByteArray phys;
        PutBig32(phys, std::uint32_t(image.dotsPerMeterX()));
        PutBig32(phys, std::uint32_t(image.dotsPerMeterY()));
        phys.append('\x01'); // metre
        Chunk(out, "pHYs", phys.constData(), phys.size());
    }
    Chunk(out, "IDAT", zlib.constData() + 4, zlib.size() - 4);
    Chunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace picture
