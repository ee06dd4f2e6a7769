#include "ShareCopy.h"

#include "platform/OwnFiles.h"
#include "upload/SafeName.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace share {

namespace {

// The extension as a file name's last dot gives it; a leading dot starts no extension.
QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QString lastPart(const QString &name)
{
    return name.mid(name.lastIndexOf(u'/') + 1);
}

// Reads the regular file at `path` into `copy`, a block at a time; false on any failure.
bool copyBytes(const QString &path, platform::NewFile &copy)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    QByteArray block(1 << 20, Qt::Uninitialized);
    while (ok) {
        const ssize_t got = ::read(fd, block.data(), size_t(block.size()));
        if (got == 0)
            break;
        ok = got > 0 && copy.write(QByteArrayView(block.constData(), got));
    }
    ::close(fd);
    return ok;
}

} // namespace

QString chosenName(const QString &provided, const std::optional<QString> &suggested)
{
    QString name = lastPart(provided);
    const QString suggestion = suggested ? lastPart(*suggested) : QString();
    if (!suggestion.isEmpty() && suggestion != u"." && suggestion != u"..") {
        const QString extension = extensionOf(provided);
        name = !extensionOf(suggestion).isEmpty() || extension.isEmpty() ? suggestion : suggestion + u'.' + extension;
    }
    return toss::safeName(name);
}

QString candidate(const QString &name, const QString &providedExtension, int n)
{
    return withoutExtension(name) + u' ' + QString::number(n) + u'.' + providedExtension;
}

std::optional<QString> copyInto(const QString &folder, const ProvidedFile &file, const QString &name)
{
    const QString extension = extensionOf(file.name);
    platform::NewFile copy;
    QString target = name;
    for (int n = 2;; ++n) {
        const platform::Named made = copy.create(folder + u'/' + target);
        if (made == platform::Named::Done)
            break;
        if (made == platform::Named::Failed)
            return std::nullopt;
        target = candidate(name, extension, n);
    }
    const bool copied = file.path.isEmpty() ? copy.write(file.bytes) : copyBytes(file.path, copy);
    if (!copied || !copy.finish()) {
        copy.discard();
        return std::nullopt;
    }
    return copy.path();
}

} // namespace share
