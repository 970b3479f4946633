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

// How a new file is made: under its name from the start, or as an unnamed file in its folder
// that is named once it is whole. Many writers into one folder queue on the folder's lock,
// which the second way holds for the naming alone; one writer does better with the first.
enum class TFileWay { Named, UnnamedFirst };

// Writes bytes to a file at path; an old file is overwritten in place (its inode and links
// kept). The error text, or nothing on success; a file that cannot be written whole is not
// left behind. Given UnnamedFirst, way turns to Named when the name was taken or the file
// system makes no unnamed files, so the later files of the folder go straight the plain way.
std::optional<std::string> WriteFileBytes(const QString& path, std::span<const std::uint8_t> bytes,
                                          TFileWay* way = nullptr);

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