#pragma once
// Picture files: the format a file name asks for, and the writing of the files themselves
// (bytes, PNG pictures, vector drawings as SVG or PDF). Shared by the programs that write
// pictures (mathpic, fractor, mirrix).
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

class QImage;
class QPainter;

namespace mathpic::picture {

enum class TFileFormat { Png, Svg, Pdf };

// The format the extension of path names, in any case: .png, .svg or .pdf; nothing for any
// other name (out.jpg, out.svgz, out.png.txt, a name without an extension).
std::optional<TFileFormat> FileFormatOf(const QString& path);

// The formats FileFormatOf knows, for messages.
inline constexpr const char* kFileFormats = "PNG (.png), SVG (.svg) or PDF (.pdf)";

// Writes bytes to a file at path, replacing whole any file there: the bytes go to a new file in
// the same folder (unnamed where the file system allows, else ".NAME.XXXXXX"), which takes the
// name only once it is whole, so a failed, full or interrupted write leaves the old file as it
// was. A new file gets rw-rw-rw- less the umask; a replaced one keeps its mode (and its owner
// and group where the system lets them be kept). The replacement is a new file: other hard
// links keep the old bytes. A symbolic link is followed and its target replaced; a device or
// pipe is written as it is. The error text, or nothing on success; no temporary file is left
// behind after a failure.
std::optional<std::string> WriteFileBytes(const QString& path, std::span<const std::uint8_t> bytes);

// Writes image as a PNG file (as TPngEncoder encodes it), as WriteFileBytes writes.
std::optional<std::string> WritePngFile(const QString& path, const QImage& image);

// Writes a drawing of side size to path as SVG or PDF: paint draws it on a device of that
// side, one unit to a pixel of the picture at dpi. The drawing is made in memory and written
// as WriteFileBytes writes; the error text, or nothing on success. If paint throws, no file
// is written and the exception goes on.
std::optional<std::string> WriteVectorFile(const QString& path, TFileFormat format, QSize size,
                                           int dpi, const std::function<void(QPainter&)>& paint,
                                           const QString& creator);

} // namespace mathpic::picture