#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace platform {

// One entry of a folder, as it was when it was looked at.
struct FolderEntry
{
    enum class Kind : quint8 { File, Folder, Other };

    // As fileNames::fromBytes() reads it: a name that is not UTF-8 keeps its bytes, so the
    // entry opens and goes by it (fileNames::toBytes()); fileNames::readable() shows it.
    QString name;
    // The last modification in ms since the epoch; the distant past when it cannot be read (a
    // link that leads nowhere).
    qint64 modified = std::numeric_limits<qint64>::min();
    qint64 size = 0;
    // What the entry is or leads to: a link counts as what it leads to, one that leads nowhere
    // (or round in a loop) as Other.
    Kind kind = Kind::Other;
    // The program may read it (a folder: list it).
    bool readable = false;
};

// A folder read as cheaply as the file system allows, in two steps: every name at once, in the
// folder's own order, then each entry the caller wants looked at once (one statx), so a name that
// is not wanted costs no look. A thousand entries cost a few hundred microseconds: use it off the
// main thread. It is made on one thread; once made, several threads may look at its entries at
// once (each its own range), as a long folder's looks are shared out.
class FolderReading
{
public:
    // What the folder's own listing says of an entry before it is looked at. Unknown: a link,
    // or a file system that does not say.
    enum class Listed : quint8 { File, Folder, Other, Unknown };

    // Reads the names of `folder`'s entries ("." and ".." left out).
    explicit FolderReading(const QString &folder);
    ~FolderReading();
    FolderReading(const FolderReading &) = delete;
    FolderReading &operator=(const FolderReading &) = delete;

    // False when the folder could not be opened or read (then there are no names).
    bool opened() const { return m_folder >= 0; }
    qsizetype count() const { return qsizetype(m_listed.size()); }

    // Looks at each entry `wanted(name, listed)` takes, in the folder's order, and hands it to
    // `found` as it goes, so a caller keeps only what it needs of each. An entry gone since its
    // name was read is left out.
    template<class Wanted, class Found>
    void look(Wanted wanted, Found found) const
    {
        look(0, count(), std::move(wanted), std::move(found));
    }

    // The same for the entries from `from` up to `to` (as the folder's order counts them).
    template<class Wanted, class Found>
    void look(qsizetype from, qsizetype to, Wanted wanted, Found found) const
    {
        to = std::min(to, count());
        for (qsizetype n = std::max<qsizetype>(from, 0); n < to; ++n) {
            const auto &[offset, listed] = m_listed[size_t(n)];
            const char *name = m_names.constData() + offset;
            FolderEntry entry;
            entry.name = decodedName(name);
            if (wanted(std::as_const(entry.name), listed) && lookAt(name, entry))
                found(std::move(entry));
        }
    }

    // Shares the looks out: `part(n, from, to)` once for each part of `partSize` consecutive
    // entries (the last one may be shorter), side by side on the thread pool, the calling thread
    // taking its share, and returns once every part is done. Each part looks at its range with
    // look(from, to, ...). A long folder's looks cost as much as its listing; shared out, a
    // listing of 100,000 entries takes a fraction of one pass.
    void inParts(qsizetype partSize, const std::function<void(size_t n, qsizetype from, qsizetype to)> &part) const;
    // How many parts of `partSize` inParts() makes.
    size_t partsOf(qsizetype partSize) const { return size_t((count() + partSize - 1) / partSize); }

    // The same, kept whole.
    template<class Wanted>
    std::vector<FolderEntry> entries(Wanted wanted) const
    {
        std::vector<FolderEntry> found;
        look(wanted, [&found](FolderEntry &&entry) { found.push_back(std::move(entry)); });
        return found;
    }

private:
    static QString decodedName(const char *name);
    // Fills what `entry` is; false when nothing holds its name any more.
    bool lookAt(const char *name, FolderEntry &entry) const;

    int m_folder = -1;
    QByteArray m_names; // each name followed by its NUL
    std::vector<std::pair<quint32, Listed>> m_listed; // where each name starts in m_names
    // Whose the program is, for who may read what.
    unsigned m_user = 0;
    std::vector<unsigned> m_groups;
};

} // namespace platform
