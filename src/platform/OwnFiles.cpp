/*
 * Makes files and folders under names that nothing else holds, fills them, and moves or deletes
 * them. A NewFile goes through create(), then write() or copyFrom(), then finish() or moveTo(),
 * with discard() to take a partial file back. Its bytes pass through Disk::shared(). A failure
 * travels as errno until fail() turns it into text, and that text stays until the next create(),
 * so a failed write makes finish() fail too.
 */
#include "OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace platform {
namespace {

QString reasonOf(int code)
{
    // A short write ends on one of these, or on a write that takes nothing.
    if (code == ENOSPC || code == EDQUOT)
        return noSpace;
    return qt_error_string(code);
}

int openFolder(const QByteArray &path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

bool Disk::share(int, int)
{
    errno = EOPNOTSUPP;
    return false;
}

bool Disk::reserve(int, qint64)
{
    return true;
}

qint64 Disk::copy(int from, int to, qint64 size)
{
    constexpr qint64 block = 1 << 20;
    // At most one block of 1 MiB a call: asked for 3 MiB, it copies up to 1 MiB and the caller
    // asks again. A negative size becomes 0.
    const size_t length = size_t(std::clamp<qint64>(size, 0, block));
    const auto bytes = std::make_unique_for_overwrite<char[]>(length);
    ssize_t got = 0;
    do
        got = ::read(from, bytes.get(), length);
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return got;
    // The source's offset has already moved past this block, so a short or interrupted write is
    // carried on here; returning early would lose the rest.
    for (qint64 written = 0; written < got;) {
        const qint64 put = write(to, bytes.get() + written, got - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put == 0)
            errno = ENOSPC;
        if (put <= 0)
            return -1;
        written += put;
    }
    return got;
}

qint64 PosixDisk::write(int fd, const char *data, qint64 size)
{
    return ::write(fd, data, size_t(size));
}

bool PosixDisk::share(int from, int to)
{
    // The ioctl is made on the new file and takes the source as its argument.
    return ::ioctl(to, FICLONE, from) == 0;
}

bool PosixDisk::reserve(int fd, qint64 size)
{
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0;
}

// Free blocks are counted in units of f_frsize: 1000 blocks of 4096 bytes give 4096000.
qint64 PosixDisk::room(const QString &folder)
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    // What an unprivileged user may take, not the blocks kept for the system.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

bool isTaken(const QString &path)
{
    struct stat info;
    // Only ENOENT shows the name to be free: a path that may not be searched (EACCES) counts as
    // taken.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT;
}

bool makePrivateFolder(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray native = QFile::encodeName(path);
    int fd = openFolder(native);
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR))
        ::unlink(native.constData()); // a link or a file in the folder's place
    // This also makes a folder that was simply not there. It is opened again without following
    // links, so fchmod() below acts on a real folder and not on a link's target.
    if (fd < 0 && ::mkdir(native.constData(), 0700) == 0)
        fd = openFolder(native);
    if (fd < 0)
        return false;
    // A folder that was already there may have a wider mode, so this is done for it too.
    const bool made = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return made;
}

// Only closes: a file neither moved nor discarded stays on disk under its name.
NewFile::~NewFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Named NewFile::create(const QString &path)
{
    m_path = path;
    m_made = false;
    m_copying = false;
    m_error.clear();
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd >= 0) {
        // Set only for a file that O_EXCL made here, so discard() never deletes one that held the
        // name before.
        m_made = true;
        return Named::Done;
    }
    // Kept first, since making the text may change errno.
    const int code = errno;
    fail(code);
    // O_NOFOLLOW with O_EXCL answers EEXIST for a link as well.
    return code == EEXIST ? Named::Taken : Named::Failed;
}

bool NewFile::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return fail(EBADF);
    while (!bytes.isEmpty()) {
        const qint64 written = Disk::shared().write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(errno);
        if (written == 0)
            return fail(ENOSPC);
        // The disk may take part of the bytes: with 4 of 10 written, the next turn offers the last
        // 6.
        bytes = bytes.sliced(written);
    }
    return true;
}

qint64 NewFile::copyFrom(int from, qint64 most)
{
    if (m_fd < 0) {
        fail(EBADF);
        return -1;
    }
    // Tried once for each create(), and only with the source at its start and the copy empty,
    // since share() takes the whole file whatever `most` says.
    if (!std::exchange(m_copying, true)) {
        struct stat source, copy;
        if (::fstat(from, &source) == 0 && S_ISREG(source.st_mode) && source.st_size > 0
            && ::lseek(from, 0, SEEK_CUR) == 0 && ::fstat(m_fd, &copy) == 0 && copy.st_size == 0) {
            Disk &disk = Disk::shared();
            // Sharing moves neither offset. Both are set to the end, so the next copyFrom() finds
            // nothing left to read and a later write() appends.
            if (disk.share(from, m_fd)) {
                ::lseek(m_fd, 0, SEEK_END);
                ::lseek(from, 0, SEEK_END);
                return source.st_size;
            }
            // A file system that sets nothing aside copies as it would have; one that has no room
            // says so before anything is written.
            if (!disk.reserve(m_fd, source.st_size) && (errno == ENOSPC || errno == EDQUOT)) {
                fail(errno);
                return -1;
            }
        }
    }
    for (;;) {
        const qint64 copied = Disk::shared().copy(from, m_fd, most);
        if (copied >= 0)
            return copied;
        if (errno != EINTR) {
            fail(errno);
            return -1;
        }
    }
}

bool NewFile::copyAll(int from)
{
    constexpr qint64 step = 1 << 20;
    // A file of 2.5 MiB comes as 1, 1 and 0.5 MiB and then 0, or when shared as 2.5 MiB and then
    // 0.
    for (;;) {
        const qint64 copied = copyFrom(from, step);
        if (copied <= 0)
            return copied == 0;
    }
}

bool NewFile::finish()
{
    // Some file systems tell only when the file is closed that its bytes found no room.
    if (m_fd >= 0 && ::close(std::exchange(m_fd, -1)) != 0)
        fail(errno);
    return m_error.isEmpty();
}

Named NewFile::moveTo(const QString &path)
{
    if (!finish())
        return Named::Failed;
    // The kernel tests the name and renames in one step, so nothing can take the name in between.
    // A path on another file system fails here.
    if (::renameat2(AT_FDCWD, QFile::encodeName(m_path).constData(), AT_FDCWD, QFile::encodeName(path).constData(),
                    RENAME_NOREPLACE)
        == 0) {
        m_path = path;
        m_made = false; // no longer a partial file to take back
        return Named::Done;
    }
    const int code = errno;
    fail(code);
    return code == EEXIST ? Named::Taken : Named::Failed;
}

void NewFile::discard()
{
    // Closing leaves m_fd at -1 and the exchange leaves m_made false, so a second call does
    // nothing.
    finish();
    if (std::exchange(m_made, false))
        ::unlink(QFile::encodeName(m_path).constData());
}

// Returns false so that bool methods can record the reason and fail in one statement.
bool NewFile::fail(int code)
{
    m_error = reasonOf(code);
    return false;
}

} // namespace platform
