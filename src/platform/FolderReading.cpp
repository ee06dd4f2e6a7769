#include "FolderReading.h"

#include "FileNames.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <numeric>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FolderReading::FolderReading(const QString &folder)
{
    const QByteArray path = fileNames::toBytes(folder);
    m_folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return;
    // The listing reads through a descriptor of its own, so the folder's stays open for the looks.
    const int listingFd = ::fcntl(m_folder, F_DUPFD_CLOEXEC, 0);
    DIR *listing = listingFd < 0 ? nullptr : ::fdopendir(listingFd);
    if (!listing) {
        if (listingFd >= 0)
            ::close(listingFd);
        ::close(std::exchange(m_folder, -1));
        return;
    }
    bool readWhole = true;
    for (;;) {
        errno = 0;
        const dirent *each = ::readdir(listing);
        if (!each) {
            readWhole = errno == 0;
            break;
        }
        const char *name = each->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if (m_names.size() > std::numeric_limits<quint32>::max() - 256) {
            readWhole = false; // past what the offsets hold: hundreds of millions of names
            break;
        }
        const Listed listed = each->d_type == DT_REG ? Listed::File
            : each->d_type == DT_DIR                 ? Listed::Folder
            : each->d_type == DT_LNK || each->d_type == DT_UNKNOWN ? Listed::Unknown
                                                                   : Listed::Other;
        m_listed.emplace_back(quint32(m_names.size()), listed);
        m_names.append(name, qsizetype(std::strlen(name)) + 1);
    }
    ::closedir(listing);
    if (!readWhole) {
        // A folder that fails half-way is not shown half: as one that cannot be read.
        m_names.clear();
        m_listed.clear();
        ::close(std::exchange(m_folder, -1));
        return;
    }
    m_user = ::geteuid();
    m_groups.push_back(::getegid());
    const int more = ::getgroups(0, nullptr);
    if (more > 0) {
        std::vector<gid_t> groups(size_t(more), 0);
        const int got = ::getgroups(more, groups.data());
        m_groups.insert(m_groups.end(), groups.begin(), groups.begin() + std::max(got, 0));
    }
}

FolderReading::~FolderReading()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

void FolderReading::inParts(qsizetype partSize,
                            const std::function<void(size_t n, qsizetype from, qsizetype to)> &part) const
{
    const size_t parts = partsOf(partSize);
    const auto run = [&](size_t n) {
        const qsizetype from = qsizetype(n) * partSize;
        part(n, from, std::min(from + partSize, count()));
    };
    if (parts <= 1) {
        if (parts == 1)
            run(0);
        return;
    }
    std::vector<size_t> numbers(parts);
    std::iota(numbers.begin(), numbers.end(), size_t(0));
    QtConcurrent::blockingMap(numbers, run);
}

QString FolderReading::decodedName(const char *name)
{
    return fileNames::fromBytes(name);
}

bool FolderReading::lookAt(const char *name, FolderEntry &entry) const
{
    struct statx seen {};
    constexpr unsigned wanted = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_MTIME | STATX_SIZE;
    if (::statx(m_folder, name, AT_NO_AUTOMOUNT, wanted, &seen) != 0) {
        // A link that leads nowhere is still there; an entry removed since the listing is not.
        struct stat link {};
        return ::fstatat(m_folder, name, &link, AT_SYMLINK_NOFOLLOW) == 0;
    }
    const mode_t mode = seen.stx_mode;
    entry.kind = S_ISREG(mode) ? FolderEntry::Kind::File
        : S_ISDIR(mode)        ? FolderEntry::Kind::Folder
                               : FolderEntry::Kind::Other;
    entry.size = qint64(seen.stx_size);
    if (seen.stx_mask & STATX_MTIME)
        entry.modified = qint64(seen.stx_mtime.tv_sec) * 1000 + seen.stx_mtime.tv_nsec / 1000000;
    // The mode answers for nearly every entry; what it refuses may still be granted (an access
    // list, the administrator), which only the kernel can tell.
    const mode_t bit = m_user == 0 || seen.stx_uid == m_user ? S_IRUSR
        : std::find(m_groups.begin(), m_groups.end(), seen.stx_gid) != m_groups.end() ? S_IRGRP
                                                                                       : S_IROTH;
    entry.readable = (mode & bit) != 0 || ::faccessat(m_folder, name, R_OK, AT_EACCESS) == 0;
    return true;
}

} // namespace platform
