#pragma once

#include "app/HubPage.h"
#include "client/KeyedList.h"
#include "mypages/MyPage.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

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

// Which of the user's pages a folder screen shows: a list of page ids. The hub's tile takes them
// as the store's list of pages itself, shared, so a tile naming ten thousand pages costs nothing
// to make, to hand to its screen or to compare, and the screen knows that every page of the store
// is among them while the store keeps that list. Others (a test's) are ids given one by one.
class PageIds
{
    Q_GADGET
    QML_VALUE_TYPE(pageIds)
    Q_PROPERTY(int count READ count CONSTANT)

public:
    PageIds() = default;
    // The ids of `pages`, in their order.
    explicit PageIds(QList<MyPage> pages);
    // The ids written in `texts` (with or without braces); a text that is no id names no page.
    explicit PageIds(const QStringList &texts);

    int count() const;
    bool isEmpty() const { return count() == 0; }
    // Every id, in order, made at each call.
    QList<QUuid> ids() const;
    // The same as texts without braces, as the folder's tiles give a page's id.
    QStringList texts() const;
    QSet<QUuid> set() const;
    // Whether these are the ids of `pages`, in its order, known without reading them: they were
    // taken from that very list.
    bool takenFrom(const QList<MyPage> &pages) const;

    friend bool operator==(const PageIds &a, const PageIds &b);

private:
    QList<MyPage> m_pages;
    QList<QUuid> m_ids;
    bool m_ofPages = false;
};

// The hub grid: one tile per folder with a shown page, in folder order, then "Your pages" while
// the user has pages of their own. Follows the hub layout, the user's pages and the look. Each
// tile is a map: title, symbols and colors (of the first four shown pages: what the tile draws),
// count ("n pages", of them all), pages (raw values, for the folder screen) and mine (the user
// pages' ids, a PageIds).
class HubGridModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
    // The folder tiles' border: Quill's cyan at 0.25 on the "quill" background, else clear.
    Q_PROPERTY(QColor border READ border NOTIFY borderChanged)

public:
    // A folder tile draws the symbols of this many of its pages.
    static constexpr qsizetype symbolsDrawn = 4;

    explicit HubGridModel(QObject *parent = nullptr);

    QVariantList tiles() const;
    static QColor border();

signals:
    void tilesChanged();
    void borderChanged();
};

// The tiles of one folder screen: its hub pages in the given order, then the user pages whose id
// is in `mine`, in the user's order. Each tile is a row of `rows` (and a map of `tiles`): title,
// subtitle, symbol, color, screen (the id to open) and pageID (a user page's id, else empty). A
// row holds its page and makes a role's value when a view asks for it; the rows of thousands of
// user pages are made on the thread pool (KeyedRows::setRowsMade), so there `tiles` and `rows`
// follow `pages`, `mine` and the store a few turns of the event loop later.
class HubFolderModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList pages READ pages WRITE setPages NOTIFY tilesChanged)
    Q_PROPERTY(PageIds mine READ mine WRITE setMine NOTIFY tilesChanged)
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)

public:
    explicit HubFolderModel(QObject *parent = nullptr);

    QStringList pages() const { return m_pages; }
    void setPages(const QStringList &pages);
    PageIds mine() const { return m_mine; }
    void setMine(const PageIds &mine);
    void setMine(const QStringList &ids) { setMine(PageIds(ids)); }
    KeyedListModel *rows() { return &m_rows; }
    QVariantList tiles() const;

signals:
    void tilesChanged();

private:
    // A user page's tile shows the page; a hub page's shows the title, symbol and colour of its
    // info, held in `page` (with a null id and no blocks).
    struct Tile
    {
        MyPage page;
        // A hub page's: its info's subtitle and its screen; both empty for a user page, whose
        // subtitle ("n buttons") is made when its tile shows.
        QString subtitle;
        QString screen;

        bool mine() const { return screen.isEmpty(); }
        QString subtitleText() const;
        QString screenText() const;
        QString pageID() const;
    };
    // A hub page by its screen, a user page by its id.
    using TileKey = std::pair<QUuid, QString>;
    // More tiles than a screenful on any window: the first of a long list, made as it opens.
    static constexpr qsizetype madeAtOnce = 64;

    static QList<KeyedRole<Tile>> roles();
    static QList<Tile> tilesOf(const QList<Tile> &hub, const QList<MyPage> &pages, const PageIds &mine);
    void reload();

    QStringList m_pages;
    PageIds m_mine;
    KeyedRows<Tile, TileKey> m_rows;
};
