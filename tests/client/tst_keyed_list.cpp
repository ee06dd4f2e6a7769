/*
 * Checks that a list model whose rows are told apart by a key turns one list into the next with
 * the least disturbing signals, and that it does so equally when the work runs on the thread pool,
 * when it follows a feed and when its page goes away. Lists are written as short strings, parsed
 * into rows, set on a model and turned back into strings for comparison. The usual order is to
 * fill the model, attach a Journal, set the second list and then take the journal, so that the
 * first fill is not recorded. Where no fixed list of signals is given, a second model that holds
 * just the previous list serves as the reference.
 */
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/ManualSleeper.h"
#include "support/ManyTasks.h"

#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "wire/TodayRecords.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <random>

using peer::Outcome;

namespace {

// The smallest wire record that serves as a list row. Its declared fields are what KeyedList<Row>
// offers as roles, and the field marked as identity is the key by which a row is recognised in the
// next list.
struct Row : wire::Record<Row>
{
    QString id;
    QString title;
    bool done = false;

    // The strings given here are the role names the tests look up and the names that appear in
    // "change" entries, so renaming one alters the expected signals throughout.
    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &Row::id), wire::field("title", &Row::title),
                          wire::field("done", &Row::done)};
    }
};

// "a b=B c": rows a, b and c, titled after their ids unless a title follows "=".
QList<Row> rows(const QString &text)
{
    QList<Row> list;
    for (const QString &item : text.split(u' ', Qt::SkipEmptyParts)) {
        // Without "=" the split gives one part, so first() and last() are the same string: "a"
        // becomes id "a", title "a", while "b=B" becomes id "b", title "B". Empty text gives an
        // empty list, and done stays false.
        const QStringList parts = item.split(u'=');
        Row row;
        row.id = parts.first();
        row.title = parts.last();
        list.append(row);
    }
    return list;
}

// Rows r0, r1, ... in that order.
QList<Row> numbered(int count)
{
    QList<Row> list;
    for (int i = 0; i < count; ++i) {
        Row row;
        // The number is the row's starting position, so a test can work out where a row came from
        // by its id: r5 began at row 5.
        row.id = QStringLiteral("r%1").arg(i);
        row.title = row.id;
        list.append(row);
    }
    return list;
}

// The reverse of rows(): a title equal to the id is left out, so "a b=B c" comes back unchanged.
// The done flag is not written, so two lists that differ just in done compare equal here.
QString text(const QList<Row> &list)
{
    QStringList items;
    for (const Row &row : list)
        items << (row.title == row.id ? row.id : row.id + u'=' + row.title);
    return items.join(u' ');
}

// A row that is no wire record: a reading keyed by its name, whose "high" role is worked out and
// whose note no role shows.
struct Reading
{
    QString name;
    int level = 0;
    QString note;
};

// Builds the model from functions instead of wire fields: the first gives the key, the others give
// one role apiece. The "high" role has no member behind it and turns true from level 80, so 50
// gives false and 95 gives true.
class Readings : public KeyedRows<Reading, QString>
{
public:
    Readings()
        : KeyedRows([](const Reading &reading) { return reading.name; },
                    {KeyedRole<Reading>::of("name", [](const Reading &reading) { return reading.name; }),
                     KeyedRole<Reading>::of("level", [](const Reading &reading) { return reading.level; }),
                     KeyedRole<Reading>::of("high", [](const Reading &reading) { return reading.level >= 80; })})
    {
    }
};

// "cpu:50 disk:20:full": readings named cpu and disk at those levels, the second noted "full".
QList<Reading> readings(const QString &text)
{
    QList<Reading> list;
    for (const QString &item : text.split(u' ', Qt::SkipEmptyParts)) {
        // An item needs at least name and level, since at(1) requires a second part. The note may
        // be missing: value(2) then gives an empty string, where at(2) would assert.
        const QStringList parts = item.split(u':');
        list.append(Reading{parts.at(0), parts.at(1).toInt(), parts.value(2)});
    }
    return list;
}

QString text(const QList<Reading> &list)
{
    // Writes the note as well, although no role shows it, so comparing these strings proves that
    // the stored rows were replaced and not just what the roles display.
    QStringList items;
    for (const Reading &reading : list)
        items << QStringLiteral("%1:%2").arg(reading.name).arg(reading.level)
                + (reading.note.isEmpty() ? QString() : u':' + reading.note);
    return items.join(u' ');
}

// Every structural signal of a model, in order, as short words.
class Journal : public QObject
{
public:
    // Connects with the journal as context, so the connections end with it. Signals sent before
    // construction are not seen, which is why tests fill the model first and create the journal
    // afterwards.
    explicit Journal(QAbstractItemModel &model)
    {
        // Both ends are inclusive, as Qt sends them: three rows inserted into an empty list read
        // "insert 0-2".
        connect(&model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            note(QStringLiteral("insert %1-%2").arg(first).arg(last));
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            note(QStringLiteral("remove %1-%2").arg(first).arg(last));
        });
        // The destination is counted as Qt counts it, before the row is taken out: moving the
        // first of four rows to the end reads "move 0->4", not "0->3".
        connect(&model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int, const QModelIndex &, int to) {
                    note(QStringLiteral("move %1->%2").arg(first).arg(to));
                });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [this, &model](const QModelIndex &top, const QModelIndex &bottom, const QList<int> &roles) {
                    // Role numbers are turned into names so that expectations don't depend on
                    // their values. A signal without roles, which in Qt means that everything may
                    // have changed, would leave the names blank and fail to match an expected
                    // "title".
                    QStringList names;
                    for (int role : roles)
                        names << QString::fromLatin1(model.roleNames().value(role));
                    note(QStringLiteral("change %1-%2 %3").arg(top.row()).arg(bottom.row()).arg(names.join(u',')));
                });
        // A reset and a layout change carry no row range, so one word stands for the whole event,
        // however many rows it covers.
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { note(QStringLiteral("reset")); });
        connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { note(QStringLiteral("layout")); });
    }

    // Hands over the entries and empties the journal in one step, so the next check sees just the
    // signals sent since this one.
    QStringList taken() { return std::exchange(m_entries, {}); }

private:
    void note(const QString &entry) { m_entries << entry; }
    QStringList m_entries;
};

// Parses the fixture afresh on every call, so a test can edit the object it gets without affecting
// another.
QJsonObject todayFixture()
{
    return QJsonDocument::fromJson(testsupport::fixture("today.get-full.json")).object();
}

// A page's model with the day's tasks, which it lets go while away, and a list it was handed.
class DayModel : public ScreenModel
{
public:
    DayModel()
    {
        // Both lists are registered, though one follows a feed and the other is filled by hand;
        // the away test relies on this to show that just the followed one is emptied.
        releaseWhenAway(tasks);
        releaseWhenAway(handed);
    }

    // Must stay declared above tasks: members are initialised in declaration order and tasks takes
    // *feed. Destruction runs the other way, so the list goes before the model's hold on the feed.
    std::shared_ptr<Feed<TodayDTO>> feed = makeFeed<TodayDTO>(QStringLiteral("today.get"), 60, 5);
    KeyedList<TaskDTO> tasks{*feed, &TodayDTO::tasks};
    KeyedList<Row> handed;
};

} // namespace

// Qt Test runs the private slots in turn, and a slot ending in _data supplies the table for the
// slot of the same name without that ending. The client fixture behind it provides the connection
// used by the feed tests.
class KeyedListTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when a check failed
    // halfway, so stop() runs after tests that never called start() too.
    void cleanup() { stop(); }

    void rolesAreTheFields()
    {
        KeyedList<Row> list;
        // Asked before any row is set: the roles come from the row type, not from the rows.
        QCOMPARE(list.roleNames().values().size(), 3);
        list.setRows(rows("a b=B"));
        const QHash<int, QByteArray> roles = list.roleNames();
        QCOMPARE(list.data(list.index(1), roles.key("title")), QVariant("B"));
        QCOMPARE(list.data(list.index(1), roles.key("done")), QVariant(false));
        QCOMPARE(list.get(0), (QVariantMap{{"id", "a"}, {"title", "a"}, {"done", false}}));
        // Row 2 is one past the end of a two-row list; the answer is an empty map, not a map of
        // empty values.
        QCOMPARE(list.get(2), QVariantMap());
        QCOMPARE(list.property("count"), QVariant(2));
    }

    // The expected lists fix an order of work: removals, then moves, then insertions, then
    // changes. The numbers in a signal refer to the list as it stands at that moment, so a change
    // is numbered by the final list.
    void aNewListBecomesRowSignals_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("identical") << "a b c"
                                   << "a b c" << QStringList();
        QTest::newRow("empty stays empty") << ""
                                           << "" << QStringList();
        QTest::newRow("one row changed") << "a b c"
                                         << "a b=B c" << QStringList{"change 1-1 title"};
        QTest::newRow("inserted between") << "a c"
                                          << "a b c" << QStringList{"insert 1-1"};
        QTest::newRow("a run appended") << "a"
                                        << "a b c" << QStringList{"insert 1-2"};
        QTest::newRow("a run appended, a kept row changed") << "a b"
                                                            << "a b=B c d"
                                                            << QStringList{"insert 2-3", "change 1-1 title"};
        // Insertions run from front to back, so their numbers are already those of the final list:
        // x, y and z end up at 0, 2 and 4.
        QTest::newRow("runs inserted apart") << "a c"
                                             << "x a y c z"
                                             << QStringList{"insert 0-0", "insert 2-2", "insert 4-4"};
        QTest::newRow("removed") << "a b c"
                                 << "a c" << QStringList{"remove 1-1"};
        // Removals run from the back, so the numbers of rows still to be removed don't shift: e at
        // 4, c at 2, a at 0.
        QTest::newRow("removed apart, from the end") << "a b c d e"
                                                     << "b d" << QStringList{"remove 4-4", "remove 2-2", "remove 0-0"};
        QTest::newRow("first to last") << "a b c d"
                                       << "b c d a" << QStringList{"move 0->4"};
        QTest::newRow("last to first") << "a b c d"
                                       << "d a b c" << QStringList{"move 3->0"};
        // One move is enough for a swap: a goes past b, and 2 is the position after b before a is
        // taken out.
        QTest::newRow("swapped") << "a b"
                                 << "b a" << QStringList{"move 0->2"};
        QTest::newRow("moved and changed") << "a b c"
                                           << "c=C a b" << QStringList{"move 2->0", "change 0-0 title"};
        QTest::newRow("everything replaced") << "a b"
                                             << "c d" << QStringList{"remove 0-1", "insert 0-1"};
        // Removing b leaves "a c d"; d then moves from 2 to 0, giving "d a c"; x is inserted at 1,
        // giving "d x a c".
        QTest::newRow("removed, moved, inserted") << "a b c d"
                                                  << "d x a c" << QStringList{"remove 1-1", "move 2->0", "insert 1-1"};
        // Two rows under one key are both kept; the second is neither dropped nor merged into the
        // first.
        QTest::newRow("a repeated identity stays") << ""
                                                   << "a a=A2 b" << QStringList{"insert 0-2"};
        QTest::newRow("the repeat goes") << "a a=A2 b"
                                         << "a b" << QStringList{"remove 1-1"};
        // Rows of one key are matched by their order, not their contents. The remaining a is the
        // first a, so the second row is removed and the first takes the title A2.
        QTest::newRow("the first of two goes") << "a=A1 a=A2"
                                               << "a=A2" << QStringList{"remove 1-1", "change 0-0 title"};
        // Each row of a repeated key is the n-th of that key, wherever the others moved.
        QTest::newRow("repeats among others, moved and changed")
            << "a b a=A2 c a=A3"
            << "c a=A1 b a=A2 a=A3" << QStringList{"move 3->0", "change 1-1 title"};
        // Moving the first a behind b gives "b a a c a"; moving c to the end gives "b a a a c";
        // the fourth a is then new and goes in at 4, before c. No titles change, because the n-th
        // a has the same title in both lists.
        QTest::newRow("repeats among others, one more and one gone")
            << "a b a=A2 c a=A3"
            << "b a a=A2 a=A3 a=A4 c" << QStringList{"move 0->2", "move 3->5", "insert 4-4"};
    }

    void aNewListBecomesRowSignals()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        KeyedList<Row> list;
        // Qt's tester watches the model's signals and row counts throughout and reports an
        // inconsistency as a test failure, so even a correct final list fails if it was reached
        // through wrong signals.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setRows(rows(before));
        Journal journal(list);
        QSignalSpy counts(&list, &KeyedListModel::countChanged);
        list.setRows(rows(after));
        QCOMPARE(journal.taken(), expected);
        QCOMPARE(text(list.rows()), text(rows(after)));
        // The count is signalled once for the whole update, and just when the size differs. Three
        // separate insertions give one signal; "a b c d" to "d x a c" removes and inserts a row
        // but stays at four and gives none.
        QCOMPARE(counts.count(), rows(before).size() == rows(after).size() ? 0 : 1);
    }

    void rowsOfAnyTypeShowTheirRoles()
    {
        Readings list;
        list.setRows(readings("cpu:50 disk:95:full"));
        const QHash<int, QByteArray> roles = list.roleNames();
        QCOMPARE(roles.size(), 3);
        QCOMPARE(list.data(list.index(1), roles.key("high")), QVariant(true));
        // The map holds one entry per role, so the three entries also show that the note is not
        // offered.
        QCOMPARE(list.get(0), (QVariantMap{{"name", "cpu"}, {"level", 50}, {"high", false}}));
        QCOMPARE(list.get(2), QVariantMap());
    }

    void rowsOfAnyTypeBecomeRowSignals_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("identical") << "cpu:50 disk:20"
                                   << "cpu:50 disk:20" << QStringList();
        QTest::newRow("one role changed") << "cpu:50 disk:20"
                                          << "cpu:60 disk:20" << QStringList{"change 0-0 level"};
        // Going from 50 to 90 crosses the limit of 80, so "high" flips along with the level. Going
        // from 50 to 60, as in the row above, changes the level alone.
        QTest::newRow("a worked-out role changes with it") << "cpu:50"
                                                           << "cpu:90" << QStringList{"change 0-0 level,high"};
        // No signal is due, since nothing visible changed, yet the comparison of the stored rows
        // expects "busy": the new row must be taken over silently.
        QTest::newRow("what no role shows") << "cpu:50:idle"
                                            << "cpu:50:busy" << QStringList();
        QTest::newRow("moved") << "cpu:1 memory:2 disk:3"
                               << "disk:3 cpu:1 memory:2" << QStringList{"move 2->0"};
        QTest::newRow("moved and changed") << "cpu:1 memory:2 disk:3"
                                           << "disk:4 cpu:1 memory:2" << QStringList{"move 2->0", "change 0-0 level"};
        QTest::newRow("removed, moved, inserted")
            << "cpu:1 memory:2 disk:3 fan:4"
            << "fan:4 battery:5 cpu:1 disk:3" << QStringList{"remove 1-1", "move 2->0", "insert 1-1"};
        QTest::newRow("a repeated key stays") << ""
                                              << "cpu:1 cpu:2 disk:3" << QStringList{"insert 0-2"};
        QTest::newRow("the first of two goes") << "cpu:1 cpu:2"
                                               << "cpu:2" << QStringList{"remove 1-1", "change 0-0 level"};
    }

    void rowsOfAnyTypeBecomeRowSignals()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        Readings list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setRows(readings(before));
        Journal journal(list);
        QSignalSpy counts(&list, &KeyedListModel::countChanged);
        list.setRows(readings(after));
        QCOMPARE(journal.taken(), expected);
        QCOMPARE(text(list.rows()), after);
        QCOMPARE(counts.count(), readings(before).size() == readings(after).size() ? 0 : 1);
    }

    // A row that stays in the longest run already in order needs no move, so the count is six
    // minus that run. "c a f b e d" keeps a, b, e and moves 3; reversed keeps a single row and
    // moves 5.
    void everyOrderIsReachedByMovesAlone_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("moves"); // the rows outside the longest run kept in order
        QTest::newRow("reversed") << "f e d c b a" << 5;
        QTest::newRow("shuffled") << "c a f b e d" << 3;
        QTest::newRow("pairs swapped") << "b a d c f e" << 3;
        QTest::newRow("rotated") << "d e f a b c" << 3;
        QTest::newRow("as it was") << "a b c d e f" << 0;
    }

    void everyOrderIsReachedByMovesAlone()
    {
        QFETCH(QString, after);
        QFETCH(int, moves);
        KeyedList<Row> list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setRows(rows("a b c d e f"));
        Journal journal(list);
        list.setRows(rows(after));
        const QStringList changes = journal.taken();
        // The number of entries is checked as well as their kind, since a correct order reached by
        // too many moves would otherwise pass.
        QCOMPARE(changes.size(), moves);
        for (const QString &change : changes)
            QVERIFY2(change.startsWith(QLatin1String("move")), qPrintable(change));
        QCOMPARE(text(list.rows()), after);
    }

    // Up to rowSignalLimit separate signals of a kind are sent one by one; beyond it, moves become
    // one layout change, removals or insertions a reset, and changes one wide range. The tables
    // use rows up to (limit + 1) * 10 of 200, so a limit of 19 or more would run past the end.
    void manyChangesComeAtOnce_data()
    {
        QTest::addColumn<QList<Row>>("after");
        QTest::addColumn<QStringList>("expected");
        const int limit = KeyedListModel::rowSignalLimit;
        const QList<Row> start = numbered(200);
        // The first `moved` rows go to the end in reverse: exactly `moved` rows leave the longest run.
        const auto movedToTheEnd = [&start](int moved) {
            // With moved = 2 the result is r2 to r199, then r1, r0. The longest run in order is r2
            // to r199, since whatever follows it has a lower number, which leaves exactly two rows
            // to move.
            QList<Row> list = start.sliced(moved);
            for (int i = moved - 1; i >= 0; --i)
                list.append(start.at(i));
            return list;
        };
        QTest::newRow("moves up to the limit") << movedToTheEnd(limit) << QStringList(limit, QStringLiteral("move"));
        QTest::newRow("one move more") << movedToTheEnd(limit + 1) << QStringList{"layout"};
        QList<Row> reversed = start;
        std::reverse(reversed.begin(), reversed.end());
        QTest::newRow("reversed") << reversed << QStringList{"layout"};
        QList<Row> shuffled = start;
        // The order std::shuffle makes from a seed may differ between standard libraries; the case
        // needs just an order that takes more moves than the limit.
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
        QTest::newRow("shuffled") << shuffled << QStringList{"layout"};
        QList<Row> renamed = reversed;
        // Row 3 of the reversed list is r196. The change is expected after the layout signal,
        // numbered by the new order.
        renamed[3].title = QStringLiteral("Renamed");
        QTest::newRow("reversed, one renamed") << renamed << QStringList{"layout", "change 3-3 title"};
        // The 100 odd rows go, none next to another, which makes 100 separate runs to remove, and
        // that is over the limit.
        QList<Row> halved;
        for (int i = 0; i < start.size(); i += 2)
            halved.append(start.at(i));
        QTest::newRow("every other row gone") << halved << QStringList{"reset"};
        // A new row follows every odd one, giving 100 separate runs to insert. The "n" ids can't
        // clash with the "r" ids, so no old row is taken for a new one.
        QList<Row> between;
        for (int i = 0; i < start.size(); ++i) {
            between.append(start.at(i));
            if (i % 2)
                between.append(rows(QStringLiteral("n%1").arg(i)).first());
        }
        QTest::newRow("a new row after every other") << between << QStringList{"reset"};
        // Each removal shifts the rows after it, so the positions 0, 2, 4 take out r0, r3, r6. Two
        // rows remain between neighbours, so no two removals can join into one signal.
        QList<Row> fewGone = start;
        for (int i = 0; i < limit; ++i)
            fewGone.removeAt(i * 2);
        QTest::newRow("gone apart, up to the limit") << fewGone << QStringList(limit, QStringLiteral("remove"));
        // The renamed rows lie ten apart, so none can share a signal with its neighbour and
        // exactly as many changes as the limit are expected.
        QList<Row> fewRenamed = start;
        QStringList eachRenamed;
        for (int i = 1; i <= limit; ++i) {
            fewRenamed[i * 10].title = QStringLiteral("Renamed");
            eachRenamed << QStringLiteral("change %1-%1 title").arg(i * 10);
        }
        QTest::newRow("renamed apart, up to the limit") << fewRenamed << eachRenamed;
        QList<Row> manyRenamed = fewRenamed;
        manyRenamed[(limit + 1) * 10].title = QStringLiteral("Renamed");
        // Row 30 lies inside the range and differs in another role, which shows that the single
        // signal names the roles of all changed rows together: "title,done".
        manyRenamed[30].done = true;
        QTest::newRow("renamed apart, one more")
            << manyRenamed << QStringList{QStringLiteral("change 10-%1 title,done").arg((limit + 1) * 10)};
        // Every row differs, so the changes form one unbroken run, 0-199, and the titles get a
        // single signal after the layout change.
        QList<Row> reversedRenamed = reversed;
        for (Row &row : reversedRenamed)
            row.title += u'!';
        QTest::newRow("reversed, every row renamed") << reversedRenamed << QStringList{"layout", "change 0-199 title"};
    }

    void manyChangesComeAtOnce()
    {
        QFETCH(QList<Row>, after);
        QFETCH(QStringList, expected);
        KeyedList<Row> list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setRows(numbered(200));
        Journal journal(list);
        list.setRows(after);
        QStringList kinds;
        // Moves and removals are cut down to their first word, because the tables state just how
        // many there are. Changes keep their range and roles, which the tables spell out.
        for (const QString &entry : journal.taken())
            kinds << (entry.startsWith(QLatin1String("change")) ? entry : entry.section(u' ', 0, 0));
        QCOMPARE(kinds, expected);
        QCOMPARE(text(list.rows()), text(after));
        // Reads through the roles as well as through rows(), so that what a view would see is
        // checked against the new list.
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(list.get(i).value("title"), QVariant(after.at(i).title));
    }

    // A list keeps what it knows of its rows from one reply to the next: each reply signals just
    // what it would to a list that held only the reply before it.
    void aReplySignalsTheSameWhateverCameBefore()
    {
        QList<Row> shuffled = numbered(40);
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
        // The sequence goes through the cases that could leave stale knowledge behind: a key that
        // gains a second row and loses it again, a complete replacement, a large reorder, an empty
        // list and a list of one key alone.
        const QList<QList<Row>> replies{rows("a b c"),      rows("a b c d"), rows("d a=A b c"), rows("a a=A2 b c d"),
                                        rows("b a c"),      rows("x y z"),   numbered(40),      shuffled,
                                        shuffled.sliced(5), numbered(40),    rows(""),          rows("a a a")};
        KeyedList<Row> list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Journal journal(list);
        for (qsizetype i = 0; i < replies.size(); ++i) {
            KeyedList<Row> fresh;
            // The first reply has none before it, so the fresh list stays empty, just as the
            // long-lived one is at that point.
            if (i > 0)
                fresh.setRows(replies.at(i - 1));
            Journal freshJournal(fresh);
            fresh.setRows(replies.at(i));
            list.setRows(replies.at(i));
            QCOMPARE(journal.taken(), freshJournal.taken());
            QCOMPARE(text(list.rows()), text(replies.at(i)));
        }
    }

    // The index a list keeps of its keys stays right through a long run of replies, each adding,
    // removing, moving, renaming or repeating rows (a key seen twice, then once again): every
    // reply leaves the rows it holds and signals what a list that held only the reply before it
    // would. The long run goes through the pool; each starts from an empty list, whose first
    // rows come in whole.
    void aKeptIndexStaysRight_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("replies");
        QTest::newRow("short, on the main thread") << 30 << 300;
        // The margin of 100 keeps the list long enough for the pool: twelve replies bring at most
        // 4 * 12 + 8 * 3 = 72 edits, so even if all were removals the length stays above
        // madeElsewhereFrom.
        QTest::newRow("long, on the pool") << int(KeyedList<Row>::madeElsewhereFrom) + 100 << 12;
    }

    void aKeptIndexStaysRight()
    {
        QFETCH(int, length);
        QFETCH(int, replies);
        std::mt19937 random(11);
        // Gives a number from 0 up to but not including n. The max keeps n at 1 or more, so an
        // empty list gives 0 instead of a division by zero.
        const auto below = [&random](qsizetype n) { return qsizetype(random() % quint32(std::max<qsizetype>(n, 1))); };
        QList<Row> reply = numbered(length);
        int next = length;
        KeyedList<Row> list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Journal journal(list);
        QList<Row> before;
        for (int step = 0; step < replies; ++step) {
            KeyedList<Row> fresh;
            // The reference gets the previous reply before its journal exists, so it records just
            // the step to the new reply, as the long-lived list's journal does after being
            // emptied.
            fresh.setRows(before);
            Journal freshJournal(fresh);
            fresh.setRows(reply);
            list.setRowsMade(reply);
            // Waits because a long reply arrives later, from the pool. When the edits changed
            // nothing the wait ends at once, and both journals are then expected to be empty.
            QTRY_COMPARE(text(list.rows()), text(reply));
            QCOMPARE(journal.taken(), freshJournal.taken());
            before = reply;
            // The next reply: a few of these at once, so some come row by row and some whole.
            for (qsizetype edits = 1 + below(step % 3 == 0 ? 12 : 3); edits > 0; --edits) {
                // Six equally likely kinds of edit, of which one does nothing, so a reply
                // identical to the last one also occurs.
                switch (below(6)) {
                case 0: // added
                    // The last of numbered(next + 1) is the row with id "r" and next, an id not
                    // used before. The bound of size + 1 allows a place after the last row.
                    reply.insert(below(reply.size() + 1), numbered(next + 1).last()), ++next;
                    break;
                case 1: // removed
                    if (!reply.isEmpty())
                        reply.remove(below(reply.size()));
                    break;
                case 2: // moved
                    if (!reply.isEmpty())
                        reply.move(below(reply.size()), below(reply.size()));
                    break;
                case 3: // a key seen twice
                    // Copies a whole row, id and title, to any position, so a later edit may
                    // rename, move or remove either of the two.
                    if (!reply.isEmpty())
                        reply.insert(below(reply.size() + 1), reply.at(below(reply.size())));
                    break;
                case 4: // renamed
                    if (!reply.isEmpty())
                        reply[below(reply.size())].title = QStringLiteral("t%1").arg(step);
                    break;
                default: // nothing changed
                    break;
                }
            }
        }
    }

    // 10,000 rows under one key (a computer that repeats an id) are told apart by their order:
    // every row stays, in order, from one list to the next, on the main thread and on the pool.
    void oneKeyRepeatedKeepsEveryRow()
    {
        const auto sameKey = [](int count, const QString &prefix) {
            QList<Row> list = numbered(count);
            for (Row &row : list) {
                // The title must be made before the id is overwritten, since it is the title that
                // keeps the rows distinguishable: "tr0", "tr1" and so on.
                row.title = prefix + row.id;
                row.id = QStringLiteral("same");
            }
            return list;
        };
        const int many = 10000;
        KeyedList<Row> list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setRows(sameKey(many, "t"));
        Journal journal(list);

        // One row fewer: the last of the key goes, and the rows from the gone one on take the
        // titles of the rows after them.
        QList<Row> shorter = sameKey(many, "t");
        // The n-th row is matched with the n-th row, so position 5000 goes from "tr5000" to
        // "tr5001" and so on to position 9998, and it is position 9999 that has no partner and
        // goes.
        shorter.remove(5000);
        list.setRows(shorter);
        QCOMPARE(journal.taken(),
                 (QStringList{QStringLiteral("remove %1-%1").arg(many - 1),
                              QStringLiteral("change 5000-%1 title").arg(many - 2)}));
        QCOMPARE(text(list.rows()), text(shorter));

        // Among distinct keys, moved and renamed, made on the pool.
        QList<Row> mixed = shorter;
        mixed.insert(0, rows("x").first());
        // After x goes in at 0 and y at 7000, the move takes the first repeated row from 1 to the
        // end, so y finishes at 6999. The rename comes last so that position 300 means the final
        // order.
        mixed.insert(7000, rows("y").first());
        mixed.move(1, mixed.size() - 1);
        mixed[300].title = QStringLiteral("Renamed");
        list.setRowsMade(mixed);
        // The list goes from 9999 to 10001 rows, so the count alone tells when the pool's result
        // has arrived, without writing out all the rows at every poll.
        QTRY_COMPARE(list.rowCount(), int(mixed.size()));
        QCOMPARE(text(list.rows()), text(mixed));
        for (const int at : {0, 300, 7000, int(mixed.size()) - 1})
            QCOMPARE(list.get(at).value("title"), QVariant(mixed.at(at).title));
    }

    void aLayoutChangeKeepsIndexesOnTheirRows()
    {
        KeyedList<Row> list;
        list.setRows(numbered(200));
        // A persistent index must be carried along by the model when it reorders its rows.
        // Reversing 200 rows takes the layout path, where row 5 goes to 199 - 5 = 194 and row 199
        // to 0.
        const QPersistentModelIndex fifth = list.index(5);
        const QPersistentModelIndex last = list.index(199);
        QList<Row> reversed = numbered(200);
        std::reverse(reversed.begin(), reversed.end());
        list.setRows(reversed);
        QCOMPARE(fifth.row(), 194);
        QCOMPARE(last.row(), 0);
        QCOMPARE(list.get(fifth.row()).value("id"), QVariant("r5"));
    }

    void followsAFeed()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        Feed<TodayDTO> feed("today.get", 60, 5);
        KeyedList<TaskDTO> tasks(feed, &TodayDTO::tasks);
        QCOMPARE(tasks.rowCount(), 0); // nothing loaded yet
        QAbstractItemModelTester tester(&tasks, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Journal journal(tasks);

        testsupport::await(feed.refresh());
        const qsizetype loaded = todayFixture().value("tasks").toArray().size();
        // The steps below edit tasks 0 and 1 by position, so the fixture has to hold enough of
        // them for the test to mean anything.
        QVERIFY(loaded > 2);
        QCOMPARE(journal.taken(), QStringList{QStringLiteral("insert 0-%1").arg(loaded - 1)});

        // The same reply again changes nothing.
        testsupport::await(feed.refresh());
        QCOMPARE(journal.taken(), QStringList());

        // One task renamed in the next reply: one change, of that row's title.
        QJsonObject today = todayFixture();
        QJsonArray list = today.value("tasks").toArray();
        QJsonObject second = list.at(1).toObject();
        second.insert("title", "Renamed");
        list.replace(1, second);
        today.insert("tasks", list);
        // Sets the answer before the refresh that is to receive it.
        computer->answer("today.get", Outcome::success(today));
        testsupport::await(feed.refresh());
        QCOMPARE(journal.taken(), QStringList{"change 1-1 title"});
        QCOMPARE(tasks.get(1).value("title"), QVariant("Renamed"));

        // A local edit reaches the list as well.
        feed.adjust([](TodayDTO &value) { value.tasks.first().done = !value.tasks.first().done; });
        // Nothing is awaited after the adjustment: the list has followed by the time adjust
        // returns. The flag is flipped, not set, so there is a change whatever the fixture holds.
        QCOMPARE(journal.taken(), QStringList{"change 0-0 done"});
    }

    void aPageLeftLongLetsItsRowsGo_data()
    {
        QTest::addColumn<bool>("backInTime");
        QTest::newRow("back before it is away") << true;
        QTest::newRow("away, then back") << false;
    }

    // Away, the followed rows go and no new record is worked on; back, the newest record's rows
    // are there before the page shows. A page back in time keeps its rows untouched, and a list
    // given by hand keeps its rows either way.
    void aPageLeftLongLetsItsRowsGo()
    {
        QFETCH(bool, backInTime);
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        // Lets the test end the wait by hand instead of sitting through it. It is declared before
        // the model, so it still exists when the model is destroyed with a wait pending.
        testsupport::ManualSleeper sleeper;
        DayModel model;
        // Has to be set before the page disappears, since that is when the model asks for its
        // sleep.
        model.setSleeper(sleeper.sleeper());
        model.handed.setRows(rows("a b"));
        QSignalSpy awayChanges(&model, &ScreenModel::awayChanged);
        model.appear();
        testsupport::await(model.feed->refresh());
        const int loaded = model.tasks.rowCount();
        QVERIFY(loaded > 2);
        QAbstractItemModelTester tester(&model.tasks, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Journal journal(model.tasks);

        model.disappear();
        // Disappearing asks for one sleep of awayAfter and nothing else yet; the rows are still
        // there until that sleep ends.
        QCOMPARE(sleeper.asked(), QList<std::chrono::milliseconds>{ScreenModel::awayAfter});
        QCOMPARE(sleeper.waiting(), 1);
        if (backInTime) {
            model.appear();
            // Coming back cancels the wait, so the page was never away: no change of the away
            // property and no row signal.
            QTRY_COMPARE(sleeper.cancelled(), 1);
            QVERIFY(!model.isAway());
            QCOMPARE(awayChanges.count(), 0);
            QCOMPARE(journal.taken(), QStringList());
            return;
        }
        QVERIFY(sleeper.wake());
        QTRY_VERIFY(model.isAway());
        QCOMPARE(model.property("away"), QVariant(true));
        // All the rows go in one signal, and the hand-filled list keeps its two, since it has no
        // feed from which to get them back.
        QCOMPARE(journal.taken(), QStringList{QStringLiteral("remove 0-%1").arg(loaded - 1)});
        QCOMPARE(model.handed.rowCount(), 2);

        // A record while away: nothing made of it until the page comes back.
        model.feed->adjust([](TodayDTO &value) { value.tasks.removeFirst(); });
        // The feed's own value has lost its first task, but the list stays empty and silent. The
        // removal shows up just on return.
        QCOMPARE(model.tasks.rowCount(), 0);
        QCOMPARE(journal.taken(), QStringList());

        model.appear();
        QVERIFY(!model.isAway());
        QCOMPARE(awayChanges.count(), 2);
        // The rows are there as soon as appear() returns, without waiting. One task was removed
        // meanwhile, so loaded - 1 rows come in, numbered 0 to loaded - 2.
        QCOMPARE(journal.taken(), QStringList{QStringLiteral("insert 0-%1").arg(loaded - 2)});
        QCOMPARE(model.tasks.get(0).value("id"), QVariant(model.feed->value()->tasks.first().id));
        QCOMPARE(model.handed.rowCount(), 2);

        // Left again, then gone while it waits: the wait ends with the model.
        model.disappear();
        QCOMPARE(sleeper.waiting(), 1);
    }

    void aLongListIsMadeElsewhere_data()
    {
        QTest::addColumn<QList<Row>>("before");
        QTest::addColumn<QList<Row>>("after");
        // Exactly the length from which a list is made on the pool, so the boundary itself is
        // tested.
        const int many = int(KeyedList<Row>::madeElsewhereFrom);
        QList<Row> renamed = numbered(many);
        renamed[7].title = QStringLiteral("Renamed");
        // Runs from r3 to r(many + 2): the first three rows are gone and three new ones follow at
        // the end, with the length unchanged.
        QList<Row> shifted = numbered(many + 3).sliced(3);
        QList<Row> reversed = numbered(many);
        std::reverse(reversed.begin(), reversed.end());
        QTest::newRow("first fill") << QList<Row>() << numbered(many);
        QTest::newRow("one renamed") << numbered(many) << renamed;
        QTest::newRow("three gone, three more") << numbered(many) << shifted;
        QTest::newRow("reversed") << numbered(many) << reversed;
        // The new list has no rows, yet it too is expected to be made on the pool, so the length
        // of the list already held counts as well as that of the new one.
        QTest::newRow("emptied") << numbered(many) << QList<Row>();
    }

    // A long list is made, indexed and compared on the pool, then signals from the main thread
    // exactly what setRows would have; until then the list stays as it was.
    void aLongListIsMadeElsewhere()
    {
        QFETCH(QList<Row>, before);
        QFETCH(QList<Row>, after);
        KeyedList<Row> list;
        KeyedList<Row> twin;
        list.setRows(before);
        twin.setRows(before);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Journal journal(list);
        Journal twinJournal(twin);
        QThread *madeOn = nullptr;
        // The length is handed over separately, so the list can choose where to do the work before
        // the rows exist. The function holds its own copy of the rows, as it runs on another
        // thread.
        list.setRowsMade(
            [&madeOn, after] {
                madeOn = QThread::currentThread();
                return after;
            },
            after.size());
        // No event has been processed since the call, so nothing may have changed yet, even if the
        // pool has already finished.
        QCOMPARE(text(list.rows()), text(before));
        QCOMPARE(journal.taken(), QStringList());
        QTRY_VERIFY(madeOn);
        QVERIFY(madeOn != QThread::currentThread());
        // The twin takes the same step directly on the main thread, which makes its journal the
        // expected result for the other.
        twin.setRows(after);
        QTRY_COMPARE(text(list.rows()), text(after));
        QCOMPARE(journal.taken(), twinJournal.taken());
    }

    // A newer list supersedes one still being made, whichever way it comes; a short one comes at
    // once.
    void aNewerListSupersedesOneBeingMade()
    {
        const int many = int(KeyedList<Row>::madeElsewhereFrom);
        KeyedList<Row> list;
        Journal journal(list);
        // Counts the maker functions that ran. It is atomic because they increment it on pool
        // threads while the main thread reads it.
        std::atomic<int> made = 0;
        const auto counted = [&made](QList<Row> rows) {
            return [&made, rows] {
                ++made;
                return rows;
            };
        };
        list.setRowsMade(counted(numbered(many)), many);
        list.setRowsMade(counted(numbered(many + 1)), many + 1);
        // Both makers run to the end; being superseded drops the result, not the work.
        QTRY_COMPARE(made.load(), 2);
        QTRY_COMPARE(list.rowCount(), many + 1);
        // Waits for the pool and then delivers what it posted, so a late result of the first list
        // would show up in the journal if it were not dropped.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        // The second list has many + 1 rows, so its last row is number many; one insertion shows
        // that the first list never appeared.
        QCOMPARE(journal.taken(), QStringList{QStringLiteral("insert 0-%1").arg(many)});

        list.setRowsMade(counted(numbered(many + 2)), many + 2);
        list.setRows(rows("a b")); // while the longer one is still being made
        QCOMPARE(text(list.rows()), "a b");
        QTRY_COMPARE(made.load(), 3);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(text(list.rows()), "a b");
        // The journal still holds everything since the last check: the long list gives way to "a
        // b" directly, with no trace of the list of many + 2 rows.
        QCOMPARE(journal.taken(), (QStringList{QStringLiteral("remove 0-%1").arg(many), "insert 0-1"}));

        // Both the held list and the new one are short, so the maker runs inside the call and the
        // rows can be read right after it.
        list.setRowsMade(counted(rows("a b c")), 3);
        QCOMPARE(text(list.rows()), "a b c");
        QCOMPARE(made.load(), 4);
    }

    // The rows of a reply of 100,000 rows are made on the pool, and the main thread stays free
    // from the reply's read until they show: a timer of the main thread keeps firing meanwhile.
    // (A refused one makes no rows: tst_link_client has its read.)
    void aLongReplyLeavesTheMainThreadFree()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        computer->answer("today.get", Outcome::success(testsupport::todayWithTasks(100000)));
        Feed<TodayDTO> feed("today.get", 60, 60);
        // A model with a single role and its own key function; inside this test its name hides the
        // rows() helper.
        KeyedRows<TaskDTO, QString> rows([](const TaskDTO &row) { return row.id; },
                                         {KeyedRole<TaskDTO>::of("title",
                                                                 [](const TaskDTO &row) { return row.title; })});
        std::atomic<QThread *> madeOn = nullptr;
        // Two functions are given: one makes the rows, the other just tells how many there will
        // be, so the choice of thread doesn't require making them first.
        rows.follow(
            feed,
            [&madeOn](const TodayDTO &value) {
                madeOn = QThread::currentThread();
                return value.tasks;
            },
            [](const TodayDTO &value) { return value.tasks.size(); });

        int ticksWhileWorking = 0;
        QTimer tick;
        tick.setInterval(1);
        connect(&tick, &QTimer::timeout, this, [&ticksWhileWorking] {
            // Ticks count just while a pool thread is busy. A tick with the pool idle would say
            // nothing about whether the work holds up the main thread.
            if (QThreadPool::globalInstance()->activeThreadCount() > 0)
                ++ticksWhileWorking;
        });
        tick.start();
        testsupport::await(feed.refresh());
        QVERIFY(feed.value());
        QTRY_COMPARE_WITH_TIMEOUT(rows.rowCount(), 100000, 20000);
        tick.stop();
        // Checks first that the rows were made at all, then that it happened off the main thread;
        // without that the tick count would prove little.
        QVERIFY(madeOn.load() && madeOn.load() != QThread::currentThread());
        QVERIFY2(ticksWhileWorking > 0, "the main thread stood still");
    }
};

// Runs with a core application and no GUI, which is enough for models, timers and the event loop.
// The moc include is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(KeyedListTest)
#include "tst_keyed_list.moc"
