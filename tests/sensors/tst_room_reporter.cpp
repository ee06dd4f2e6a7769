// The room signal reporter driven by a fake central against the test computer.

#include "support/ClientFixture.h"

#include "areas/SensorsArea.h"
#include "sensors/RoomReporter.h"

#include <QtTest>

using CentralState = BleCentral::State;
using PeripheralState = BlePeripheral::State;

namespace {

// A peripheral that writes down what it was asked, "name:call".
class FakePeripheral final : public BlePeripheral
{
public:
    // Keeps a reference to the test's journal. The central writes to the same list, so the order
    // of calls across both can be checked.
    FakePeripheral(QString name, QStringList &journal) : m_name(std::move(name)), m_journal(journal) {}

    // Set by the test; no call on this fake changes it.
    PeripheralState now = PeripheralState::Disconnected;

    PeripheralState state() const override { return now; }
    void discoverServices(const QList<QUuid> &services) override { note("services", services); }
    void discoverCharacteristics(const QUuid &service, const QList<QUuid> &characteristics) override
    {
        note(service == RoomReporter::service ? "characteristics of service" : "characteristics of another",
             characteristics);
    }
    // Notes only the characteristic; the service passed along isn't checked.
    void notify(const QUuid &, const QUuid &characteristic) override { note("notify", {characteristic}); }
    void readRssi() override { m_journal.append(m_name + ":readRssi"); }

private:
    void note(const char *call, const QList<QUuid> &ids)
    {
        QStringList names;
        // Ids other than the two the reporter looks for become "other", so a request that isn't
        // narrowed down shows in the journal.
        for (const QUuid &id : ids)
            names.append(id == RoomReporter::service ? "service" : id == RoomReporter::tick ? "tick" : "other");
        m_journal.append(m_name + ':' + QLatin1String(call) + '(' + names.join(',') + ')');
    }

    QString m_name;
    QStringList &m_journal;
};

// A central whose state the test sets; it writes down what it was asked.
class FakeCentral final : public BleCentral
{
public:
    explicit FakeCentral(QStringList &journal) : m_journal(journal) {}

    CentralState now = CentralState::Unknown;
    QList<BlePeripheral *> alreadyConnected;

    CentralState state() const override { return now; }
    QList<BlePeripheral *> connectedPeripherals(const QList<QUuid> &services) override
    {
        // The list must hold exactly the one service. An empty list, or one with further entries,
        // is noted as "other".
        m_journal.append(services == QList<QUuid>{RoomReporter::service} ? "central:connected(service)"
                                                                         : "central:connected(other)");
        return alreadyConnected;
    }
    void scan(const QList<QUuid> &services) override
    {
        m_journal.append(services == QList<QUuid>{RoomReporter::service} ? "central:scan(service)"
                                                                         : "central:scan(other)");
    }
    void stopScan() override { m_journal.append("central:stopScan"); }
    // Only notes the request. No connection follows by itself: the test calls the reporter's
    // connected() or failedToConnect() in the central's place.
    void connectTo(BlePeripheral *peripheral) override
    {
        m_journal.append("central:connect(" + QString(peripheral == named ? "mac" : "another") + ')');
    }

    BlePeripheral *named = nullptr; // the one the journal calls "mac"

private:
    QStringList &m_journal;
};

} // namespace

// The test plays the Bluetooth side: it calls the reporter's callbacks by hand and reads from the
// journal what the reporter asked in return. A notification leads to a signal reading, and a
// usable reading to a report to the test computer, which ends with the after-report hook.
class RoomReporterTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    QStringList journal;
    std::unique_ptr<FakeCentral> central;
    std::unique_ptr<FakePeripheral> mac;
    std::unique_ptr<RoomReporter> reporter;
    // The reporter's clock, in seconds. Only differences matter, so the start value is arbitrary.
    double now = 100;
    int afterReports = 0;

    peer::SensorsArea &sensors() { return computer->area<peer::SensorsArea>(); }

    // The central's state changes to `state`.
    void become(CentralState state)
    {
        // The state is set first because stateChanged() carries none; the reporter has to look it
        // up in the central.
        central->now = state;
        reporter->stateChanged();
    }

    // A notification `seconds` after the last, read as `rssi`, and the reports ended by then
    // (a report that should not go is given a moment to show itself).
    void tickAfter(double seconds, int rssi, int reportsEnded)
    {
        now += seconds;
        reporter->valueUpdated(mac.get());
        // Answers the read that the notification asked for, as the fake peripheral only notes it.
        reporter->rssiRead(rssi, false);
        // Returns as soon as the count is reached, so on its own it would miss a report too many.
        // The wait and the second check catch that one.
        QTRY_COMPARE(afterReports, reportsEnded);
        QTest::qWait(50);
        QCOMPARE(afterReports, reportsEnded);
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        journal.clear();
        central = std::make_unique<FakeCentral>(journal);
        mac = std::make_unique<FakePeripheral>("mac", journal);
        // Without this the journal would call the peripheral "another".
        central->named = mac.get();
        reporter = std::make_unique<RoomReporter>();
        reporter->setCentral(central.get());
        now = 100;
        afterReports = 0;
        reporter->setClock([this] { return now; });
        reporter->setAfterReport([this]() -> QCoro::Task<void> {
            ++afterReports;
            co_return;
        });
    }

    // The reporter holds plain pointers to the fakes, so it goes before them.
    void cleanup()
    {
        reporter.reset();
        mac.reset();
        central.reset();
        stop();
    }

    void states_data()
    {
        QTest::addColumn<CentralState>("state");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("not yet known") << CentralState::Unknown << "Waiting for Bluetooth" << QStringList{};
        QTest::newRow("resetting") << CentralState::Resetting << "Waiting for Bluetooth" << QStringList{};
        QTest::newRow("unsupported") << CentralState::Unsupported << "Waiting for Bluetooth" << QStringList{};
        QTest::newRow("unauthorized") << CentralState::Unauthorized
                                      << "Bluetooth isn't allowed for Kestrel (Settings, Kestrel)" << QStringList{};
        QTest::newRow("powered off") << CentralState::PoweredOff << "Bluetooth is off" << QStringList{};
        // Peripherals already connected to the system are looked up first, and the scan starts
        // only when there are none.
        QTest::newRow("powered on, nothing connected: scans")
            << CentralState::PoweredOn << "Looking for your Mac"
            << QStringList{"central:connected(service)", "central:scan(service)"};
    }

    void states()
    {
        QFETCH(CentralState, state);
        QFETCH(QString, status);
        QFETCH(QStringList, asked);
        QCOMPARE(reporter->status(), "Not started");
        become(state);
        QCOMPARE(reporter->status(), status);
        QCOMPARE(journal, asked);
    }

    void findsConnectsAndSubscribes()
    {
        become(CentralState::PoweredOn);
        // Drops the lookup and the scan, so the list below starts with what the discovery led to.
        journal.clear();
        reporter->discovered(mac.get());
        QCOMPARE(reporter->status(), "Connecting to your Mac");
        reporter->connected(mac.get());
        QCOMPARE(reporter->status(), "Connected to your Mac");
        // An unknown service stands first, and an unknown characteristic is added below. The
        // journal must show that the reporter goes on with its own ones only.
        reporter->servicesDiscovered(mac.get(), {QUuid::createUuid(), RoomReporter::service});
        reporter->characteristicsDiscovered(mac.get(), RoomReporter::service,
                                            {RoomReporter::tick, QUuid::createUuid()});
        // The scan is stopped before connecting, and each later step waits for the callback of the
        // one before it.
        QCOMPARE(journal,
                 (QStringList{"central:stopScan", "central:connect(mac)", "mac:services(service)",
                              "mac:characteristics of service(tick)", "mac:notify(tick)"}));
    }

    void anAlreadyConnectedPeripheralNeedsNoScan()
    {
        central->alreadyConnected = {mac.get()};
        become(CentralState::PoweredOn);
        QCOMPARE(journal, (QStringList{"central:connected(service)", "central:connect(mac)"}));
        // Connecting without a scan leaves the status alone; "Connecting to your Mac" is set on
        // discovery.
        QCOMPARE(reporter->status(), "Not started");
        // Known and connected: the next powered-on state does nothing.
        journal.clear();
        mac->now = PeripheralState::Connected;
        become(CentralState::PoweredOn);
        // Not even the lookup of connected peripherals is repeated.
        QCOMPARE(journal, QStringList{});
    }

    void restore_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("a peripheral restored connects") << true << QStringList{"central:connect(mac)"};
        QTest::newRow("none restored scans")
            << false << QStringList{"central:connected(service)", "central:scan(service)"};
    }

    void restore()
    {
        QFETCH(bool, restored);
        QFETCH(QStringList, asked);
        reporter->willRestore(restored ? QList<BlePeripheral *>{mac.get()} : QList<BlePeripheral *>{});
        // Restoring comes before Bluetooth is ready, so the peripheral is only remembered.
        // Connecting waits for the powered-on state.
        QCOMPARE(journal, QStringList{});
        become(CentralState::PoweredOn);
        QCOMPARE(journal, asked);
    }

    // A lost connection and a failed attempt are each followed by a new request to connect, with
    // no scan in between.
    void outOfRangeAsksToConnectAgain()
    {
        reporter->disconnected(mac.get());
        QCOMPARE(reporter->status(), "Your Mac is out of range");
        reporter->failedToConnect(mac.get());
        QCOMPARE(journal, (QStringList{"central:connect(mac)", "central:connect(mac)"}));
    }

    // Usable levels lie strictly between -127 and 0. Both ends are ignored, and so is a plausible
    // -60 when the read failed.
    void readings_data()
    {
        QTest::addColumn<int>("rssi");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("-127 is ignored") << -127 << false << QList<int>{};
        QTest::newRow("0 is ignored") << 0 << false << QList<int>{};
        QTest::newRow("-126 is sent") << -126 << false << QList<int>{-126};
        QTest::newRow("-1 is sent") << -1 << false << QList<int>{-1};
        QTest::newRow("a failed read is ignored") << -60 << true << QList<int>{};
    }

    void readings()
    {
        QFETCH(int, rssi);
        QFETCH(bool, failed);
        QFETCH(QList<int>, sent);
        reporter->valueUpdated(mac.get());
        QCOMPARE(journal, QStringList{"mac:readRssi"});
        reporter->rssiRead(rssi, failed);
        QTRY_COMPARE(afterReports, int(sent.size()));
        QCOMPARE(sensors().levels, sent);
        // An ignored reading doesn't become the last level either.
        QCOMPARE(reporter->lastLevel(), sent.isEmpty() ? std::nullopt : std::optional(rssi));
    }

    void notificationsApart_data()
    {
        QTest::addColumn<double>("apart");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("3 s: the second waits") << 3.0 << QList<int>{-50};
        // Exactly 5 s is still too soon, since the gap has to be longer than that. This differs
        // from the location throttle, where a limit reached counts as met.
        QTest::newRow("5 s: the second waits still") << 5.0 << QList<int>{-50};
        QTest::newRow("6 s: the second is sent") << 6.0 << QList<int>{-50, -70};
    }

    void notificationsApart()
    {
        QFETCH(double, apart);
        QFETCH(QList<int>, sent);
        // With no earlier report there is nothing to wait for, so the first reading goes out at
        // once.
        tickAfter(0, -50, 1);
        tickAfter(apart, -70, int(sent.size()));
        QCOMPARE(sensors().levels, sent);
        // The level is kept for display even when its report was held back.
        QCOMPARE(reporter->lastLevel(), std::optional(-70));
    }

    void oneReportInFlight()
    {
        computer->fault(QStringLiteral("room.signal"), peer::Fault::hold());
        reporter->rssiRead(-40, false);
        QTRY_COMPARE(computer->heldAnswers(), 1);
        // More than 5 s later, so only the report still waiting for its answer stops the second
        // one.
        now += 10;
        reporter->rssiRead(-45, false);
        QCOMPARE(reporter->lastLevel(), std::optional(-45));
        QCOMPARE(computer->release(QStringLiteral("room.signal")), 1);
        QTRY_COMPARE(afterReports, 1);
        // The -45 isn't sent once the first report has ended; it stays as the last level only.
        QCOMPARE(callsOf("room.signal"), 1);
    }

    // Silent: nothing shows, and the next notification after 5 s tries again.
    void aFailedReportIsSilent()
    {
        computer->fault(QStringLiteral("room.signal"), peer::Fault::withStatus(503));
        const QString before = reporter->status();
        // The hook runs after a failed report as well, which is why the count is 1 here.
        tickAfter(0, -50, 1);
        QCOMPARE(reporter->status(), before);
        tickAfter(6, -55, 2);
        // The -50 was lost with the failed report and isn't sent again.
        QCOMPARE(sensors().levels, QList<int>{-55});
    }

    void unpairedKeepsTheLevelOnly()
    {
        client->unpair();
        // The level is taken in before the pairing matters, so it still updates while nothing is
        // sent and the hook doesn't run.
        reporter->rssiRead(-33, false);
        QCOMPARE(reporter->lastLevel(), std::optional(-33));
        QTest::qWait(50);
        QCOMPARE(callsOf("room.signal"), 0);
        QCOMPARE(afterReports, 0);
    }
};

QTEST_GUILESS_MAIN(RoomReporterTest)
#include "tst_room_reporter.moc"
