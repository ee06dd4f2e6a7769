// The shortcuts page's model against the test computer: the pinned and all sections under a
// search, the status row, and a run.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/RecordingHaptics.h"

#include "areas/PagesArea.h"
#include "pages/ShortcutsScreenModel.h"
#include "platform/Defaults.h"

#include <QtTest>

using peer::Fault;

class ShortcutsScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    RecordingHaptics haptics;
    std::unique_ptr<ShortcutsScreenModel> model;

    peer::ShortcutsPart &part() { return computer->area<peer::PagesArea>().shortcuts; }

    void load()
    {
        testsupport::await(model->feed().refresh());
        QVERIFY(model->hasRecord());
    }

    // The shortcuts of one card of the page's rows, pinned or of all.
    QStringList namesOf(bool pinned) const
    {
        KeyedListModel *rows = model->rows();
        QStringList names;
        for (int at = 0; at < rows->rowCount(); ++at) {
            const QVariantMap row = rows->get(at);
            if (!row.value("head").toBool() && row.value("pinned").toBool() == pinned)
                names << row.value("name").toString();
        }
        return names;
    }
    QStringList pinnedNames() const { return namesOf(true); }
    QStringList allNames() const { return namesOf(false); }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        model = std::make_unique<ShortcutsScreenModel>();
        haptics.played.clear();
    }

    void cleanup()
    {
        model.reset();
        platform::standardDefaults()->remove("words.computer");
        stop();
    }

    // Pinned in the order of `pinned`, even when `names` lacks it; the rest in the order of
    // `names`, each name once; the search narrows both, ignoring case but not accents.
    void theSections_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("pinned");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("pinnedRows");
        QTest::addColumn<QStringList>("allRows");
        const QStringList reports{"Weekly report", "Re port", "REPORT card", "Backup"};
        QTest::newRow("pinned apart") << QStringList{"A", "B", "C"} << QStringList{"B"} << "" << QStringList{"B"}
                                      << QStringList{"A", "C"};
        QTest::newRow("pinned not among the names")
            << QStringList{"A"} << QStringList{"Z"} << "" << QStringList{"Z"} << QStringList{"A"};
        QTest::newRow("more pinned than names") << QStringList{"A", "B", "A"} << QStringList{"X", "A", "Y", "Z"} << ""
                                                << QStringList{"X", "A", "Y", "Z"} << QStringList{"B"};
        QTest::newRow("pinned in its own order")
            << QStringList{"A", "B", "C"} << QStringList{"C", "A"} << "" << QStringList{"C", "A"} << QStringList{"B"};
        QTest::newRow("rEpOrT") << reports << QStringList() << "rEpOrT" << QStringList()
                                << QStringList{"Weekly report", "REPORT card"};
        QTest::newRow("an empty search holds all") << reports << QStringList() << "" << QStringList() << reports;
        QTest::newRow("only pinned ones match")
            << QStringList{"Alpha", "Beta"} << QStringList{"Beta"} << "bet" << QStringList{"Beta"} << QStringList();
        QTest::newRow("nothing matches") << QStringList{"Alpha", "Beta"} << QStringList{"Beta"} << "zz" << QStringList()
                                         << QStringList();
        QTest::newRow("not trimmed") << QStringList{"Log water", "Logwater"} << QStringList() << "g w" << QStringList()
                                     << QStringList{"Log water"};
        QTest::newRow("accents count") << QStringList{"Café", "Cafe"} << QStringList() << "CAFÉ" << QStringList()
                                       << QStringList{"Café"};
        QTest::newRow("the same name twice")
            << QStringList{"A", "B", "A"} << QStringList() << "" << QStringList() << QStringList{"A", "B", "A"};
    }

    void theSections()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, pinned);
        QFETCH(QString, search);
        QFETCH(QStringList, pinnedRows);
        QFETCH(QStringList, allRows);
        part().names = names;
        part().pinned = pinned;
        load();
        model->setSearch(search);
        QCOMPARE(pinnedNames(), pinnedRows);
        QCOMPARE(allNames(), allRows);
        QCOMPARE(model->allHeader(), "All shortcuts");
        QVERIFY(model->hasNames());
    }

    // A name twice stays twice through a change of the list, each row kept by its occurrence.
    void repeatedNamesThroughAPoll()
    {
        part().names = QStringList{"A", "A", "B"};
        part().pinned = QStringList{"P", "P"};
        load();
        QCOMPARE(allNames(), (QStringList{"A", "A", "B"}));
        QCOMPARE(pinnedNames(), (QStringList{"P", "P"}));
        QSignalSpy reset(model->rows(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(model->rows(), &QAbstractItemModel::rowsRemoved);
        part().names = QStringList{"A", "B", "A", "C"};
        load();
        QCOMPARE(allNames(), (QStringList{"A", "B", "A", "C"}));
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 0);
        part().names = QStringList{"B"};
        load();
        QCOMPARE(allNames(), QStringList{"B"});
    }

    // A long list into an empty page: its first rows at once, the whole a turn or two later by
    // insertions after them, each card's first and last rows marked as in a short list.
    void aLongListFirstRowsAtOnce_data()
    {
        QTest::addColumn<QStringList>("pinned");
        QTest::addColumn<QStringList>("pinnedAtOnce");
        QTest::addColumn<QStringList>("allAtOnce");
        const auto named = [](const QString &prefix, int from, int to) {
            QStringList names;
            for (int n = from; n < to; ++n)
                names << prefix + QString::number(n);
            return names;
        };
        QStringList someFirst = named("n", 0, 64);
        someFirst.removeOne("n3");
        QTest::newRow("no pinned") << QStringList() << QStringList() << named("n", 0, 64);
        QTest::newRow("pinned among the names") << QStringList{"n3", "n70"} << QStringList{"n3", "n70"} << someFirst;
        QTest::newRow("pinned past a screenful") << named("p", 0, 100) << named("p", 0, 64) << QStringList();
    }

    void aLongListFirstRowsAtOnce()
    {
        QFETCH(QStringList, pinned);
        QFETCH(QStringList, pinnedAtOnce);
        QFETCH(QStringList, allAtOnce);
        QStringList names;
        for (int n = 0; n < 5000; ++n)
            names << QStringLiteral("n%1").arg(n);
        part().names = names;
        part().pinned = pinned;
        QSignalSpy reset(model->rows(), &QAbstractItemModel::modelReset);
        load();
        QCOMPARE(pinnedNames(), pinnedAtOnce);
        QCOMPARE(allNames(), allAtOnce);
        QStringList all = names;
        for (const QString &name : pinned)
            all.removeOne(name);
        QTRY_COMPARE(allNames(), all);
        QCOMPARE(pinnedNames(), pinned);
        QCOMPARE(reset.size(), 0);
        KeyedListModel *rows = model->rows();
        for (int at = 0; at < rows->rowCount(); ++at) {
            const QVariantMap row = rows->get(at);
            if (row.value("head").toBool())
                continue;
            const bool ends = at + 1 == rows->rowCount() || rows->get(at + 1).value("head").toBool();
            QCOMPARE(row.value("first").toBool(), rows->get(at - 1).value("head").toBool());
            QCOMPARE(row.value("last").toBool(), ends);
        }
    }

    // Under a search typed before the first record, a long list comes whole: its first names may
    // hold none of what later ones do, and an empty card would show for a turn.
    void underASearchALongListComesWhole()
    {
        QStringList names;
        for (int n = 0; n < 5000; ++n)
            names << QStringLiteral("n%1").arg(n);
        part().names = names;
        part().pinned = QStringList();
        model->setSearch("n49");
        load();
        QCOMPARE(model->rows()->rowCount(), 0);
        QStringList matching{"n49"};
        for (int n = 490; n < 500; ++n)
            matching << QStringLiteral("n%1").arg(n);
        for (int n = 4900; n < 5000; ++n)
            matching << QStringLiteral("n%1").arg(n);
        QTRY_COMPARE(allNames(), matching);
    }

    // The search survives a poll.
    void theSearchOutlivesAPoll()
    {
        part().names = QStringList{"Weekly report", "Backup"};
        part().pinned = QStringList();
        load();
        model->setSearch("report");
        part().names = QStringList{"Weekly report", "Backup", "Monthly report"};
        load();
        QCOMPARE(model->search(), "report");
        QCOMPARE(allNames(), (QStringList{"Weekly report", "Monthly report"}));
    }

    // No names: an empty header and the notice, naming the computer; "Pinned" goes by `pinned`.
    void noShortcutsYet_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("absent") << QVariant() << "Shortcuts made in the Shortcuts app on the Mac appear here.";
        QTest::newRow("PC") << QVariant("PC") << "Shortcuts made in the Shortcuts app on the PC appear here.";
    }

    void noShortcutsYet()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, message);
        if (stored.isValid())
            platform::standardDefaults()->setValue("words.computer", stored.toString());
        part().names = QStringList();
        part().pinned = QStringList();
        part().lastResult.reset();
        load();
        QVERIFY(!model->hasNames());
        QCOMPARE(model->allHeader(), QString());
        QCOMPARE(model->emptyMessage(), message);
        QCOMPARE(pinnedNames(), QStringList());
        QCOMPARE(model->runningText(), QString());
        QCOMPARE(model->resultText(), QString());
        model->setSearch("zz"); // the notice depends on the names alone
        QVERIFY(!model->hasNames());
    }

    // Running: "Running A…" and every row off; else the last result, and no row for an empty one.
    void theStatusRow_data()
    {
        QTest::addColumn<QVariant>("running");
        QTest::addColumn<QVariant>("lastResult");
        QTest::addColumn<QString>("runningText");
        QTest::addColumn<QString>("resultText");
        QTest::newRow("running") << QVariant("A") << QVariant("Done") << QString("Running A\u2026") << QString();
        QTest::newRow("done") << QVariant() << QVariant("Done") << QString() << QString("Done");
        QTest::newRow("an empty result") << QVariant() << QVariant("") << QString() << QString();
        QTest::newRow("neither") << QVariant() << QVariant() << QString() << QString();
    }

    void theStatusRow()
    {
        QFETCH(QVariant, running);
        QFETCH(QVariant, lastResult);
        QFETCH(QString, runningText);
        QFETCH(QString, resultText);
        part().names = QStringList{"A", "B"};
        if (running.isValid()) {
            part().running = running.toString();
            part().runTime = std::chrono::hours(1);
        }
        part().lastResult = lastResult.isValid() ? std::optional(lastResult.toString()) : std::nullopt;
        load();
        QCOMPARE(model->runningText(), runningText);
        QCOMPARE(model->resultText(), resultText);
        QCOMPARE(model->isRunning(), running.isValid());
        QCOMPARE(model->running(), running.toString());
    }

    // A tap sends one "shortcuts.run" naming the row; its reply shows the run at once, and a later
    // poll its result.
    void aRun()
    {
        part().names = QStringList{"Weekly report"};
        part().runTime = std::chrono::hours(1);
        load();
        model->run("Weekly report");
        QCOMPARE(haptics.played, QList<QString>{"impact:light"});
        QTRY_VERIFY(model->isRunning());
        QCOMPARE(computer->calls("shortcuts.run").size(), 1);
        QCOMPARE(computer->calls("shortcuts.run").first().params, (QJsonObject{{"name", "Weekly report"}}));
        QCOMPARE(model->runningText(), "Running Weekly report\u2026");
        model->run("Weekly report"); // every row is off while one runs
        QTest::qWait(50);
        QCOMPARE(callsOf("shortcuts.run"), 1);
        part().runTime = std::chrono::milliseconds(0);
        load();
        QVERIFY(!model->isRunning());
        QCOMPARE(model->resultText(), "Weekly report finished.");
    }

    // A refused run: the alert's notice and a warning; the record stays as it was.
    void aRefusedRun()
    {
        part().names = QStringList{"A"};
        part().lastResult.reset();
        load();
        computer->fault("shortcuts.run", Fault::withStatus(500));
        model->run("A");
        QTRY_VERIFY(model->feed().notice().has_value());
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "notice:warning"}));
        QVERIFY(!model->isRunning());
        QCOMPARE(allNames(), QStringList{"A"});
    }

    // The same name always gets the same tile colour.
    void theTileColour()
    {
        QCOMPARE(model->colorIndex("abc"), 6);
        QCOMPARE(model->colorIndex(""), 0);
        QCOMPARE(model->colorIndex("e\u0301"), 6);
    }
};

QTEST_MAIN(ShortcutsScreenTest)
#include "tst_shortcuts_screen.moc"
