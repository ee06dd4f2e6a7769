#include "PhotoPickerModel.h"

#include "kit/Format.h"
#include "kit/NameKeys.h"
#include "platform/FileChooser.h"
#include "platform/FileNames.h"
#include "platform/FolderReading.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// `folder` when it is a folder one can read, else the home folder.
QString readableFolder(const QUrl &folder)
{
    const QString path = QDir::cleanPath(folder.toLocalFile());
    return folder.isLocalFile() && platform::fileNames::isListableFolder(path) ? path : QDir::homePath();
}

// Which file names, in any case, the patterns of a filter let through, as QDir::match would
// take each pattern: "*.jpg" is checked as a suffix, any other pattern is compiled once per
// filter. One thread at a time.
class NameFilter
{
public:
    explicit NameFilter(const QStringList &patterns)
    {
        for (const QString &listed : patterns) {
            for (const QString &part : listed.split(u';', Qt::SkipEmptyParts)) {
                const QString pattern = part.trimmed();
                const QStringView rest = QStringView(pattern).mid(1);
                const bool plainSuffix = pattern.startsWith(u'*')
                    && std::none_of(rest.begin(), rest.end(), [](QChar c) {
                                             return c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'\\';
                                         });
                if (plainSuffix)
                    m_suffixes << rest.toString();
                else if (!pattern.isEmpty())
                    m_wildcards << QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
            }
        }
    }

    bool passes(const QString &name) const
    {
        return std::any_of(m_suffixes.cbegin(), m_suffixes.cend(),
                           [&name](const QString &suffix) { return name.endsWith(suffix, Qt::CaseInsensitive); })
            || std::any_of(m_wildcards.cbegin(), m_wildcards.cend(),
                           [&name](const QRegularExpression &wildcard) { return wildcard.match(name).hasMatch(); });
    }

private:
    QStringList m_suffixes;
    QList<QRegularExpression> m_wildcards;
};

} // namespace

PhotoPickerModel::PhotoPickerModel(QObject *parent) : QAbstractListModel(parent), m_folder(QDir::homePath())
{
    platform::FileChooser &chooser = platform::FileChooser::shared();
    connect(&chooser, &platform::FileChooser::picked, this, [this](QObject *tag, const QList<QUrl> &files) {
        if (tag != this)
            return;
        m_asking = false;
        emit picked(files);
    });
    connect(&chooser, &platform::FileChooser::dismissed, this, [this](QObject *tag) {
        if (tag == this)
            m_asking = false;
    });
    connect(&chooser, &platform::FileChooser::absent, this, [this](QObject *tag) {
        if (tag != this)
            return;
        m_asking = false;
        emit ownWanted();
    });
}

void PhotoPickerModel::open(const QString &title, const QUrl &folder)
{
    if (m_asking)
        return;
    m_asking = true;
    show(readableFolder(folder));
    platform::FileChooser::shared().open({title, m_multiple, m_nameFilters, QUrl::fromLocalFile(m_folder)}, this);
}

void PhotoPickerModel::setFolder(const QUrl &folder)
{
    const QString chosen = readableFolder(folder);
    if (chosen != m_folder)
        show(chosen);
}

void PhotoPickerModel::show(const QString &folder)
{
    m_folder = folder;
    list();
    emit folderChanged();
}

QString PhotoPickerModel::folderName() const
{
    const QString name = platform::fileNames::readable(QFileInfo(m_folder).fileName());
    return name.isEmpty() ? m_folder : name;
}

QString PhotoPickerModel::location() const
{
    const QString home = QDir::homePath();
    const QString shown = platform::fileNames::readable(m_folder);
    if (shown == home)
        return QStringLiteral("~");
    if (shown.startsWith(home + u'/'))
        return u'~' + shown.mid(home.size());
    return shown;
}

bool PhotoPickerModel::canGoUp() const
{
    return !QDir(m_folder).isRoot();
}

void PhotoPickerModel::setNameFilters(const QStringList &filters)
{
    if (filters == m_nameFilters)
        return;
    m_nameFilters = filters;
    m_patterns = patternsOf(filters);
    emit nameFiltersChanged();
}

void PhotoPickerModel::setMultiple(bool multiple)
{
    if (multiple == m_multiple)
        return;
    m_multiple = multiple;
    emit multipleChanged();
}

QString PhotoPickerModel::addText() const
{
    return m_marked.isEmpty() ? QStringLiteral("Add") : QStringLiteral("Add %1").arg(m_marked.size());
}

QString PhotoPickerModel::emptyText() const
{
    return m_entries.isEmpty() && !m_listing ? QStringLiteral("No photos in this folder.") : QString();
}

int PhotoPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PhotoPickerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries[index.row()];
    switch (role) {
    case NameRole:
        return platform::fileNames::readable(entry.name);
    case IsFolderRole:
        return entry.folder;
    case DetailRole:
        return entry.folder ? QString() : fileSize(entry.size);
    case SymbolRole:
        return entry.folder ? QStringLiteral("folder") : QStringLiteral("photo");
    case MarkedRole:
        return m_marked.contains(entry.path);
    default:
        return {};
    }
}

QHash<int, QByteArray> PhotoPickerModel::roleNames() const
{
    return {{NameRole, "name"},
            {IsFolderRole, "isFolder"},
            {DetailRole, "detail"},
            {SymbolRole, "symbol"},
            {MarkedRole, "marked"}};
}

void PhotoPickerModel::activate(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    const Entry entry = m_entries[row];
    if (entry.folder) {
        setFolder(QUrl::fromLocalFile(entry.path));
        return;
    }
    if (!m_multiple) {
        emit picked({QUrl::fromLocalFile(entry.path)});
        return;
    }
    const QString path = entry.path;
    if (!m_marked.removeOne(path))
        m_marked.append(path);
    emit dataChanged(index(row), index(row), {MarkedRole});
    emit markedChanged();
}

void PhotoPickerModel::up()
{
    if (!canGoUp())
        return;
    // By the path alone: a folder whose name is not UTF-8 is not looked for by its decoded name.
    setFolder(QUrl::fromLocalFile(QDir::cleanPath(m_folder + QStringLiteral("/.."))));
}

void PhotoPickerModel::addMarked()
{
    QList<QUrl> files;
    for (const QString &path : std::as_const(m_marked))
        files << QUrl::fromLocalFile(path);
    if (!files.isEmpty())
        emit picked(files);
}

QStringList PhotoPickerModel::patternsOf(const QStringList &filters)
{
    static const QRegularExpression inBrackets(QStringLiteral("\\(([^)]*)\\)"));
    QStringList patterns;
    for (const QString &filter : filters) {
        const QRegularExpressionMatch match = inBrackets.match(filter);
        const QString listed = match.hasMatch() ? match.captured(1) : filter;
        for (const QString &pattern : listed.split(u' ', Qt::SkipEmptyParts))
            patterns << pattern.toLower();
    }
    return patterns;
}

void PhotoPickerModel::list()
{
    const quint64 generation = ++m_generation;
    beginResetModel();
    m_marked.clear();
    QList<Entry> shown = std::exchange(m_entries, {});
    m_listing = true;
    endResetModel();
    // A long listing's names and paths are as many blocks to free: that is done on the pool.
    if (shown.size() >= 4096)
        QThreadPool::globalInstance()->start([gone = std::move(shown)] { Q_UNUSED(gone); });
    emit markedChanged();
    emit listingChanged();
    QThreadPool::globalInstance()->start(
        [self = QPointer<PhotoPickerModel>(this), generation, folder = m_folder, patterns = m_patterns] {
            auto entries = std::make_shared<QList<Entry>>(entriesOf(folder, patterns));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, generation, entries] {
                    if (self && self->m_generation == generation)
                        self->listed(std::move(*entries));
                },
                Qt::QueuedConnection);
        });
}

void PhotoPickerModel::listed(QList<Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_listing = false;
    endResetModel();
    emit listingChanged();
}

namespace {

// An entry of a listing as it is sorted: its name's head inline, and where its entry and key are
// (its part and its place there). 24 bytes, moved as they are.
struct Ranked
{
    NameKeys::Head head;
    quint32 part = 0;
    quint16 index = 0; // below a part's size
    bool folder = false;
};
static_assert(sizeof(Ranked) == 24);

// Runs `work(n)` for every n below `count`, side by side on the pool when there are several (the
// calling thread takes its share, so a pool that is busy only makes it slower).
template<class Work>
void sideBySide(size_t count, const Work &work)
{
    if (count == 1)
        work(size_t(0));
    if (count <= 1)
        return;
    std::vector<size_t> indices(count);
    std::iota(indices.begin(), indices.end(), size_t(0));
    QtConcurrent::blockingMap(indices, [&work](size_t n) { work(n); });
}

// Merges the runs of `from` (each `runs[n]` a range of it, in order) into one, in `from` or `to`
// (the one it returns): pairwise, the pairs side by side, each round from one buffer into the
// other, so the whole merge needs no more than the two. Of two entries alike the earlier run's
// comes first, so runs of consecutive parts of a listing, each sorted stably, come to the order
// one stable sort of the whole listing gives.
template<class Less>
std::vector<Ranked> &merged(std::vector<Ranked> &from, std::vector<Ranked> &to,
                            std::vector<std::pair<size_t, size_t>> runs, const Less &less)
{
    std::vector<Ranked> *source = &from;
    std::vector<Ranked> *target = &to;
    while (runs.size() > 1) {
        std::vector<std::pair<size_t, size_t>> next(runs.size() / 2 + runs.size() % 2);
        size_t at = 0;
        for (size_t n = 0; n < next.size(); ++n) {
            const size_t size = (runs[2 * n].second - runs[2 * n].first)
                + (2 * n + 1 < runs.size() ? runs[2 * n + 1].second - runs[2 * n + 1].first : 0);
            next[n] = {at, at + size};
            at += size;
        }
        sideBySide(next.size(), [&](size_t n) {
            const auto begin = [](std::vector<Ranked> *buffer, size_t offset) {
                return buffer->begin() + qsizetype(offset);
            };
            const auto [firstFrom, firstTo] = runs[2 * n];
            if (2 * n + 1 == runs.size()) {
                std::copy(begin(source, firstFrom), begin(source, firstTo), begin(target, next[n].first));
                return;
            }
            const auto [secondFrom, secondTo] = runs[2 * n + 1];
            std::merge(begin(source, firstFrom), begin(source, firstTo), begin(source, secondFrom),
                       begin(source, secondTo), begin(target, next[n].first), less);
        });
        runs = std::move(next);
        std::swap(source, target);
    }
    return *source; // the first run starts at the start
}

} // namespace

auto PhotoPickerModel::entriesOf(const QString &folder, const QStringList &patterns) -> QList<Entry>
{
    const QLocale locale;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    const platform::FolderReading reading(folder);
    using Listed = platform::FolderReading::Listed;
    using Kind = platform::FolderEntry::Kind;
    // A long folder is read in parts of consecutive names side by side on the pool: the looks at
    // its entries (as many as the file system's own listing takes) and the names' keys (far more
    // than comparing two) are most of its time. Each part looks at its entries, keys them with a
    // collator and a filter of its own (neither is to be used by two threads at once) and sorts
    // them; the parts are then merged, which gives the order one sort of the whole gives.
    constexpr qsizetype partSize = 4096;
    static_assert(partSize <= std::numeric_limits<quint16>::max() + 1, "a place in a part is 16 bits");
    const size_t parts = reading.partsOf(partSize);
    std::vector<std::vector<Entry>> found(parts);
    std::vector<std::unique_ptr<NameKeys>> keys(parts);
    // Folders first, then files, each by name.
    const auto less = [&keys](const Ranked &a, const Ranked &b) {
        if (a.folder != b.folder)
            return a.folder;
        if (a.head != b.head)
            return a.head < b.head;
        return NameKeys::compare(*keys[a.part], a.index, *keys[b.part], b.index) < 0;
    };
    // Each part sorts its entries into its own range of one buffer (the folder's entries as an
    // upper bound); the runs are merged from there.
    std::vector<Ranked> sorted(size_t(reading.count()));
    std::vector<std::pair<size_t, size_t>> runs(parts);
    reading.inParts(partSize, [&](size_t part, qsizetype from, qsizetype to) {
        auto &partKeys = *(keys[part] = std::make_unique<NameKeys>(locale));
        const NameFilter filter(patterns);
        // Patterns match in any case: a camera's IMG_0001.JPG is a photo too.
        const auto passes = [&filter, &patterns](const QString &name) {
            return patterns.isEmpty() || filter.passes(name);
        };
        std::vector<Entry> &partFound = found[part];
        partFound.reserve(size_t(to - from));
        // A file the patterns refuse is not looked at; an entry the listing cannot tell is, and
        // is checked once it is known to be a file.
        reading.look(
            from, to,
            [&passes](const QString &name, Listed listed) {
                return !name.startsWith(u'.') && listed != Listed::Other && (listed != Listed::File || passes(name));
            },
            [&](platform::FolderEntry &&each) {
                const bool isFolder = each.kind == Kind::Folder;
                if (!each.readable || (!isFolder && (each.kind != Kind::File || !passes(each.name))))
                    return;
                partKeys.add(each.name);
                Entry &entry = partFound.emplace_back();
                entry.path = prefix + each.name;
                entry.name = std::move(each.name);
                entry.size = isFolder ? 0 : each.size;
                entry.folder = isFolder;
            });
        const auto run = sorted.begin() + from;
        for (size_t n = 0; n < partFound.size(); ++n)
            run[qsizetype(n)] = {partKeys.head(qsizetype(n)), quint32(part), quint16(n), partFound[n].folder};
        std::stable_sort(run, run + qsizetype(partFound.size()), less);
        runs[part] = {size_t(from), size_t(from) + partFound.size()};
    });
    std::vector<Ranked> spare(parts > 1 ? sorted.size() : 0);
    const std::vector<Ranked> &order = merged(sorted, spare, std::move(runs), less);
    const size_t total = std::accumulate(found.begin(), found.end(), size_t(0),
                                         [](size_t sum, const std::vector<Entry> &part) { return sum + part.size(); });
    QList<Entry> entries;
    entries.reserve(qsizetype(total));
    for (size_t n = 0; n < total; ++n)
        entries.append(std::move(found[order[n].part][order[n].index]));
    return entries;
}
