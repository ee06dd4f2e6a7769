// The health sync with a fake health store against the test computer.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeHealthStore.h"

#include "areas/SensorsArea.h"
#include "cancel/CancelToken.h"
#include "platform/Defaults.h"
#include "sensors/HealthSync.h"

#include <QJsonObject>
#include <QtTest>

using HealthReply = peer::SensorsArea::HealthReply;

namespace {

// The test runs in Berlin (TZ in CMakeLists.txt); its "now" is the morning after the clocks went forward.
const QTimeZone berlin("Europe/Berlin");
// Defined after berlin on purpose: objects at file level are built in the order they stand, and
// this one needs the zone. Summer time began the day before, so 10:00 here is 08:00 UTC.
const QDateTime launch(QDate(2025, 3, 31), QTime(10, 0), berlin);

// The first moment of a day in Berlin. The expected read starts are built from local midnights,
// not by subtracting multiples of 86 400 s, because the day of the clock change has only 23 hours.
QDateTime startOf(int year, int month, int day)
{
    return QDate(year, month, day).startOfDay(berlin);
}

QDateTime at(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), berlin);
}

// Builds the expected JSON from day and number pairs. QJsonObject keeps its keys sorted, so the
// order written in a test doesn't matter when objects are compared.
QJsonObject object(std::initializer_list<std::pair<QString, double>> members)
{
    QJsonObject made;
    for (const auto &[key, value] : members)
        made.insert(key, value);
    return made;
}

} // namespace

// Each test, and each row of a data-driven one, gets a paired client, an empty fake store and a
// new sync. Tests fill the store, run the sync and check three places: what the store was asked,
// what the computer took in, and what the sync shows or left in the defaults.
class HealthSyncTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::unique_ptr<FakeHealthStore> store;
    std::unique_ptr<HealthSync> health;
    // The sync's clock reads this on each call, so it also serves a sync made later in the same
    // test.
    QDateTime now = launch;

    peer::SensorsArea &sensors() { return computer->area<peer::SensorsArea>(); }
    static platform::Defaults *defaults() { return platform::standardDefaults(); }

    // A new sync reading the defaults as they are now, on the test's clock.
    void makeSync()
    {
        // The new sync is built before the old one goes, and its constructor runs before the test
        // clock is set. A second call within a test stands for a restart: only what the defaults
        // hold carries over.
        health = std::make_unique<HealthSync>();
        health->setClock([this] { return now; });
    }

    // Puts the sync in the state an earlier run would have left, without turnOn(), so no access is
    // asked for and no first sync runs. Without an argument no last sync is known.
    void storeOn(const std::optional<QDateTime> &lastSync = {})
    {
        // The defaults have to be written before makeSync(), as the sync takes up what they hold
        // when it is made.
        defaults()->setValue(HealthSync::onKey, true);
        if (lastSync)
            defaults()->setValue(HealthSync::lastSyncKey, double(lastSync->toSecsSinceEpoch()));
        makeSync();
    }

    // A day of steps and a night of sleep.
    void fillStore()
    {
        // Picked for the rounding and the gaps: 1234.5 steps become 1235, 80.2 become 80, and the
        // day with 0 is left out of what is sent.
        store->sums = {{startOf(2025, 3, 29), 1234.5}, {startOf(2025, 3, 30), 0}, {startOf(2025, 3, 31), 80.2}};
        // 23:00 to 07:15 is 8.25 hours, sent as 8.3 under 31 March, the day the sleep ended.
        store->spans = {{at(3, 30, 23, 0), at(3, 31, 7, 15)}};
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        store = std::make_unique<FakeHealthStore>();
        now = launch;
        makeSync();
    }

    // Runs after a failed test too. The sync goes before the store and the computer it works with,
    // the reverse of init().
    void cleanup()
    {
        health.reset();
        store.reset();
        stop();
    }

    void firstSwitchOnSendsFourHundredDays()
    {
        fillStore();
        // Made before turnOn() so that it sees the change to syncing as well as the change back.
        // It watches this sync object only, not the one made further down.
        QSignalSpy syncing(health.get(), &HealthSync::isSyncingChanged);
        testsupport::await(health->turnOn());
        QVERIFY(health->isOn());
        QCOMPARE(platform::storedBool(*defaults(), HealthSync::onKey), true);
        QCOMPARE(store->accessRequests, 1);
        // 400 days before 31 March 2025: 365 lead to 31 March 2024, and 35 more to 25 February.
        QCOMPARE(store->stepsFrom, QList<QDateTime>{startOf(2024, 2, 25)});
        // Sleep is read from 12 hours earlier, noon on 24 February, so that a night begun on the
        // evening before the first day is read whole.
        QCOMPARE(store->sleepFrom, QList<QDateTime>{startOf(2024, 2, 25).addSecs(-12 * 3600)});
        QCOMPARE(sensors().steps, object({{"2025-03-29", 1235}, {"2025-03-31", 80}}));
        QCOMPARE(sensors().sleep, object({{"2025-03-31", 8.3}}));
        QCOMPARE(health->summary(), "Sent 2 days of steps and 1 nights of sleep.");
        QCOMPARE(health->lastSync(), now);
        QCOMPARE(defaults()->value(HealthSync::lastSyncKey).toDouble(), double(now.toSecsSinceEpoch()));
        QCOMPARE(defaults()->value(HealthSync::summaryKey).toString(), health->summary());
        QCOMPARE(health->problem(), "");
        // One change when the sync starts and one when it ends.
        QCOMPARE(syncing.count(), 2);
        QVERIFY(!health->isSyncing());

        // What a later launch starts from.
        makeSync();
        QVERIFY(health->isOn());
        QCOMPARE(health->lastSync(), now);
        QCOMPARE(health->summary(), "Sent 2 days of steps and 1 nights of sleep.");
    }

    // Two ways to fail before anything is read: the store isn't there, or asking for access
    // throws. In the second the store's own text follows a fixed opening.
    void switchingOnFails_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("accessFails");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no health store") << false << false << HealthSync::notAvailable;
        QTest::newRow("the request fails")
            << true << true << "Couldn't ask for Health access: Health access isn't possible now.";
    }

    void switchingOnFails()
    {
        QFETCH(bool, available);
        QFETCH(bool, accessFails);
        QFETCH(QString, problem);
        // With data in the store, the count of 0 pushes below comes from the failed switch-on and
        // not from having nothing to send.
        fillStore();
        store->isAvailable = available;
        if (accessFails)
            store->accessFailure = std::make_exception_ptr(
                HealthStoreError(QStringLiteral("Health access isn't possible now.")));
        testsupport::await(health->turnOn());
        QCOMPARE(health->problem(), problem);
        QVERIFY(!health->isOn());
        // The key must be absent, not stored as false: a failed switch-on writes nothing.
        QVERIFY(!defaults()->contains(HealthSync::onKey));
        QCOMPARE(callsOf("health.push"), 0);
    }

    // Declined access reads as nothing at all: switched on, nothing sent, the text says where to allow it.
    void nothingToShare_data()
    {
        QTest::addColumn<bool>("noDataErrors");
        QTest::newRow("empty reads") << false;
        QTest::newRow("the store's no-data errors") << true;
    }

    void nothingToShare()
    {
        QFETCH(bool, noDataErrors);
        if (noDataErrors) {
            // The store may report "no data" as an error. On both reads it has to end like an
            // empty result, not as a failure with its own text.
            store->stepsFailure = std::make_exception_ptr(HealthStoreError::nothingFound());
            store->sleepFailure = std::make_exception_ptr(HealthStoreError::nothingFound());
        }
        testsupport::await(health->turnOn());
        QVERIFY(health->isOn());
        QCOMPARE(health->problem(), HealthSync::nothingToShare);
        QCOMPARE(callsOf("health.push"), 0);
        // Nothing was sent, so no last sync is noted, and the next due check still counts as
        // having none.
        QVERIFY(!health->lastSync().isValid());
        QVERIFY(!health->isSyncing());
    }

    void whenDue_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("lastSync");
        QTest::addColumn<QList<QDateTime>>("reads");
        // A sync is due from 900 s on, the limit included: 899 s reads nothing, 900 s reads.
        QTest::newRow("899 s after") << std::optional(launch.addSecs(-899)) << QList<QDateTime>{};
        QTest::newRow("900 s after, two weeks")
            << std::optional(launch.addSecs(-900)) << QList<QDateTime>{startOf(2025, 3, 17)};
        // An hour ahead gives an elapsed time of -3600 s, which is below 900, so nothing is read
        // until the clock has caught up.
        QTest::newRow("a last sync in the future waits") << std::optional(launch.addSecs(3600)) << QList<QDateTime>{};
        QTest::newRow("none known, 400 days") << std::optional<QDateTime>() << QList<QDateTime>{startOf(2024, 2, 25)};
    }

    // The two-week start across the clock change is 17 March at midnight: 14 × 86 400 s before
    // the start of today would be 23:00 the day before.
    void whenDue()
    {
        QFETCH(std::optional<QDateTime>, lastSync);
        QFETCH(QList<QDateTime>, reads);
        fillStore();
        storeOn(lastSync);
        testsupport::await(health->syncIfDue());
        QCOMPARE(store->stepsFrom, reads);
        // The store holds data in each row, so each read leads to one push, and no read to none.
        QCOMPARE(callsOf("health.push"), int(reads.size()));
    }

    // No key was stored, so the sync made in init() is off. Calling sync() directly must be
    // stopped as well, not just the due check.
    void offSyncsNothing()
    {
        fillStore();
        testsupport::await(health->syncIfDue());
        testsupport::await(health->sync(true));
        QCOMPARE(store->stepsFrom.size(), 0);
        QCOMPARE(callsOf("health.push"), 0);
    }

    void oneSideEmpty_data()
    {
        QTest::addColumn<bool>("withSteps");
        QTest::addColumn<QJsonObject>("steps");
        QTest::addColumn<QJsonObject>("sleep");
        QTest::newRow("steps only") << true << object({{"2025-03-29", 1235}, {"2025-03-31", 80}}) << QJsonObject();
        QTest::newRow("sleep only") << false << QJsonObject() << object({{"2025-03-31", 8.3}});
    }

    // One side with data is enough for a push, and the summary then counts the other as 0, as in
    // "Sent 2 days of steps and 0 nights of sleep."
    void oneSideEmpty()
    {
        QFETCH(bool, withSteps);
        QFETCH(QJsonObject, steps);
        QFETCH(QJsonObject, sleep);
        fillStore();
        if (withSteps)
            store->spans.clear();
        else
            store->sums.clear();
        storeOn();
        testsupport::await(health->sync(false));
        QCOMPARE(callsOf("health.push"), 1);
        QCOMPARE(sensors().steps, steps);
        QCOMPARE(sensors().sleep, sleep);
        QCOMPARE(health->summary(),
                 QStringLiteral("Sent %1 days of steps and %2 nights of sleep.").arg(steps.size()).arg(sleep.size()));
    }

    void storeFailureShowsItsText()
    {
        fillStore();
        // Only the sleep read fails. The steps that could be read aren't sent on their own, so a
        // push never holds half of what was asked for.
        store->sleepFailure = std::make_exception_ptr(HealthStoreError(QStringLiteral("The health store is locked.")));
        storeOn();
        testsupport::await(health->sync(false));
        QCOMPARE(health->problem(), "The health store is locked.");
        QCOMPARE(callsOf("health.push"), 0);
        QVERIFY(!health->isSyncing());
    }

    // A cancelled read ends the sync like a failure, with nothing sent and syncing over, but
    // leaves no text for the user.
    void cancelledShowsNothing()
    {
        fillStore();
        store->stepsFailure = std::make_exception_ptr(Cancelled());
        storeOn();
        testsupport::await(health->sync(false));
        QCOMPARE(health->problem(), "");
        QVERIFY(!health->isSyncing());
        QCOMPARE(callsOf("health.push"), 0);
    }

    // Already taken: done for this run, but what is stored stays, so a restart goes by the older time.
    void duplicateMovesLastSyncInMemoryOnly()
    {
        fillStore();
        // An hour ago is well past the 900 s limit, so syncIfDue() does sync.
        const QDateTime earlier = launch.addSecs(-3600);
        storeOn(earlier);
        defaults()->setValue(HealthSync::summaryKey, QStringLiteral("Sent 1 days of steps and 1 nights of sleep."));
        // storeOn() made its sync before the summary was stored, so another is needed to take it
        // up.
        makeSync();
        sensors().healthReply = HealthReply::Duplicate;
        testsupport::await(health->syncIfDue());
        QCOMPARE(callsOf("health.push"), 1);
        QCOMPARE(health->problem(), "");
        QCOMPARE(health->lastSync(), now);
        // The old summary stays, although this push held 2 days of steps: a duplicate doesn't
        // count as newly sent.
        QCOMPARE(health->summary(), "Sent 1 days of steps and 1 nights of sleep.");
        QCOMPARE(defaults()->value(HealthSync::lastSyncKey).toDouble(), double(earlier.toSecsSinceEpoch()));
        makeSync();
        QCOMPARE(health->lastSync(), earlier);
    }

    // A reply without its sleep part is treated as unreadable. Neither the sync nor the defaults
    // may then claim that something was sent.
    void replyLackingSleepStoresNothing()
    {
        fillStore();
        storeOn();
        sensors().healthReply = HealthReply::LackingSleep;
        testsupport::await(health->sync(true));
        QCOMPARE(health->problem(),
                 "Your Mac sent something this app couldn't read. Make sure both apps are up to date.");
        QVERIFY(!health->lastSync().isValid());
        QCOMPARE(health->summary(), "");
        QVERIFY(!defaults()->contains(HealthSync::lastSyncKey));
        QVERIFY(!defaults()->contains(HealthSync::summaryKey));
    }

    void syncDuringSyncReturnsAtOnce()
    {
        fillStore();
        storeOn();
        computer->fault(QStringLiteral("health.push"), peer::Fault::hold());
        // The task is kept so that it can be awaited once the answer is let go.
        auto first = health->sync(false);
        // Waits until the push has reached the computer. From here the first sync hangs on the
        // held answer.
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QVERIFY(health->isSyncing());
        testsupport::await(health->sync(false));
        // No last sync is stored, so this would be due. Only the sync under way stops it, and both
        // calls return while the answer is still held.
        testsupport::await(health->syncIfDue());
        QCOMPARE(store->stepsFrom.size(), 1);
        QCOMPARE(computer->release(QStringLiteral("health.push")), 1);
        testsupport::await(std::move(first));
        QVERIFY(!health->isSyncing());
        QCOMPARE(callsOf("health.push"), 1);
        QCOMPARE(health->summary(), "Sent 2 days of steps and 1 nights of sleep.");
    }

    // The computer's own words are shown unchanged, and a refused push leaves no last sync behind.
    void refusalShowsItsText()
    {
        fillStore();
        storeOn();
        computer->answer(QStringLiteral("health.push"),
                         peer::Outcome::refusal(QStringLiteral("Health is off on this Mac.")));
        testsupport::await(health->sync(false));
        QCOMPARE(health->problem(), "Health is off on this Mac.");
        QVERIFY(!health->lastSync().isValid());
        QVERIFY(!health->isSyncing());
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(HealthSyncTest)
#include "tst_health_sync.moc"
