#pragma once

#include "client/Feed.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "wire/HubRecords.h"
#include "wire/Record.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

// One row of the shortcuts page's list, which draws its two cards row by row: a card's top (its
// title, and the empty notice of the list of all) or one shortcut of it. `first` is the shortcut
// right under its card's top; `last` the row that ends its card.
struct ShortcutRow
{
    enum class Kind { Top, Shortcut };
    Kind kind = Kind::Shortcut;
    bool pinned = false;
    QString name; // empty for a card's top
    bool first = false;
    bool last = false;
};

// The shortcuts page: the computer's shortcuts from one feed, the pinned ones apart, narrowed by
// the search text, and the run of one. Nothing is kept or sorted here: the rows are worked out
// from the newest record and the search every time either changes.
class ShortcutsScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    // What the page's list draws: the pinned card when it has rows, then the card of all, each as
    // its top and its shortcuts ("head", "pinned", "name", "first", "last").
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
    // The shortcut running now; empty while none runs, when every row is disabled.
    Q_PROPERTY(QString running READ running NOTIFY changed)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY changed)
    // The status row: "Running …" while one runs, else the last run's result; empty for none.
    Q_PROPERTY(QString runningText READ runningText NOTIFY changed)
    Q_PROPERTY(QString resultText READ resultText NOTIFY changed)
    Q_PROPERTY(bool hasNames READ hasNames NOTIFY changed)
    Q_PROPERTY(QString allHeader READ allHeader NOTIFY changed)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY namesChanged)

public:
    static constexpr double interval = 6;
    static constexpr double timeout = 12;
    static constexpr double runTimeout = 20;

    explicit ShortcutsScreenModel(QObject *parent = nullptr);

    Feed<ShortcutsDTO> &feed() { return *m_feed; }

    bool hasRecord() const { return m_feed->value().has_value(); }
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    KeyedListModel *rows() const { return m_rows; }
    QString running() const;
    bool isRunning() const { return hasRecord() && m_feed->value()->running.has_value(); }
    QString runningText() const;
    QString resultText() const;
    bool hasNames() const { return hasRecord() && !m_feed->value()->names.isEmpty(); }
    QString allHeader() const { return hasNames() ? QStringLiteral("All shortcuts") : QString(); }
    QString emptyMessage() const;

    // Whether `name` holds `search` in the user's locale, ignoring case but not accents; an empty
    // search holds every name.
    static bool matches(const QString &name, const QString &search);
    // The deck colour of a name's tile.
    Q_INVOKABLE int colorIndex(const QString &name) const;

    // Runs the shortcut on the computer; nothing while one runs.
    Q_INVOKABLE void run(const QString &name);

signals:
    void changed();
    void searchChanged();
    void namesChanged();

private:
    static QCoro::Task<void> runOn(std::shared_ptr<Feed<ShortcutsDTO>> feed, QString name);
    // matches() with the search already lower case, as each name of a list is tried.
    static bool holds(const QLocale &locale, const QString &name, const QString &loweredSearch);
    // The pinned names that hold the search, the other names that do, and the page's rows of both.
    static QList<QString> pinnedOf(const ShortcutsDTO &record, const QString &search);
    static QList<QString> othersOf(const ShortcutsDTO &record, const QString &search);
    static QList<ShortcutRow> pageRowsOf(const ShortcutsDTO &record, const QString &search);
    // The first of the rows of all, from the first names of a long record: more than a screenful
    // on any window, each a row of the whole list in its place.
    static QList<ShortcutRow> firstRowsOf(const ShortcutsDTO &record);
    void updateRows();

    std::shared_ptr<Feed<ShortcutsDTO>> m_feed;
    KeyedRows<ShortcutRow, QString> *m_rows;
    QString m_search;
};
