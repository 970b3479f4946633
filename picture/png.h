#pragma once
// PNG encoding of pictures. Formula pictures are small and mostly white; the general image
// writer spends most of its time choosing a filter for every row, which they do not need.
#include <QByteArray>
#include <QImage>

namespace picture {

// The image as a PNG file: 8-bit RGB without alpha (an alpha channel is dropped), every row
// with the Sub filter, fast deflate compression, and the image's resolution (pHYs, dots per
// metre) when it has one.
QByteArray EncodePng(const QImage& image);

} // namespace picture
