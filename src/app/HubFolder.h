#pragma once

#include "app/HubPage.h"
#include "client/KeyedList.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The four folders the hub pages fall into.
enum class HubFolder { control, home, out, talk };

namespace HubFolders {

const QList<HubFolder> &allCases();
QString rawValue(HubFolder folder);
std::optional<HubFolder> fromRawValue(const QString &text);
// With the stored computer word read now.
QString title(HubFolder folder);
// Which pages belong to the folder; the order they show in is the hub order.
const QList<HubPage> &members(HubFolder folder);
// The members among `visible`, in the order of `visible`.
QList<HubPage> shown(HubFolder folder, const QList<HubPage> &visible);
// "1 page", "n pages" (and "button(s)" for a user page's blocks).
QString pagesText(int count);
QString buttonsText(int count);

} // namespace HubFolders

// The hub grid: one tile per folder with a shown page, in folder order, then "Your pages" while
// the user has pages of their own. Follows the hub layout, the user's pages and the look. Each
// tile is a map: title, symbols and colors (every shown page's, the view draws the first four),
// count ("n pages"), pages (raw values, for the folder screen) and mine (user page ids).
class HubGridModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
    // The folder tiles' border: Quill's cyan at 0.25 on the "quill" background, else clear.
    Q_PROPERTY(QColor border READ border NOTIFY borderChanged)

public:
    explicit HubGridModel(QObject *parent = nullptr);

    QVariantList tiles() const;
    static QColor border();

signals:
    void tilesChanged();
    void borderChanged();
};

// The tiles of one folder screen: its hub pages in the given order, then the user pages whose id
// is in `mine`, in the user's order. Each tile is a row of `rows` (and a map of `tiles`): title,
// subtitle, symbol, color, screen (the id to open) and pageID (a user page's id, else empty).
class HubFolderModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList pages READ pages WRITE setPages NOTIFY tilesChanged)
    Q_PROPERTY(QStringList mine READ mine WRITE setMine NOTIFY tilesChanged)
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)

public:
    explicit HubFolderModel(QObject *parent = nullptr);

    QStringList pages() const { return m_pages; }
    void setPages(const QStringList &pages);
    QStringList mine() const { return m_mine; }
    void setMine(const QStringList &mine);
    KeyedListModel *rows() { return &m_rows; }
    QVariantList tiles() const;

signals:
    void tilesChanged();

private:
    struct Tile
    {
        HubPages::Info info;
        QString screen;
        QString pageID;
        // A user page's count of blocks, whose subtitle ("n buttons") is made when its tile
        // shows; -1 for a hub page, whose subtitle is the info's.
        int buttons = -1;

        QString subtitle() const;
    };

    static QList<KeyedRole<Tile>> roles();
    void reload();

    QStringList m_pages;
    QStringList m_mine;
    // The same ids, looked up once per user page.
    QSet<QString> m_mineSet;
    KeyedRows<Tile, QString> m_rows;
};
