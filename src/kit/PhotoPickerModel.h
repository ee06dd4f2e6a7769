#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The photo picker: the desktop's own chooser where it offers one (platform::FileChooser), else
// the kit's own list of one folder at a time: its folders first, then the files its filters let
// through, by name; a tap opens a folder, picks a file or, when several may be picked, marks it.
// Hidden entries are left out. A folder is listed on the thread pool: the list is empty until
// then, and only the newest folder's listing is shown.
class PhotoPickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    // The folder's own name, and its path with the home folder as "~".
    Q_PROPERTY(QString folderName READ folderName NOTIFY folderChanged)
    Q_PROPERTY(QString location READ location NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    // As a file dialog's: "Photos (*.jpg *.png)"; every file when empty.
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    Q_PROPERTY(bool multiple READ multiple WRITE setMultiple NOTIFY multipleChanged)
    Q_PROPERTY(int markedCount READ markedCount NOTIFY markedChanged)
    // What the confirming button says while several may be picked.
    Q_PROPERTY(QString addText READ addText NOTIFY markedChanged)
    // The folder is being listed.
    Q_PROPERTY(bool listing READ listing NOTIFY listingChanged)
    // Shown in place of the list when the folder holds nothing to pick; empty otherwise, and
    // while the folder is being listed.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listingChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        IsFolderRole,
        DetailRole,
        SymbolRole,
        MarkedRole,
    };

    explicit PhotoPickerModel(QObject *parent = nullptr);

    QUrl folder() const { return QUrl::fromLocalFile(m_folder); }
    // Lists `folder`; the home folder when it is not a folder one can read.
    void setFolder(const QUrl &folder);
    // Opens the desktop's chooser, titled `title`, in `folder`; when the desktop has none,
    // lists `folder` and asks for the kit's own list with ownWanted(). Nothing while one is open.
    Q_INVOKABLE void open(const QString &title, const QUrl &folder);
    QString folderName() const;
    QString location() const;
    bool canGoUp() const;
    const QStringList &nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList &filters);
    bool multiple() const { return m_multiple; }
    void setMultiple(bool multiple);
    int markedCount() const { return int(m_marked.size()); }
    QString addText() const;
    bool listing() const { return m_listing; }
    QString emptyText() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A tap on row `row`.
    Q_INVOKABLE void activate(int row);
    Q_INVOKABLE void up();
    // Picks the marked files, in the order they were marked.
    Q_INVOKABLE void addMarked();

    // The patterns of `filters` ("*.jpg"), lower case.
    static QStringList patternsOf(const QStringList &filters);

signals:
    void folderChanged();
    void nameFiltersChanged();
    void multipleChanged();
    void markedChanged();
    void listingChanged();
    // The files picked, as file URLs.
    void picked(const QList<QUrl> &files);
    // The desktop has no chooser: show the list.
    void ownWanted();

public:
    // One entry of a folder, as it was when the folder was listed.
    struct Entry
    {
        QString name;
        QString path;
        qint64 size = 0;
        bool folder = false;
    };

    // The entries of `folder` as the list shows them: its folders, then the files one of
    // `patterns` lets through (every file when there are none), each part by name.
    static QList<Entry> entriesOf(const QString &folder, const QStringList &patterns);

private:
    // Lists the folder on the pool, the list empty meanwhile.
    void list();
    void listed(QList<Entry> entries);
    void show(const QString &folder);

    QString m_folder;
    QStringList m_nameFilters;
    QStringList m_patterns;
    bool m_multiple = false;
    QList<Entry> m_entries;
    bool m_listing = false;
    quint64 m_generation = 0; // of the newest listing
    QList<QString> m_marked; // paths, in the order marked
    bool m_asking = false; // the desktop's chooser is open
};
