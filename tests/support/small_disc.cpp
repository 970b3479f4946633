/*
 * Mounts a tmpfs of limited size on a temporary directory and lets a test use up its room and free
 * it again. Fill and Empty work on the same filler file, so a test's own files are left alone.
 * Call Fill when Mounted() is true, as the path otherwise lies on the machine's ordinary file
 * system.
 */
#include "small_disc.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace testing_support {
namespace {

constexpr const char* kFiller = ".filler";

} // namespace

TSmallDisc::TSmallDisc(int kilobytes) {
    if (!FDir.isValid() || ::geteuid() != 0) return;
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    FMounted = ::mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs", 0,
                       options.constData()) == 0;
}

TSmallDisc::~TSmallDisc() {
    // Runs before FDir removes its directory, which must no longer be a mount point by then;
    // MNT_DETACH works even with files still open.
    if (FMounted) ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
}

QString TSmallDisc::Path(const QString& name) const {
    return name.isEmpty() ? FDir.path() : FDir.filePath(name);
}

void TSmallDisc::Fill() {
    int fd = ::open(QFile::encodeName(Path(kFiller)).constData(),
                    O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'x');
    // Halving from 4096 down to 1 takes up the remainder too small for a whole block.
    for (std::size_t size = block.size(); size > 0; size /= 2)
        while (::write(fd, block.data(), size) == ssize_t(size)) {
        }
    ::close(fd);
}

void TSmallDisc::Empty() {
    QFile::remove(Path(kFiller));
}

} // namespace testing_support
