#include "PhotoPickerModel.h"

#include "kit/Format.h"
#include "platform/FileChooser.h"

#include <QCollator>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {

// `folder` when it is a folder one can read, else the home folder.
QString readableFolder(const QUrl &folder)
{
    const QString path = QDir::cleanPath(folder.toLocalFile());
    const QFileInfo info(path);
    return folder.isLocalFile() && info.isDir() && info.isReadable() ? path : QDir::homePath();
}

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
    return m_entries.isEmpty() ? QStringLiteral("No photos in this folder.") : QString();
}

int PhotoPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PhotoPickerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QFileInfo &entry = m_entries[index.row()];
    switch (role) {
    case NameRole:
        return entry.fileName();
    case IsFolderRole:
        return entry.isDir();
    case DetailRole:
        return entry.isDir() ? QString() : fileSize(entry.size());
    case SymbolRole:
        return entry.isDir() ? QStringLiteral("folder") : QStringLiteral("photo");
    case MarkedRole:
        return m_marked.contains(entry.absoluteFilePath());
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
    const QFileInfo entry = m_entries[row];
    if (entry.isDir()) {
        setFolder(QUrl::fromLocalFile(entry.absoluteFilePath()));
        return;
    }
    if (!m_multiple) {
        emit picked({QUrl::fromLocalFile(entry.absoluteFilePath())});
        return;
    }
    const QString path = entry.absoluteFilePath();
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
    beginResetModel();
    m_marked.clear();
    const QDir folder(m_folder);
    QList<QFileInfo> folders = folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable);
    // Patterns match in any case: a camera's IMG_0001.JPG is a photo too.
    QList<QFileInfo> files;
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::Readable)) {
        const QString name = file.fileName().toLower();
        if (m_patterns.isEmpty()
            || std::any_of(m_patterns.cbegin(), m_patterns.cend(),
                           [&name](const QString &pattern) { return QDir::match(pattern, name); }))
            files << file;
    }
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto byName = [&collator](const QFileInfo &a, const QFileInfo &b) {
        return collator.compare(a.fileName(), b.fileName()) < 0;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    m_entries = folders + files;
    endResetModel();
    emit markedChanged();
}
