#include "PhotoPickerModel.h"

#include "kit/Format.h"
#include "platform/FileChooser.h"
#include "platform/FolderReading.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// `folder` when it is a folder one can read, else the home folder.
QString readableFolder(const QUrl &folder)
{
    const QString path = QDir::cleanPath(folder.toLocalFile());
    const QFileInfo info(path);
    return folder.isLocalFile() && info.isDir() && info.isReadable() ? path : QDir::homePath();
}

// Which file names, in any case, the patterns of a filter let through, as QDir::match would
// take each pattern: "*.jpg" is checked as a suffix, any other pattern is compiled once.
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
    const QString name = QFileInfo(m_folder).fileName();
    return name.isEmpty() ? m_folder : name;
}

QString PhotoPickerModel::location() const
{
    const QString home = QDir::homePath();
    if (m_folder == home)
        return QStringLiteral("~");
    if (m_folder.startsWith(home + u'/'))
        return u'~' + m_folder.mid(home.size());
    return m_folder;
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
        return entry.name;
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
    QDir folder(m_folder);
    folder.cdUp();
    setFolder(QUrl::fromLocalFile(folder.absolutePath()));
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
    m_entries.clear();
    m_listing = true;
    endResetModel();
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

// Names are compared as the collator of the locale compares them, numbers by their value, in any case.
QCollator collatorFor(const QLocale &locale)
{
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

struct Sorted
{
    std::optional<QCollatorSortKey> key;
    QString folded;
    PhotoPickerModel::Entry entry;
};

// Gives every name its sort key. A key costs far more than comparing two of them (most of a
// long listing's time went to them), so a long listing's keys are made in parts side by side on
// the pool, each part by a collator of its own for `collator`'s locale (one collator is not to
// be used by two threads at once); the keys, and so the order, are the same.
void keyInParts(std::vector<Sorted> &sorted, const QCollator &collator)
{
    constexpr size_t partSize = 4096;
    const size_t parts = (sorted.size() + partSize - 1) / partSize;
    const auto keyPart = [&sorted](const QCollator &by, size_t part) {
        const size_t end = std::min(sorted.size(), (part + 1) * partSize);
        for (size_t n = part * partSize; n < end; ++n)
            sorted[n].key = by.sortKey(sorted[n].entry.name);
    };
    if (parts <= 1) {
        keyPart(collator, 0);
        return;
    }
    std::vector<size_t> indices(parts);
    std::iota(indices.begin(), indices.end(), size_t(0));
    const QLocale locale = collator.locale();
    QtConcurrent::blockingMap(indices, [&keyPart, &locale](size_t part) {
        keyPart(collatorFor(locale), part);
    });
}

} // namespace

auto PhotoPickerModel::entriesOf(const QString &folder, const QStringList &patterns) -> QList<Entry>
{
    const QCollator collator = collatorFor(QLocale());
    // Each name's sort key is made once. The C locale has no collation of its own: its collator
    // compares the names' case folded, so there the folded names are the keys.
    const bool byKeys = collator.locale().language() != QLocale::C;
    const NameFilter filter(patterns);
    std::vector<Sorted> folders;
    std::vector<Sorted> files;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    const platform::FolderReading reading(folder);
    files.reserve(size_t(reading.count()));
    using Listed = platform::FolderReading::Listed;
    using Kind = platform::FolderEntry::Kind;
    // Patterns match in any case: a camera's IMG_0001.JPG is a photo too.
    const auto passes = [&filter, &patterns](const QString &name) { return patterns.isEmpty() || filter.passes(name); };
    // A file the patterns refuse is not looked at; an entry the listing cannot tell is, and is
    // checked once it is known to be a file.
    reading.look(
        [&passes](const QString &name, Listed listed) {
            return !name.startsWith(u'.') && listed != Listed::Other && (listed != Listed::File || passes(name));
        },
        [&](platform::FolderEntry &&found) {
            const bool isFolder = found.kind == Kind::Folder;
            if (!found.readable || (!isFolder && (found.kind != Kind::File || !passes(found.name))))
                return;
            Sorted sorted;
            if (!byKeys)
                sorted.folded = found.name.toCaseFolded();
            sorted.entry.path = prefix + found.name;
            sorted.entry.name = std::move(found.name);
            sorted.entry.size = isFolder ? 0 : found.size;
            sorted.entry.folder = isFolder;
            (isFolder ? folders : files).push_back(std::move(sorted));
        });
    if (byKeys) {
        keyInParts(folders, collator);
        keyInParts(files, collator);
    }
    const auto byName = [byKeys](const Sorted &a, const Sorted &b) {
        return byKeys ? a.key->compare(*b.key) < 0 : a.folded < b.folded;
    };
    std::stable_sort(folders.begin(), folders.end(), byName);
    std::stable_sort(files.begin(), files.end(), byName);
    QList<Entry> entries;
    entries.reserve(qsizetype(folders.size() + files.size()));
    for (std::vector<Sorted> *part : {&folders, &files}) {
        for (Sorted &sorted : *part)
            entries.append(std::move(sorted.entry));
    }
    return entries;
}
