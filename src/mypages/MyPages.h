#pragma once

#include "client/KeyedList.h"
#include "mypages/MyPage.h"
#include "platform/QmlShared.h"
#include "platform/Shared.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

// The user's own pages, in their order, kept in the user defaults under "mypages" as UTF-8 JSON
// bytes. Changing the list does not store it: writers call save() afterwards. Observers follow
// `pagesChanged`, QML the `pages` list. Main thread only.
class MyPages : public QObject, public platform::Shared<MyPages, MyPages>
{
    Q_OBJECT
    // The pages as rows keyed by id (two pages may share one): "id" (lower case), "title",
    // "symbol" and "color".
    Q_PROPERTY(KeyedListModel *pages READ pageRows CONSTANT)
    // "" while the pages are on disk; what to tell the user while the last save did not reach it.
    Q_PROPERTY(QString saveProblem READ saveProblem NOTIFY saveProblemChanged)

public:
    static inline const QString storedKey = QStringLiteral("mypages");
    // Where a stored list that no longer reads is kept, so the next save cannot lose it for good:
    // the first under "mypages.unreadable", each later one under "mypages.unreadable.2", ".3"...
    static inline const QString unreadableKey = QStringLiteral("mypages.unreadable");
    static QString unreadableKeyAt(int n);
    static inline const QString unsavedProblem = QStringLiteral(
        "Couldn't save your pages. Free some space and try again.");

    // A stored list of this many bytes or more is decoded on the thread pool when the store is
    // made (ten thousand pages take a tenth of a second): `pages` (the rows) follow once it has
    // been, told by pagesChanged. A caller of pages() before then waits for that reading.
    static constexpr qsizetype readElsewhereFrom = 64 * 1024;
    // Whether the stored list has been read (a view that must not wait asks this first).
    bool pagesRead() const { return !m_reading; }
    const QList<MyPage> &pages() const;
    void setPages(QList<MyPage> pages);
    // The first page with that id.
    std::optional<MyPage> page(const QUuid &id) const;
    // Replaces the first page with the same id and saves; a page no longer there changes nothing.
    void update(const MyPage &page);
    // Writes the whole list. A write that fails is told by saveProblem and tried again with the
    // next change of any setting.
    void save() const;
    const QString &saveProblem() const { return m_saveProblem; }

    // A whole number from 0 to bound - 1.
    using Draw = std::function<int(int bound)>;
    static int drawFromSystem(int bound);
    // A new page from a one-line description and the name as typed: one entry per item between
    // commas (" and ", line feeds and ";" count as commas), its colour one of the accents.
    static MyPage build(const QString &description, const QString &title, const Draw &draw = drawFromSystem);
    // The symbol of the first keyword found in `lowered`, "sparkle" when none is.
    static QString symbol(const QString &lowered);
    // The colour a page shows: its low 24 bits.
    static QColor colorOf(quint32 color);

signals:
    void pagesChanged();
    void saveProblemChanged();

protected:
    friend class platform::Shared<MyPages, MyPages>;
    // Reads the stored list; one that does not read leaves the list empty.
    MyPages();

public:
    ~MyPages() override;

private:
    struct Reading;

    KeyedListModel *pageRows() { return &m_rows; }
    void publish();
    void showWritten();
    // The list read on the pool taken in (waited for when it has not come yet); the rows are
    // told from the event loop, not inside the caller's read.
    void takeReading() const;
    // The pool's reading, when there is one, taken as the list (waiting for it); false when none.
    bool settleReading() const;

    mutable QList<MyPage> m_pages;
    mutable std::unique_ptr<Reading> m_reading;
    QString m_saveProblem;
    KeyedRows<MyPage, QUuid> m_rows;
};

// QML's MyPages is the shared one.
struct MyPagesForeign : platform::QmlShared<MyPages>
{
    Q_GADGET
    QML_FOREIGN(MyPages)
    QML_SINGLETON
    QML_NAMED_ELEMENT(MyPages)
};
