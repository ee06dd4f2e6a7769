// The history and phrasebook through the real defaults file: which records are skipped, the
// 200 unsaved entries kept, the saved ones never dropped, the stable order by date, the stored
// JSON, what an unreadable value gives (kept aside), and the writes away from the main thread,
// in order and whole.

#include "support/TestSupport.h"

#include "platform/Defaults.h"
#include "translate/PhoneTranslator.h"
#include "json/JSONValue.h"

#include <QtTest>

#include <limits>

namespace {

// One recorded step: record(source, result, from, to) at `second`, or a toggle of the entry
// whose source is `source`.
struct Step
{
    QString source;
    QString result;
    QString from = QStringLiteral("en");
    QString to = QStringLiteral("ja");
    bool toggle = false;
};

QList<QString> sourcesOf(const QList<PhoneTranslation> &history)
{
    QList<QString> sources;
    for (const PhoneTranslation &entry : history)
        sources.append(entry.source + (entry.saved ? QStringLiteral("*") : QString()));
    return sources;
}

// The list as the whole-list rule makes it after a change: the saved entries and the first 200
// unsaved ones, each in their order, sorted by date, newest first, equal dates kept in that order.
QList<PhoneTranslation> savedWhole(const QList<PhoneTranslation> &history)
{
    QList<PhoneTranslation> kept;
    QList<PhoneTranslation> unsaved;
    for (const PhoneTranslation &entry : history)
        (entry.saved ? kept : unsaved).append(entry);
    kept.append(unsaved.mid(0, PhoneTranslator::unsavedLimit));
    std::stable_sort(kept.begin(), kept.end(),
                     [](const PhoneTranslation &a, const PhoneTranslation &b) { return a.date > b.date; });
    return kept;
}

PhoneTranslation entryOf(QString source, double date, bool saved)
{
    PhoneTranslation entry;
    entry.id = QUuid::createUuid();
    entry.source = std::move(source);
    entry.result = QStringLiteral("r");
    entry.from = QStringLiteral("en");
    entry.to = QStringLiteral("ja");
    entry.date = date;
    entry.saved = saved;
    return entry;
}

// `count` saved entries a second apart, newest first.
QList<PhoneTranslation> savedEntries(int count)
{
    QList<PhoneTranslation> entries;
    for (int i = count - 1; i >= 0; --i)
        entries.append(entryOf(QStringLiteral("Where is the station number %1?").arg(i), 1000 + i, true));
    return entries;
}

// A heavy user's stored history, as the last save left it: `count` entries a second apart, newest
// first, of which every third of the newest 600 is unsaved (200 in all) and the rest saved.
QList<PhoneTranslation> heavyHistory(int count)
{
    QList<PhoneTranslation> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        PhoneTranslation entry = entryOf(QStringLiteral("Where is the station number %1?").arg(i), 100000 - i,
                                         i >= 600 || i % 3 != 0);
        entry.result = QStringLiteral("駅番号%1はどこですか？").arg(i);
        entries.append(entry);
    }
    return entries;
}

qsizetype savedIn(const QList<PhoneTranslation> &history)
{
    return std::count_if(history.cbegin(), history.cend(), [](const PhoneTranslation &entry) { return entry.saved; });
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TranslationHistoryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PhoneTranslator> translator;
    int second = 0;

    // Whether the store's writes have all reached the disk.
    static bool written() { return platform::standardDefaults()->sync(); }

    // What is stored.
    static QByteArray stored() { return platform::standardDefaults()->value(PhoneTranslator::key).toByteArray(); }

    // What the settings file holds, as the next start of the program reads it.
    static QByteArray storedOnDisk()
    {
        if (!written())
            return "not written";
        const platform::Defaults restarted(platform::standardDefaults()->fileName());
        return restarted.value(PhoneTranslator::key).toByteArray();
    }

    // A translator whose clock moves one second at each reading.
    std::unique_ptr<PhoneTranslator> ticking()
    {
        auto made = std::make_unique<PhoneTranslator>();
        made->setClock([this] { return QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC).addSecs(second++); });
        return made;
    }

    void run(const QList<Step> &steps)
    {
        for (const Step &step : steps) {
            if (!step.toggle) {
                translator->record(step.source, step.result, step.from, step.to);
                continue;
            }
            const auto &history = translator->history();
            const auto found = std::find_if(history.begin(), history.end(),
                                            [&](const PhoneTranslation &entry) { return entry.source == step.source; });
            QVERIFY(found != history.end());
            translator->toggleSaved(*found);
        }
    }

private slots:
    void init()
    {
        testsupport::clearDefaults();
        second = 0;
        translator = ticking();
    }

    void cleanup() { translator.reset(); }

    void recording_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QList<QString>>("sources"); // newest first, "*" marks a saved one
        QTest::addColumn<bool>("written");

        QTest::newRow("empty source") << QList<Step>{{"", "x"}} << QList<QString>{} << false;
        QTest::newRow("empty result") << QList<Step>{{"Hi", ""}} << QList<QString>{} << false;
        QTest::newRow("spaces count") << QList<Step>{{" ", " "}} << QList<QString>{" "} << true;
        QTest::newRow("same source and target twice")
            << QList<Step>{{"Hi", "a"}, {"Hi", "b", "fr"}} << QList<QString>{"Hi"} << true;
        QTest::newRow("canonically equal source")
            << QList<Step>{{"caf\u00e9", "a"}, {"cafe\u0301", "b"}} << QList<QString>{"caf\u00e9"} << true;
        const QString longStart = QStringLiteral("The committee met on Tuesday. ").repeated(2000);
        QTest::newRow("composed far in") << QList<Step>{{longStart + "caf\u00e9", "a"}, {longStart + "cafe\u0301", "b"}}
                                         << QList<QString>{longStart + "caf\u00e9"} << true;
        QTest::newRow("a mark more") << QList<Step>{{"cafe\u0301", "a"}, {"cafe", "b"}}
                                     << QList<QString>{"cafe", "cafe\u0301"} << true;
        QTest::newRow("marks in another order")
            << QList<Step>{{"x\u0323\u0307", "a"}, {"x\u0307\u0323", "b"}} << QList<QString>{"x\u0323\u0307"} << true;
        QTest::newRow("jamo and syllable")
            << QList<Step>{{"\u1100\u1161", "a"}, {"\uac00", "b"}} << QList<QString>{"\u1100\u1161"} << true;
        QTest::newRow("the start of the newest")
            << QList<Step>{{"Hi!", "a"}, {"Hi", "b"}} << QList<QString>{"Hi", "Hi!"} << true;
        QTest::newRow("case counts") << QList<Step>{{"Hi", "a"}, {"hi", "a"}} << QList<QString>{"hi", "Hi"} << true;
        QTest::newRow("another target") << QList<Step>{{"Hi", "a"}, {"Hi", "a", "en", "ko"}}
                                        << QList<QString>{"Hi", "Hi"} << true;
        QTest::newRow("only the newest is compared")
            << QList<Step>{{"Hi", "a"}, {"Bye", "b"}, {"Hi", "a"}} << QList<QString>{"Hi", "Bye", "Hi"} << true;
        QTest::newRow("toggle twice restores")
            << QList<Step>{{"Hi", "a"}, {"Hi", "", "", "", true}, {"Hi", "", "", "", true}} << QList<QString>{"Hi"}
            << true;
        QTest::newRow("saved stays ahead of its date")
            << QList<Step>{{"Old", "a"}, {"New", "b"}, {"Old", "", "", "", true}} << QList<QString>{"New", "Old*"}
            << true;
    }

    void recording()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QList<QString>, sources);
        QFETCH(bool, written);
        run(steps);
        QCOMPARE(sourcesOf(translator->history()), sources);
        QCOMPARE(!stored().isEmpty(), written);
        if (written)
            QCOMPARE(wire::decode<QList<PhoneTranslation>>(stored()), translator->history());
    }

    // With 200 unsaved entries, one more drops the oldest unsaved one, from memory and storage;
    // older saved ones stay.
    void twoHundredUnsavedKept()
    {
        translator->record("saved", "s", "en", "ja");
        run({{"saved", "", "", "", true}});
        for (int i = 0; i < 200; ++i)
            translator->record(QStringLiteral("text %1").arg(i), "r", "en", "ja");
        QCOMPARE(translator->history().size(), 201);
        translator->record("one more", "r", "en", "ja");
        const QList<PhoneTranslation> &history = translator->history();
        QCOMPARE(history.size(), 201);
        QCOMPARE(history.first().source, "one more");
        QCOMPARE(history.at(199).source, "text 1");
        QCOMPARE(history.last().source, "saved");
        QVERIFY(history.last().saved);
        QCOMPARE(wire::decode<QList<PhoneTranslation>>(stored()), history);

        // Un-saving the oldest makes it the 201st unsaved entry: gone at once.
        translator->toggleSaved(history.last());
        QCOMPARE(translator->history().size(), 200);
        QCOMPARE(translator->history().last().source, "text 1");
    }

    // An entry not in the history is added as saved, placed by its own date.
    void toggleAddsAnUnknownEntry()
    {
        run({{"a", "1"}, {"b", "2"}, {"c", "3"}});
        PhoneTranslation outside;
        outside.id = QUuid::createUuid();
        outside.source = "outside";
        outside.result = "r";
        outside.from = "en";
        outside.to = "ja";
        outside.date = translator->history().at(1).date; // as old as "b"
        translator->toggleSaved(outside);
        QCOMPARE(sourcesOf(translator->history()), (QList<QString>{"c", "outside*", "b", "a"}));
    }

    // A change is made on the list in place; whatever the steps, the list is the one the
    // whole-list rule gives after each of them: entries of one instant (a clock that stands or
    // goes back), saved and unsaved among them, past the 200 unsaved, and a stored list that is
    // not in order, which the first change puts in order.
    void changesInPlaceKeepTheWholeListRule_data()
    {
        QTest::addColumn<int>("instantEvery"); // steps that share one instant
        QTest::addColumn<bool>("clockGoesBack");
        QTest::addColumn<bool>("storedOutOfOrder");
        QTest::newRow("a second each") << 1 << false << false;
        QTest::newRow("three to an instant") << 3 << false << false;
        QTest::newRow("the clock goes back") << 2 << true << false;
        QTest::newRow("stored out of order") << 3 << false << true;
    }

    void changesInPlaceKeepTheWholeListRule()
    {
        QFETCH(int, instantEvery);
        QFETCH(bool, clockGoesBack);
        QFETCH(bool, storedOutOfOrder);
        QList<PhoneTranslation> expected;
        if (storedOutOfOrder) {
            // Oldest first, a saved and an unsaved entry of one instant in the wrong order.
            for (int i = 0; i < 20; ++i)
                expected.append(entryOf(QStringLiteral("stored %1").arg(i), 10 + i / 2, i % 3 == 0));
            platform::standardDefaults()->setValue(PhoneTranslator::key, wire::encode(expected));
        }
        int step = 0;
        const auto instant = [&] {
            const int at = step / instantEvery;
            return QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC).addSecs(clockGoesBack && at % 7 == 3 ? -at : at);
        };
        translator = std::make_unique<PhoneTranslator>();
        translator->setClock(instant);
        QCOMPARE(translator->history(), expected);
        QRandomGenerator random(51);
        const auto unsavedIn = [](const QList<PhoneTranslation> &list) {
            return std::count_if(list.begin(), list.end(), [](const PhoneTranslation &e) { return !e.saved; });
        };
        int dropped = 0;
        for (; step < 900; ++step) {
            const int kind = int(random.bounded(10));
            if (kind < 7 || expected.isEmpty()) {
                const QString source = QStringLiteral("text %1").arg(step);
                translator->record(source, "r", "en", "ja");
                const auto made = std::find_if(translator->history().begin(), translator->history().end(),
                                               [&](const PhoneTranslation &entry) { return entry.source == source; });
                // Kept even when it is older than every other unsaved entry (the clock went back):
                // the oldest of those goes.
                QVERIFY(made != translator->history().end());
                expected.prepend(*made);
            } else if (kind < 9) {
                const qsizetype at = random.bounded(qsizetype(expected.size()));
                translator->toggleSaved(expected.at(at));
                expected[at].saved = !expected.at(at).saved;
            } else {
                // One not in the history, as old as one that is.
                const PhoneTranslation outside = entryOf(QStringLiteral("outside %1").arg(step),
                                                         expected.at(random.bounded(qsizetype(expected.size()))).date,
                                                         false);
                translator->toggleSaved(outside);
                expected.prepend(outside);
                expected.first().saved = true;
            }
            dropped += unsavedIn(expected) > PhoneTranslator::unsavedLimit;
            expected = savedWhole(expected);
            QCOMPARE(translator->history(), expected);
        }
        QVERIFY(dropped > 100);
        QCOMPARE(wire::decode<QList<PhoneTranslation>>(storedOnDisk()), expected);
    }

    // With 10,000 saved entries a star changes that one entry alone, and the next start reads it
    // so; stars in quick succession, on one entry or two, end as the last left them.
    void starAmongTenThousand_data()
    {
        QTest::addColumn<QList<int>>("starred"); // the entries starred, by place, one after another
        QTest::newRow("one star") << QList<int>{4321};
        QTest::newRow("one entry twice") << QList<int>{4321, 4321};
        QTest::newRow("two entries") << QList<int>{4321, 9000};
    }

    void starAmongTenThousand()
    {
        QFETCH(QList<int>, starred);
        const QList<PhoneTranslation> before = savedEntries(10000);
        platform::standardDefaults()->setValue(PhoneTranslator::key, wire::encode(before));
        translator = ticking();
        QCOMPARE(translator->history(), before);

        QList<PhoneTranslation> expected = before;
        for (const int at : starred) {
            translator->toggleSaved(before.at(at)); // the entry as its row holds it
            expected[at].saved = !expected.at(at).saved;
            QCOMPARE(translator->history(), expected);
        }
        translator.reset();
        QCOMPARE(wire::decode<QList<PhoneTranslation>>(storedOnDisk()), expected);
        translator = ticking();
        QCOMPARE(translator->history(), expected);
    }

    // The stored form: compact JSON, every key, the id in upper case, dates since 2001.
    void storedForm()
    {
        translator->record("Hi", "Salut", "auto", "fr");
        const JSONValue value = JSONValue::read(stored());
        QCOMPARE(value.toArray().size(), size_t(1));
        const JSONValue::Object &entry = value.toArray().front().toObject();
        QCOMPARE(entry.size(), size_t(7));
        const QString id = entry.at("id").toString();
        QCOMPARE(id, id.toUpper());
        QCOMPARE(QUuid::fromString(id), translator->history().first().id);
        QCOMPARE(entry.at("from").toString(), "auto");
        QCOMPARE(entry.at("saved").toBool(), false);
        // 2026-05-01 08:00 UTC is 799 315 200 seconds after 2001-01-01.
        QCOMPARE(entry.at("date").toNumber(), 799315200.0);
        QVERIFY(!stored().contains(' '));
        QVERIFY(!stored().contains('\n'));
    }

    // What is stored is read back whole by the next translator, in its order.
    void readsBack()
    {
        run({{"a", "1"}, {"b", "2"}, {"a", "", "", "", true}});
        const QList<PhoneTranslation> before = translator->history();
        QVERIFY(written());
        translator = ticking();
        QCOMPARE(translator->history(), before);
    }

    // A long stored history is read on the thread pool. Left alone, it comes whole and is told
    // once; a change made before it has come (a star) is answered in its head at once and made on
    // the history read, and the reading, when it ends, takes nothing back.
    void longHistoryIsReadElsewhere_data()
    {
        QTest::addColumn<bool>("starredBefore");
        QTest::newRow("left alone") << false;
        QTest::newRow("starred before it came") << true;
    }

    void longHistoryIsReadElsewhere()
    {
        QFETCH(bool, starredBefore);
        for (int i = 0; i < 600; ++i) {
            PhoneTranslation entry;
            entry.id = QUuid::createUuid();
            entry.source = QStringLiteral("Where is the station number %1?").arg(i);
            entry.result = QStringLiteral("駅番号%1はどこですか？").arg(i);
            entry.from = "en";
            entry.to = "ja";
            entry.date = 1000 + i;
            translator->toggleSaved(entry);
        }
        const QList<PhoneTranslation> before = translator->history();
        QVERIFY(written());
        QVERIFY(stored().size() >= PhoneTranslator::readElsewhereFrom);

        translator = ticking();
        QVERIFY(!translator->historyRead());
        QSignalSpy changed(translator.get(), &PhoneTranslator::historyChanged);
        QList<PhoneTranslation> expected = before;
        if (starredBefore) {
            translator->toggleSaved(before.at(7));
            expected[7].saved = false;
            QVERIFY(!translator->historyRead());
            QCOMPARE(translator->historyHead()->entries.at(7), expected.at(7));
            QCOMPARE(translator->history(), expected);
            QVERIFY(translator->historyRead());
            QCOMPARE(changed.size(), 1);
            // The pool's reading ends meanwhile and is let go.
            QTest::qWait(200);
        } else {
            QTRY_VERIFY(translator->historyRead());
        }
        QCOMPARE(changed.size(), 1);
        QCOMPARE(translator->history(), expected);
        QCOMPARE(wire::decode<QList<PhoneTranslation>>(storedOnDisk()), expected);
    }

    // A long stored history shows its head at once: the stored list's first entries, read whole.
    // How many entries of the whole are saved comes next, counted on the pool, then the whole, and
    // there is no head any more.
    void longHistoryShowsItsHeadFirst()
    {
        const QList<PhoneTranslation> stored = heavyHistory(10000);
        platform::standardDefaults()->setValue(PhoneTranslator::key, wire::encode(stored));
        translator = ticking();
        QVERIFY(!translator->historyRead());
        QVERIFY(translator->historyHead());
        QCOMPARE(translator->historyHead()->entries, stored.first(PhoneTranslator::headRows));
        QVERIFY(savedIn(translator->historyHead()->entries) >= PhoneTranslator::headSaved);
        QCOMPARE(translator->historyHead()->saved, -1);
        QStringList told;
        connect(translator.get(), &PhoneTranslator::historyHeadChanged, this, [&] {
            QVERIFY(!translator->historyRead());
            QVERIFY(translator->historyHead());
            told << QStringLiteral("counted %1").arg(translator->historyHead()->saved);
        });
        connect(translator.get(), &PhoneTranslator::historyChanged, this, [&] { told << "whole"; });
        QTRY_VERIFY_WITH_TIMEOUT(translator->historyRead(), 20000);
        QCOMPARE(told, (QStringList{QStringLiteral("counted %1").arg(savedIn(stored)), "whole"}));
        QVERIFY(!translator->historyHead());
        QCOMPARE(translator->history(), stored);
        QCOMPARE(platform::standardDefaults()->value(PhoneTranslator::key).toByteArray(), wire::encode(stored));
    }

    // The head reads no more of the stored text than headBytes: a list of long entries has a
    // shorter head, none when its first entry is longer, and the whole comes all the same.
    void headOfLongEntries_data()
    {
        QTest::addColumn<QList<int>>("lengths"); // the newest sources' lengths, before 1,000 short ones
        QTest::addColumn<int>("headEntries");    // -1 for none
        QTest::newRow("short entries") << QList<int>{} << int(PhoneTranslator::headRows);
        QTest::newRow("the first one long") << QList<int>{100000} << -1;
        QTest::newRow("a long one after 20") << (QList<int>(20, 10) << 100000) << 20;
    }

    void headOfLongEntries()
    {
        QFETCH(QList<int>, lengths);
        QFETCH(int, headEntries);
        QList<PhoneTranslation> stored;
        for (const int length : lengths)
            stored.append(entryOf(QString(length, u'a'), 100000 - stored.size(), true));
        for (int i = 0; i < 1000; ++i)
            stored.append(
                entryOf(QStringLiteral("Where is the station number %1?").arg(i), 100000 - stored.size(), true));
        platform::standardDefaults()->setValue(PhoneTranslator::key, wire::encode(stored));
        translator = ticking();
        QVERIFY(!translator->historyRead());
        const PhoneTranslator::Head *head = translator->historyHead();
        QCOMPARE(head ? int(head->entries.size()) : -1, headEntries);
        if (head) {
            QCOMPARE(head->entries, stored.first(headEntries));
            QVERIFY(wire::encode(head->entries).size() <= PhoneTranslator::headBytes);
        }
        QTRY_VERIFY_WITH_TIMEOUT(translator->historyRead(), 20000);
        QCOMPARE(translator->history(), stored);
    }

    // A star given while the rest of a long history is read, before its saved entries have been
    // counted and after, is answered in the head at once, the reading not waited for, and made in
    // the whole when it comes: the same history and stored list as when the same stars are given
    // to the history read whole.
    void starsDuringTheReadAreKept()
    {
        QList<PhoneTranslation> stored = heavyHistory(10000);
        // Entries 1 and 2, both saved, of one instant: 1 unstarred goes behind 2.
        stored[2].date = stored.at(1).date;
        platform::standardDefaults()->setValue(PhoneTranslator::key, wire::encode(stored));
        const QList<qsizetype> atOnce{0, 1, 3};
        const QList<qsizetype> counted{3, 7};
        QList<PhoneTranslation> expected = stored;
        for (const qsizetype at : atOnce + counted)
            expected[at].saved = !expected[at].saved;
        expected = savedWhole(expected);

        translator = ticking();
        QList<bool> readWhenAnswered;
        for (const qsizetype at : atOnce) {
            translator->toggleSaved(stored.at(at));
            readWhenAnswered << translator->historyRead();
        }
        QCOMPARE(translator->historyHead()->saved, -1);
        qsizetype savedInHead = -1;
        QList<PhoneTranslation> headEntries;
        connect(
            translator.get(), &PhoneTranslator::historyHeadChanged, this,
            [&] {
                for (const qsizetype at : counted) {
                    translator->toggleSaved(stored.at(at));
                    readWhenAnswered << translator->historyRead();
                }
                savedInHead = translator->historyHead()->saved;
                headEntries = translator->historyHead()->entries;
            },
            Qt::SingleShotConnection);
        QSignalSpy changed(translator.get(), &PhoneTranslator::historyChanged);
        QTRY_VERIFY_WITH_TIMEOUT(translator->historyRead(), 20000);
        QCOMPARE(readWhenAnswered, QList<bool>(atOnce.size() + counted.size(), false));
        QCOMPARE(savedInHead, savedIn(expected));
        QCOMPARE(headEntries, expected.first(PhoneTranslator::headRows));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(translator->history(), expected);
        QCOMPARE(wire::decode<QList<PhoneTranslation>>(storedOnDisk()), expected);
    }

    // A long stored history that does not read. Its head shows at once when its own entries read;
    // the count lets it go when it finds the rest not to be entries by their members' kinds; an
    // entry whose texts do not read shows the head until the whole has been read. Then the history
    // is empty, as any unreadable one, kept aside; an entry starred in the head meanwhile is kept,
    // one unstarred there is not brought back.
    void unreadableLongHistory_data()
    {
        QTest::addColumn<int>("spoilt");
        QTest::addColumn<QByteArray>("wrong");
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<bool>("headAtOnce");
        QTest::addColumn<QStringList>("told");
        const QStringList counted{"counted"};
        const QStringList letGo{"let go"};
        QTest::newRow("an id that is no UUID")
            << 9000 << QByteArray(R"("id":")") << QByteArray(R"("id":"Z)") << true << counted;
        QTest::newRow("a source that is a number")
            << 9000 << QByteArray(R"("source":"Where is the station number 9000?")") << QByteArray(R"("source":9000)")
            << true << letGo;
        QTest::newRow("lacking saved") << 9000 << QByteArray(R"("saved":true,)") << QByteArray() << true << letGo;
        QTest::newRow("not JSON") << 9000 << QByteArray(R"("saved":true)") << QByteArray(R"("saved":tru)") << true
                                  << letGo;
        QTest::newRow("the first entry lacking saved")
            << 0 << QByteArray(R"("saved":false,)") << QByteArray() << false << QStringList();
    }

    void unreadableLongHistory()
    {
        QFETCH(int, spoilt);
        QFETCH(QByteArray, wrong);
        QFETCH(QByteArray, right);
        QFETCH(bool, headAtOnce);
        QFETCH(QStringList, told);
        const QList<PhoneTranslation> stored = heavyHistory(10000);
        QByteArray text = wire::encode(stored);
        const auto sourceAt = [&](int entry) { return text.indexOf(QStringLiteral("number %1?").arg(entry).toUtf8()); };
        const qsizetype start = text.lastIndexOf(R"({"date")", sourceAt(spoilt));
        const qsizetype at = text.indexOf(wrong, start);
        QVERIFY(start >= 0 && at > start && at < sourceAt(spoilt + 1));
        text.replace(at, wrong.size(), right);
        QVERIFY(!wire::tryDecode<QList<PhoneTranslation>>(text));
        platform::standardDefaults()->setValue(PhoneTranslator::key, text);

        translator = ticking();
        QCOMPARE(bool(translator->historyHead()), headAtOnce);
        if (headAtOnce) {
            // Entry 0 is unsaved and starred, entry 1 saved and unstarred.
            QCOMPARE(translator->historyHead()->entries.first(2), stored.first(2));
            translator->toggleSaved(stored.at(0));
            translator->toggleSaved(stored.at(1));
            QVERIFY(!translator->historyRead());
        }
        QStringList heads;
        connect(translator.get(), &PhoneTranslator::historyHeadChanged, this,
                [&] { heads << (translator->historyHead() ? "counted" : "let go"); });
        QTRY_VERIFY_WITH_TIMEOUT(translator->historyRead(), 20000);
        QCOMPARE(heads, told);
        QVERIFY(!translator->historyHead());
        QCOMPARE(platform::standardDefaults()->value(platform::Defaults::asideKey(PhoneTranslator::key, 1)),
                 QVariant(text));
        if (!headAtOnce) {
            QVERIFY(translator->history().isEmpty());
            QCOMPARE(platform::standardDefaults()->value(PhoneTranslator::key), QVariant(text));
            return;
        }
        PhoneTranslation starred = stored.at(0);
        starred.saved = true;
        QCOMPARE(translator->history(), QList<PhoneTranslation>{starred});
        QCOMPARE(wire::decode<QList<PhoneTranslation>>(storedOnDisk()), QList<PhoneTranslation>{starred});
    }

    // Whatever text an entry holds, the next translator reads it back: a surrogate that is not
    // half of a pair as U+FFFD, everything else as it was.
    void everyTextReadsBack()
    {
        const QString odd = QString(QChar(0xdc00)) + QChar(0) + u"\u001f\uFFFE\U0001F600"_qs + QChar(0xd800);
        const QString repaired = u"\ufffd"_qs + QChar(0) + u"\u001f\uFFFE\U0001F600\ufffd"_qs;
        run({{odd, odd, odd, "ja"}});
        QVERIFY(written());
        translator = ticking();
        QCOMPARE(translator->history().size(), 1);
        const PhoneTranslation &entry = translator->history().first();
        QCOMPARE(entry.source, repaired);
        QCOMPARE(entry.result, repaired);
        QCOMPARE(entry.from, repaired);
    }

    // A long entry is encoded and written away from the main thread while more changes come: the
    // history has each at once, and when the writes end the newest history is on disk.
    void writesKeepTheirOrder()
    {
        const QString japanese = QStringLiteral("四半期の数字を添付しました。").repeated(40000);
        QSignalSpy changed(translator.get(), &PhoneTranslator::historyChanged);
        translator->record("long", japanese, "he", "ja");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(translator->history().first().result, japanese);
        run({{"a", "1"}, {"b", "2"}, {"long", "", "", "", true}, {"a", "", "", "", true}, {"c", "3"}});
        QCOMPARE(changed.size(), 6);
        const QList<PhoneTranslation> kept = wire::decode<QList<PhoneTranslation>>(storedOnDisk());
        QCOMPARE(sourcesOf(kept), (QList<QString>{"c", "b", "a*", "long*"}));
        QCOMPARE(kept, translator->history());
    }

    // A translator that goes the moment after its changes loses none: the next one reads the
    // newest history whole, and so does the next start of the program.
    void nothingLostWhenTheTranslatorGoes()
    {
        const QString japanese = QStringLiteral("二つ目の表には地域別の内訳があります。").repeated(30000);
        translator->record("long", japanese, "he", "ja");
        run({{"a", "1"}, {"long", "", "", "", true}, {"b", "2"}});
        const QList<PhoneTranslation> last = translator->history();
        translator.reset();
        translator = ticking();
        QCOMPARE(translator->history(), last);
        QCOMPARE(translator->history().last().result, japanese);
        QCOMPARE(wire::decode<QList<PhoneTranslation>>(storedOnDisk()), last);
    }

    // A history that cannot be encoded (a date that is no number) is not written: what was stored
    // stays, the history in memory keeps the change, and the write still ends.
    void unencodableLeavesTheStoredValue()
    {
        translator->record("Hi", "Salut", "en", "fr");
        const QByteArray before = stored();
        QCOMPARE(wire::decode<QList<PhoneTranslation>>(before).size(), 1);
        PhoneTranslation odd = translator->history().first();
        odd.id = QUuid::createUuid();
        odd.date = std::numeric_limits<double>::infinity();
        translator->toggleSaved(odd);
        QCOMPARE(translator->history().size(), 2);
        QCOMPARE(stored(), before);
        QCOMPARE(storedOnDisk(), before);
    }

    void unreadableGivesEmpty_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("lacking saved") << QVariant(
            QByteArray(R"([{"id":"6F1F0A2B-3C4D-4E5F-8A9B-0C1D2E3F4A5B","source":"a","result":"b",)"
                       R"("from":"en","to":"ja","date":1}])"));
        QTest::newRow("not an array") << QVariant(QByteArray(R"({"id":"x"})"));
        QTest::newRow("not JSON") << QVariant(QByteArray("[{"));
        QTest::newRow("text, not bytes") << QVariant(QStringLiteral("[]"));
    }

    void unreadableGivesEmpty()
    {
        QFETCH(QVariant, value);
        platform::standardDefaults()->setValue(PhoneTranslator::key, value);
        translator = ticking();
        QVERIFY(translator->history().isEmpty());
        QCOMPARE(platform::standardDefaults()->value(PhoneTranslator::key), value); // untouched until a save
        translator->record("Hi", "Salut", "en", "fr");
        QCOMPARE(wire::decode<QList<PhoneTranslation>>(stored()).size(), 1);
        // What did not read is kept aside, once however often it is met.
        translator = ticking();
        platform::standardDefaults()->setValue(PhoneTranslator::key, value);
        translator = ticking();
        QCOMPARE(platform::standardDefaults()->value(platform::Defaults::asideKey(PhoneTranslator::key, 1)), value);
        QVERIFY(!platform::standardDefaults()->contains(platform::Defaults::asideKey(PhoneTranslator::key, 2)));
    }
};

QTEST_MAIN(TranslationHistoryTest)
#include "tst_translation_history.moc"
