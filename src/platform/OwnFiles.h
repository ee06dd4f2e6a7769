#pragma once

#include "platform/Shared.h"

#include <QByteArrayView>
#include <QString>

// Files and folders the program writes for itself: downloads, staged copies, copies into the
// photo library. They are made new and never reached through a symbolic link, and a disk that
// is full says so in words a user reads.
namespace platform {

class PosixDisk;

// Where the bytes of new files go: the file system, or in tests a disk that fills up.
class Disk : public Shared<Disk, PosixDisk>
{
public:
    virtual ~Disk() = default;
    // As write(2): the number of bytes written, or -1 with errno set. Called from any thread.
    virtual qint64 write(int fd, const char *data, qint64 size) = 0;
    // The bytes new files in `folder` may still take; -1 when that cannot be told. Any thread.
    virtual qint64 room(const QString &folder) = 0;
    // Makes the empty file `to` share every block of `from`, as the FICLONE ioctl (a copy that
    // copies nothing, on btrfs or XFS): true when done, false with errno set where the file
    // system cannot. This one never can. Any thread.
    virtual bool share(int from, int to);
    // Sets `size` bytes aside for the file `fd` past its end, its size unchanged, as
    // fallocate(2) keeping the size: false with errno set (ENOSPC: they do not fit). A copy
    // written into room set aside skips the file system's reckoning of each page as it comes.
    // This one sets nothing aside. Any thread.
    virtual bool reserve(int fd, qint64 size);
    // As copy_file_range(2): up to `size` bytes from `from`'s offset to `to`'s, both offsets moved
    // on; the number of bytes copied (0 at the end of `from`), or -1 with errno set. It reads a
    // block and hands it to write(), so a disk that fills up fills the same way for a copy. (The
    // kernel's own copy costs more than this on ext4.) Any thread.
    qint64 copy(int from, int to, qint64 size);
};

class PosixDisk final : public Disk
{
public:
    qint64 write(int fd, const char *data, qint64 size) override;
    qint64 room(const QString &folder) override;
    bool share(int from, int to) override;
    bool reserve(int fd, qint64 size) override;
};

inline const QString noSpace = QStringLiteral("There isn't enough space on this device.");

// What making or moving to a name came to.
enum class Named { Done, Taken, Failed };

// True when anything at all holds `path`, a symbolic link too (one that leads nowhere as well).
bool isTaken(const QString &path);

// Makes `path` a folder of the user's own with mode 0700. What stands in its place (a link to
// another folder, a file) is removed first and the folder made anew: nothing is ever done through
// it. False when that cannot be done.
bool makePrivateFolder(const QString &path);

// A file of the program's own, made new (mode 0600) for writing. Used by one thread at a time.
class NewFile
{
public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    // Creates `path`; Taken when something holds the name, a link too.
    Named create(const QString &path);
    // Writes every byte; false when the disk took fewer.
    bool write(QByteArrayView bytes);
    // Copies up to `most` bytes of the open file `from`, from its offset, onto the end; the
    // number copied, 0 at the end of `from`, -1 when either side failed (errorString() says why).
    // The first copy into a file still empty, from the start of a regular file, shares the whole
    // file's blocks where the disk can (and then says it copied all of it), or else sets the
    // file's room aside, so a file that cannot fit fails at once.
    qint64 copyFrom(int from, qint64 most);
    // Copies the rest of the open file `from` onto the end, a megabyte a step; false when either
    // side failed (errorString() says why).
    bool copyAll(int from);
    // Closes the file; false when anything written did not all reach the disk.
    bool finish();
    // Moves the finished file to `path` by a rename that never replaces what holds that name and
    // never copies; Taken when something holds it.
    Named moveTo(const QString &path);
    // Closes the file and deletes it, when this one created it and did not move it.
    void discard();

    const QString &path() const { return m_path; }
    // Why the last step failed.
    const QString &errorString() const { return m_error; }

private:
    bool fail(int code);

    int m_fd = -1;
    bool m_made = false;
    bool m_copying = false;
    QString m_path;
    QString m_error;
};

} // namespace platform
