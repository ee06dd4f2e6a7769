#pragma once

#include "cancel/CancelToken.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "mypages/MyPage.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

// One of the user's pages on screen: its buttons and links as tiles, its notes as cards, looked up
// in the store on every change, so edits and deletions show at once. A button asks the computer's
// assistant to do its sentence, a link opens on the phone. Its problem is the last failure, until
// the next press; its notice the banner after a button's sentence went through, for a while.
class MyPageScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    // The page's id as text, in any case; an id that names no page shows none.
    Q_PROPERTY(QString pageID READ pageID WRITE setPageID NOTIFY pageChanged)
    Q_PROPERTY(bool found READ found NOTIFY pageChanged)
    // The page's title, or "Page" while there is none.
    Q_PROPERTY(QString title READ title NOTIFY pageChanged)
    Q_PROPERTY(QColor color READ color NOTIFY pageChanged)
    // Found and without a single entry.
    Q_PROPERTY(bool empty READ empty NOTIFY pageChanged)
    // The buttons and links in page order: "id", "kind", "title", "symbol".
    Q_PROPERTY(KeyedListModel *tiles READ tiles CONSTANT)
    // The same tiles two to a row, as the page shows them: "first" (the left tile's place among
    // the tiles), "leftTile" and "rightTile" (each a map of the tile's roles; "rightTile" has
    // empty texts on a last row of one).
    Q_PROPERTY(KeyedListModel *tileRows READ tileRows CONSTANT)
    // The notes in page order: "id", "value".
    Q_PROPERTY(KeyedListModel *notes READ notes CONSTANT)
    Q_PROPERTY(QString commandCaption READ commandCaption NOTIFY namesChanged)
    Q_PROPERTY(QString linkCaption READ linkCaption CONSTANT)
    // Whether the editor is open over the page.
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)

public:
    static constexpr double sendTimeout = 20;
    static constexpr std::chrono::milliseconds bannerShown{1800};

    explicit MyPageScreenModel(QObject *parent = nullptr);
    ~MyPageScreenModel() override;

    QString pageID() const { return m_pageText; }
    void setPageID(const QString &id);
    bool found() const { return m_page.has_value(); }
    QString title() const;
    QColor color() const;
    bool empty() const { return m_page && m_page->blocks.isEmpty(); }
    KeyedListModel *tiles() { return &m_tiles; }
    KeyedListModel *tileRows() { return &m_tileRows; }
    KeyedListModel *notes() { return &m_notes; }
    static QString commandCaption();
    static QString linkCaption() { return QStringLiteral("Opens on this iPhone"); }
    bool editing() const { return m_editing; }
    void setEditing(bool editing);

    // A light haptic, the last failure cleared, then the tile's entry does what it does: a
    // button's sentence goes to the assistant (the call outlives the screen), a web link opens.
    Q_INVOKABLE void press(int tile);

signals:
    void pageChanged();
    void namesChanged();
    void editingChanged();

private:
    // One row of tiles: the tile at `first` and the one after it, if any.
    struct TileRow
    {
        int first = 0;
        MyBlock left;
        std::optional<MyBlock> right;
    };

    void reload();
    static QCoro::Task<void> send(QPointer<MyPageScreenModel> self, QString text, Sleeper sleeper, CancelToken life);

    QString m_pageText;
    QUuid m_pageID;
    std::optional<MyPage> m_page;
    KeyedRows<MyBlock, QUuid> m_tiles;
    KeyedRows<TileRow, QUuid> m_tileRows;
    KeyedRows<MyBlock, QUuid> m_notes;
    bool m_editing = false;
};
