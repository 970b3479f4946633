#pragma once
// Picture files: the format a file name asks for, and the writing of a vector drawing as SVG
// or PDF. Shared by the programs that write pictures (mathpic, fractor, mirrix).
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QPainter;

namespace picture {

enum class TFileFormat { Png, Svg, Pdf };

// The format the extension of path names, in any case: .png, .svg or .pdf; nothing for any
// other name (out.jpg, out.svgz, out.png.txt, a name without an extension).
std::optional<TFileFormat> FileFormatOf(const QString& path);

// The formats FileFormatOf knows, for messages.
inline constexpr const char* kFileFormats = "PNG (.png), SVG (.svg) or PDF (.pdf)";

// Writes a drawing of side size to path as SVG or PDF: paint draws it on a device of that
// side, one unit to a pixel of the picture at dpi. The error text, or nothing on success; a
// file that could not be written whole is removed.
std::optional<std::string> WriteVectorFile(const QString& path, TFileFormat format, QSize size,
                                           int dpi, const std::function<void(QPainter&)>& paint,
                                           const QString& creator);

} // namespace picture
