#include "ShareCopy.h"

#include "platform/FileNames.h"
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

// The source of a copy: a regular file opened for reading, or bytes in memory.
class Source
{
public:
    explicit Source(const ProvidedFile &file) : m_bytes(file.bytes)
    {
        if (file.path.isEmpty()) {
            m_size = m_bytes.size();
            return;
        }
        m_fd = ::open(platform::fileNames::toBytes(file.path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat status
        {};
        if (m_fd >= 0 && ::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode))
            m_size = status.st_size;
    }
    ~Source()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    // The bytes it holds; -1 when it cannot be read.
    qint64 size() const { return m_size; }

    // Writes it into `copy`, a block at a time, looking at `stop` between blocks. A file is
    // copied by the disk, which shares its blocks where the file system can.
    Copy::Outcome writeTo(platform::NewFile &copy, const std::atomic<bool> &stop) const
    {
        if (m_fd < 0)
            return written(copy, copy.write(m_bytes));
        constexpr qint64 block = 1 << 20;
        for (;;) {
            if (stop.load())
                return Copy::Outcome::Stopped;
            const qint64 got = copy.copyFrom(m_fd, block);
            if (got == 0)
                return Copy::Outcome::Done;
            if (got < 0)
                return written(copy, false);
        }
    }

private:
    static Copy::Outcome written(const platform::NewFile &copy, bool ok)
    {
        if (ok)
            return Copy::Outcome::Done;
        return copy.errorString() == platform::noSpace ? Copy::Outcome::NoSpace : Copy::Outcome::Failed;
    }

    QByteArray m_bytes;
    int m_fd = -1;
    qint64 m_size = -1;
};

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

Copy copyInto(const QString &folder, const ProvidedFile &file, const QString &name, const std::atomic<bool> &stop)
{
    const Source source(file);
    if (source.size() < 0)
        return {};
    // Checked first, so what cannot fit never takes the disk's last bytes.
    const qint64 room = platform::Disk::shared().room(folder);
    if (room >= 0 && source.size() > room)
        return {Copy::Outcome::NoSpace, {}};
    const QString extension = extensionOf(file.name);
    platform::NewFile copy;
    QString target = name;
    for (int n = 2;; ++n) {
        const platform::Named made = copy.create(folder + u'/' + target);
        if (made == platform::Named::Done)
            break;
        if (made == platform::Named::Failed)
            return {copy.errorString() == platform::noSpace ? Copy::Outcome::NoSpace : Copy::Outcome::Failed, {}};
        target = candidate(name, extension, n);
    }
    Copy::Outcome outcome = source.writeTo(copy, stop);
    if (outcome == Copy::Outcome::Done && !copy.finish())
        outcome = copy.errorString() == platform::noSpace ? Copy::Outcome::NoSpace : Copy::Outcome::Failed;
    if (outcome != Copy::Outcome::Done) {
        copy.discard();
        return {outcome, {}};
    }
    return {outcome, copy.path()};
}

} // namespace share
