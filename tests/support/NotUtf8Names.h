#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// A folder and a file in it whose names are not UTF-8 ("\xfe album/\xff <file>", the file holding
// "pixels"), made in `dir` by their bytes and removed by them (Qt's own removal cannot name them).
struct NotUtf8Names
{
    QByteArray folder;
    QByteArray file;

    NotUtf8Names(const QTemporaryDir &dir, const QByteArray &fileName)
        : folder(QFile::encodeName(dir.path()) + QByteArrayLiteral("/\xfe album")),
          file(folder + QByteArrayLiteral("/\xff ") + fileName)
    {
    }
    NotUtf8Names(const NotUtf8Names &) = delete;
    NotUtf8Names &operator=(const NotUtf8Names &) = delete;
    ~NotUtf8Names()
    {
        ::unlink(file.constData());
        ::rmdir(folder.constData());
    }

    // False when either could not be made.
    bool make() const
    {
        if (::mkdir(folder.constData(), 0700) != 0)
            return false;
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, "pixels", 6) == 6;
        return ::close(fd) == 0 && written;
    }
};

} // namespace testsupport
