#include "picture_file.h"

#include "picture/picture_bytes.h"
#include "picture/png.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace mathpic::picture {
namespace {

// Writes bytes whole to fd; 0, or the error.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += std::size_t(n);
    }
    return 0;
}

// The outcome of writing a file as an unnamed file first.
enum class TUnnamed { Written, Failed, NameTaken, NotThisWay };

// Writes bytes to an unnamed file in name's folder and names it name once it is whole, so no
// half-written file ever carries the name. NameTaken when an old file has the name (it is to
// be overwritten in place), NotThisWay when the file system makes no unnamed files or /proc
// is missing; the error sits in error.
TUnnamed WriteUnnamed(const QByteArray& name, std::span<const std::uint8_t> bytes, int& error) {
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : name.left(slash);
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return TUnnamed::NotThisWay;
    error = WriteAll(fd, bytes);
    if (error != 0) {
        ::close(fd); // the file had no name, so nothing is left behind
        return TUnnamed::Failed;
    }
    char self[48];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0) {
        const int linkError = errno;
        ::close(fd);
        return linkError == EEXIST ? TUnnamed::NameTaken : TUnnamed::NotThisWay;
    }
    if (::close(fd) != 0) {
        error = errno;
        ::unlink(name.constData());
        return TUnnamed::Failed;
    }
    return TUnnamed::Written;
}

} // namespace

std::optional<TFileFormat> FileFormatOf(const QString& path) {
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png") return TFileFormat::Png;
    if (suffix == "svg") return TFileFormat::Svg;
    if (suffix == "pdf") return TFileFormat::Pdf;
    return std::nullopt;
}

std::optional<std::string> WriteFileBytes(const QString& path, std::span<const std::uint8_t> bytes,
                                          TFileWay* way) {
    const QByteArray name = QFile::encodeName(path);
    auto failure = [&](int error) {
        return "cannot write '" + path.toStdString() + "': " + std::strerror(error);
    };
    int error = 0;
    if (way && *way == TFileWay::UnnamedFirst) {
        switch (WriteUnnamed(name, bytes, error)) {
        case TUnnamed::Written:
            return std::nullopt;
        case TUnnamed::Failed:
            return failure(error);
        case TUnnamed::NameTaken:
        case TUnnamed::NotThisWay:
            *way = TFileWay::Named;
            break;
        }
    }
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return failure(errno);
    error = WriteAll(fd, bytes);
    if (error != 0) {
        ::close(fd);
        ::unlink(name.constData()); // no half-written picture is left behind
        return failure(error);
    }
    if (::close(fd) != 0) {
        error = errno;
        ::unlink(name.constData());
        return failure(error);
    }
    return std::nullopt;
}

std::optional<std::string> WritePngFile(const QString& path, const QImage& image) {
    TPngEncoder encoder;
    return WriteFileBytes(path, encoder.Encode(image));
}

std::optional<std::string> WriteVectorFile(const QString& path, TFileFormat format, QSize size,
                                           int dpi, const std::function<void(QPainter&)>& paint,
                                           const QString& creator) {
    if (format == TFileFormat::Png) return "a PNG picture is not a vector drawing";
    QByteArray bytes = VectorBytes(format, size, dpi, paint, creator);
    if (bytes.isEmpty()) return "cannot draw '" + path.toStdString() + "'";
    return WriteFileBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          std::size_t(bytes.size())));
}

} // namespace mathpic::picture