#include "picture_file.h"

#include "picture/picture_bytes.h"
#include "picture/png.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <thread>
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

// A name for a new file beside base in folder: ".BASE.XXXXXX", hidden and recognisable, the
// six characters drawn afresh on every call so that writers never collide for long.
QByteArray TemporaryName(const QByteArray& folder, const QByteArray& base) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random(std::random_device{}() ^
                                        std::hash<std::thread::id>{}(std::this_thread::get_id()));
    QByteArray name = folder + "/." + base + ".XXXXXX";
    for (qsizetype i = name.size() - 6; i < name.size(); ++i)
        name[i] = kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Attempts at a free temporary name before giving up; a clash is all but impossible.
constexpr int kNameAttempts = 100;

// A file being written: unnamed (Temporary empty) or under a temporary name.
struct TNewFile {
    int Fd = -1;
    QByteArray Temporary;
};

// Opens a new file in folder for writing, unnamed where the file system makes such files.
// The kernel gives it rw-rw-rw- less the umask, as for any new file.
std::optional<TNewFile> OpenNewFile(const QByteArray& folder, const QByteArray& base, bool unnamed,
                                    int& error) {
    if (unnamed) {
        int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) return TNewFile{fd, {}};
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        QByteArray temporary = TemporaryName(folder, base);
        int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return TNewFile{fd, temporary};
        if (errno != EEXIST) break;
    }
    error = errno;
    return std::nullopt;
}

// Gives the unnamed file fd the name name; 0, or the error (EEXIST when the name is taken).
int NameUnnamed(int fd, const QByteArray& name) {
    char self[48];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Writes into an existing device or pipe, which cannot be replaced.
int WriteInPlace(const QByteArray& name, std::span<const std::uint8_t> bytes) {
    int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Gives a name to the unnamed file fd: name itself when there was no file (taken), else a
// temporary name, which it returns. 0, or the error.
int NameWhole(int fd, const QByteArray& folder, const QByteArray& base, const QByteArray& name,
              bool& taken, QByteArray& temporary) {
    if (!taken) {
        int error = NameUnnamed(fd, name);
        if (error != EEXIST) return error;
        taken = true; // made meanwhile by someone else: replaced like any other
    }
    int error = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
        temporary = TemporaryName(folder, base);
        error = NameUnnamed(fd, temporary);
    }
    if (error != 0) temporary.clear();
    return error;
}

// Writes bytes to a new file in name's folder and puts it in name's place once whole; old
// holds the file that is there, if any. 0, or the error, with nothing new left behind.
int Replace(const QByteArray& name, const struct stat* old, std::span<const std::uint8_t> bytes,
            bool unnamed) {
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : name.left(slash);
    const QByteArray base = name.mid(slash + 1);
    int error = 0;
    std::optional<TNewFile> file = OpenNewFile(folder, base, unnamed, error);
    if (!file) return error;
    error = WriteAll(file->Fd, bytes);
    if (error == 0 && old) {
        // the owner first, since changing it may clear set-id bits the mode then restores;
        // the owner is kept only where the system allows it, the mode always (and changed
        // only where the new file has another, as it mostly has not)
        bool owner = old->st_uid != ::geteuid() || old->st_gid != ::getegid();
        if (owner && ::fchown(file->Fd, old->st_uid, old->st_gid) != 0) {
        }
        struct stat made {};
        if ((owner || ::fstat(file->Fd, &made) != 0 ||
             (made.st_mode & 07777) != (old->st_mode & 07777)) &&
            ::fchmod(file->Fd, old->st_mode & 07777) != 0)
            error = errno;
    }
    bool taken = old != nullptr;
    QByteArray named = file->Temporary; // what carries the new file, removed on failure
    if (error == 0 && file->Temporary.isEmpty()) {
        error = NameWhole(file->Fd, folder, base, name, taken, file->Temporary);
        if (error == ENOENT) {
            // no /proc to name it through: the bytes go again, under a temporary name
            ::close(file->Fd);
            return Replace(name, old, bytes, false);
        }
        named = file->Temporary.isEmpty() && error == 0 ? name : file->Temporary;
    }
    if (::close(file->Fd) != 0 && error == 0) error = errno;
    if (error == 0 && !file->Temporary.isEmpty() &&
        ::rename(file->Temporary.constData(), name.constData()) != 0)
        error = errno;
    if (error != 0 && !named.isEmpty()) ::unlink(named.constData());
    return error;
}

} // namespace

std::optional<TFileFormat> FileFormatOf(const QString& path) {
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png") return TFileFormat::Png;
    if (suffix == "svg") return TFileFormat::Svg;
    if (suffix == "pdf") return TFileFormat::Pdf;
    return std::nullopt;
}

std::optional<std::string> WriteFileBytes(const QString& path,
                                          std::span<const std::uint8_t> bytes) {
    QByteArray name = QFile::encodeName(path);
    auto failure = [&](int error) {
        return "cannot write '" + path.toStdString() + "': " + std::strerror(error);
    };
    struct stat old {};
    bool exists = ::lstat(name.constData(), &old) == 0;
    if (exists && S_ISLNK(old.st_mode)) {
        // the link stays and its target is replaced; a dangling link is replaced itself
        if (char* target = ::realpath(name.constData(), nullptr)) {
            name = target;
            std::free(target);
            exists = ::stat(name.constData(), &old) == 0;
        }
    }
    int error = 0;
    if (exists && S_ISDIR(old.st_mode))
        error = EISDIR;
    else if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        error = WriteInPlace(name, bytes);
    else if (exists && S_ISREG(old.st_mode))
        // an unnamed file would need a temporary name too before it can be renamed over the
        // old one, so it is made under that name at once: one step fewer in the folder
        error = Replace(name, &old, bytes, false);
    else
        error = Replace(name, nullptr, bytes, true);
    if (error != 0) return failure(error);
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