#pragma once
// Picture files made in memory: the bytes the programs write, for callers that keep them
// (the Python module returns them) and for the writers in picture_file.h.
#include "picture/picture_file.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>
#include <string>

class QPainter;

namespace mathpic::picture {

class TRenderer;

// The drawing paint makes on a device of side size as an SVG or PDF file, one unit to a
// pixel of the picture at dpi, titled creator; empty when the device cannot be painted on.
// If paint throws, the exception goes on.
QByteArray VectorBytes(TFileFormat format, QSize size, int dpi,
                       const std::function<void(QPainter&)>& paint, const QString& creator);

// The file of a formula's picture in the renderer's style: the PNG of Render as TPngEncoder
// encodes it, or the SVG or PDF drawing of Paint at the side of Layout, titled creator.
// Raises what the renderer raises, and std::runtime_error when no drawing can be made.
QByteArray PictureFileBytes(const TRenderer& renderer, TFileFormat format,
                            const std::string& formula, const std::string& caption = {},
                            const std::string& tail = {}, const QString& creator = "mathpic");

} // namespace mathpic::picture
