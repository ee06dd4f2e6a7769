#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeBattery.h"
#include "support/FakeLocationSource.h"
#include "support/FakeScenePhase.h"

#include "app/RootModel.h"
#include "camera/CameraAlerts.h"
#include "kit/AppLook.h"
#include "kit/QuillLook.h"
#include "platform/Defaults.h"
#include "sensors/HealthSync.h"
#include "sensors/PhoneLocator.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QtTest>

using Face = RootModel::Face;
using Phase = platform::ScenePhase::Phase;
using Authorization = PhoneLocator::Authorization;

namespace {

// One ordered record of what the start-up sequences asked of the shared objects. Refreshing the
// route begins by reading the pairing key, so keychain reads since the last entry show as
// "route" in its place.
struct Journal
{
    std::shared_ptr<MemorySecretStore> store;
    QStringList entries;
    qsizetype seen = 0;

    void note(const QString &entry)
    {
        flush();
        entries << entry;
    }
    void flush()
    {
        if (reads() > seen)
            entries << QStringLiteral("route");
        seen = reads();
    }
    // Writes (the share program's copy of a restored pairing) are no step of the start-up.
    qsizetype reads() const
    {
        return store ? std::count_if(store->calls.cbegin(), store->calls.cend(),
                                     [](const QString &call) { return call.startsWith(QLatin1String("read ")); })
                     : 0;
    }
    QStringList taken()
    {
        flush();
        return std::exchange(entries, {});
    }
    void clear()
    {
        entries.clear();
        seen = reads();
    }
};

// Opens when the test says so.
class Gate : public QObject
{
    Q_OBJECT

public:
    bool isOpen = false;
    int passes = 0; // waits that have ended; an ended wait resumes its caller from the event loop
    void open()
    {
        isOpen = true;
        emit opened();
    }
    QCoro::Task<void> passed()
    {
        if (!isOpen)
            co_await qCoro(this, &Gate::opened);
        ++passes;
    }

signals:
    void opened();
};

// A keychain that answers reads only once its gate is open: a pairing being restored.
class GatedSecretStore final : public platform::SecretStore
{
public:
    // The store shares its gate: the client it serves may go on reading after the test is over.
    GatedSecretStore(std::shared_ptr<MemorySecretStore> inner, std::shared_ptr<Gate> gate)
        : m_inner(std::move(inner)), m_gate(std::move(gate))
    {
    }

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override
    {
        co_await m_gate->passed();
        co_return co_await m_inner->read(service, account);
    }
    QCoro::Task<bool> save(QString service, QString account, QByteArray bytes) override
    {
        return m_inner->save(service, account, bytes);
    }
    QCoro::Task<> remove(QString service, QString account) override { return m_inner->remove(service, account); }

private:
    std::shared_ptr<MemorySecretStore> m_inner;
    std::shared_ptr<Gate> m_gate;
};

class RecordingCameraAlerts final : public CameraAlerts
{
public:
    explicit RecordingCameraAlerts(Journal &journal) : m_journal(journal) {}

    void setUp() override { m_journal.note(QStringLiteral("camera.setUp")); }
    void foreground(bool active) override
    {
        m_journal.note(active ? QStringLiteral("camera.foreground(true)") : QStringLiteral("camera.foreground(false)"));
    }

private:
    Journal &m_journal;
    const Scope m_scope{*this};
};

class RecordingHealthSync final : public HealthSync
{
public:
    explicit RecordingHealthSync(Journal &journal) : m_journal(journal) {}

    bool healthDataAvailable() const override { return available; }
    QCoro::Task<void> turnOn() override
    {
        // What the root view had stored by the time it asked.
        const bool asked = platform::standardDefaults()->value(RootModel::healthAskedKey).toBool();
        m_journal.note(asked ? QStringLiteral("health.turnOn") : QStringLiteral("health.turnOn before marking"));
        if (gate)
            co_await gate->passed();
    }
    QCoro::Task<void> syncIfDue() override
    {
        m_journal.note(QStringLiteral("health.syncIfDue"));
        co_return;
    }

    bool available = false;
    Gate *gate = nullptr;

private:
    Journal &m_journal;
    const Scope m_scope{*this};
};

class RecordingPhoneLocator final : public PhoneLocator
{
public:
    explicit RecordingPhoneLocator(Journal &journal) : m_journal(journal) {}

    Authorization authorization() const override { return allowed; }
    void requestLocation() override { m_journal.note(QStringLiteral("locator.requestLocation")); }

    Authorization allowed = Authorization::NotDetermined;

private:
    Journal &m_journal;
    const Scope m_scope{*this};
};

} // namespace

class RootViewTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    // What the locator stand-in is made over.
    FakeLocationSource location;
    FakeBattery battery;
    Journal journal;
    std::unique_ptr<FakeScenePhase> phase;
    std::unique_ptr<RecordingCameraAlerts> camera;
    std::unique_ptr<RecordingHealthSync> health;
    std::unique_ptr<RecordingPhoneLocator> locator;

    // Pairs through the client as the pairing screen would, then starts the journal afresh.
    void pair()
    {
        QCOMPARE(ClientFixture::pair(), "value");
        QVERIFY(client->isPaired());
        journal.clear();
    }

    // Lets a route refresh run to its end ("relay.info" is its last call; the keychain is read
    // before it), then starts the journal and the computer's records afresh.
    void settleRoute()
    {
        QTRY_COMPARE_WITH_TIMEOUT(callsOf("relay.info"), 1, 5000);
        journal.clear();
        computer->clearRecords();
    }

    // The stand-ins as the test wants them: made after the defaults they read are stored.
    void makeStandIns()
    {
        camera = std::make_unique<RecordingCameraAlerts>(journal);
        health = std::make_unique<RecordingHealthSync>(journal);
        locator = std::make_unique<RecordingPhoneLocator>(journal);
    }

private slots:
    void init()
    {
        QVERIFY(startComputer());
        journal = Journal{store, {}, 0};
        useClient(std::make_unique<LinkClient>(store));
        QVERIFY(!client->isRestoring());
        phase = std::make_unique<FakeScenePhase>(Phase::Active);
        makeStandIns();
    }

    void cleanup()
    {
        locator.reset();
        health.reset();
        camera.reset();
        phase.reset();
        stop();
    }

    void unpairedLaunchOnlyAppliesTheLook()
    {
        RootModel root;
        QCOMPARE(root.face(), Face::Pairing);
        root.appear();
        QCOMPARE(journal.taken(), QStringList());
        QVERIFY(platform::standardDefaults()->value(QuillLook::appliedKey).toBool());
        QCOMPARE(AppLook::shared().background(), QStringLiteral("quill"));
        QCOMPARE(AppLook::shared().accent(), QStringLiteral("cyan"));
        QVERIFY(!platform::standardDefaults()->contains(RootModel::healthAskedKey));
    }

    void pairedLaunch_data()
    {
        QTest::addColumn<Phase>("start");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("active") << Phase::Active << QStringList{"route", "camera.foreground(true)", "health.syncIfDue"};
        QTest::newRow("not yet active") << Phase::Background
                                        << QStringList{"route", "camera.foreground(false)", "health.syncIfDue"};
        QTest::newRow("inactive") << Phase::Inactive
                                  << QStringList{"route", "camera.foreground(false)", "health.syncIfDue"};
    }

    void pairedLaunch()
    {
        QFETCH(Phase, start);
        QFETCH(QStringList, expected);
        pair();
        phase->setPhase(start);
        RootModel root;
        QCOMPARE(root.face(), Face::Tabs);
        root.appear();
        QCOMPARE(journal.taken(), expected);
        // The route refresh reaches the computer.
        QTRY_COMPARE_WITH_TIMEOUT(callsOf("anywhere.hosts"), 1, 5000);
        settleRoute();
        // Appearing again runs nothing more.
        root.appear();
        QCOMPARE(journal.taken(), QStringList());
    }

    void healthRequest_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("expectAsk");
        QTest::newRow("available, off, never asked") << true << false << false << true;
        QTest::newRow("no health data") << false << false << false << false;
        QTest::newRow("already on") << true << true << false << false;
        QTest::newRow("asked before") << true << false << true << false;
    }

    void healthRequest()
    {
        QFETCH(bool, available);
        QFETCH(bool, on);
        QFETCH(bool, asked);
        QFETCH(bool, expectAsk);
        pair();
        platform::standardDefaults()->setValue(HealthSync::onKey, on);
        if (asked)
            platform::standardDefaults()->setValue(RootModel::healthAskedKey, true);
        makeStandIns();
        health->available = available;
        QCOMPARE(health->isOn(), on);

        RootModel root;
        root.appear();
        QStringList expected{"route", "camera.foreground(true)"};
        if (expectAsk)
            expected << "health.turnOn";
        expected << "health.syncIfDue";
        QCOMPARE(journal.taken(), expected);
        QCOMPARE(platform::standardDefaults()->value(RootModel::healthAskedKey, false).toBool(), expectAsk || asked);
    }

    void viewGoneWhileAskingForHealth()
    {
        pair();
        Gate gate;
        health->available = true;
        health->gate = &gate;
        auto root = std::make_unique<RootModel>();
        root->appear();
        QCOMPARE(journal.taken(), (QStringList{"route", "camera.foreground(true)", "health.turnOn"}));
        root.reset();
        gate.open();
        QTRY_COMPARE(gate.passes, 1);
        // The route refresh may still be reading the keychain; the start-up goes no further.
        QVERIFY(!journal.taken().contains(QStringLiteral("health.syncIfDue")));
    }

    void restoringWaitsForThePairing()
    {
        pair();
        // The same stored pairing, read back by a client whose keychain answers late.
        auto gate = std::make_shared<Gate>();
        useClient(std::make_unique<LinkClient>(std::make_shared<GatedSecretStore>(store, gate)));
        QVERIFY(client->isRestoring());
        platform::standardDefaults()->remove(QuillLook::appliedKey);
        journal.clear();

        RootModel root;
        QSignalSpy faces(&root, &RootModel::faceChanged);
        QCOMPARE(root.face(), Face::Waiting);
        root.appear();
        // The look comes first; nothing that needs the pairing runs yet.
        QVERIFY(platform::standardDefaults()->value(QuillLook::appliedKey).toBool());
        QCOMPARE(journal.taken(), QStringList());
        // A phase change meanwhile finds no pairing yet.
        phase->setPhase(Phase::Background);
        QCOMPARE(journal.taken(), QStringList{"camera.foreground(false)"});

        gate->open();
        QTRY_COMPARE_WITH_TIMEOUT(root.face(), Face::Tabs, 5000);
        QCOMPARE(faces.count(), 1);
        // The route refresh reads the keychain as it goes, so its entries may stand anywhere.
        QStringList taken = journal.taken();
        QVERIFY(taken.removeAll(QStringLiteral("route")) >= 1);
        QCOMPARE(taken, (QStringList{"camera.foreground(false)", "health.syncIfDue"}));
        QTRY_COMPARE_WITH_TIMEOUT(callsOf("anywhere.hosts"), 1, 5000);
    }

    void restoringFindsNoPairing()
    {
        auto gate = std::make_shared<Gate>();
        // A stored endpoint whose key is missing: the phone is not paired.
        pair();
        store->items.clear();
        useClient(std::make_unique<LinkClient>(std::make_shared<GatedSecretStore>(store, gate)));
        journal.clear();
        RootModel root;
        root.appear();
        QCOMPARE(root.face(), Face::Waiting);
        gate->open();
        QTRY_COMPARE_WITH_TIMEOUT(root.face(), Face::Pairing, 5000);
        // Restoring reads the keychain too, so only the stand-ins' entries count here.
        QCOMPARE(journal.taken().filter(QRegularExpression("^(camera|health|locator)")), QStringList());
    }

    void sceneChange_data()
    {
        QTest::addColumn<bool>("paired");
        QTest::addColumn<Phase>("next");
        QTest::addColumn<bool>("locatorOn");
        QTest::addColumn<Authorization>("authorization");
        QTest::addColumn<QStringList>("expected");

        const QStringList activeNoFix{"camera.foreground(true)", "route", "health.syncIfDue"};
        const QStringList activeFix{"camera.foreground(true)", "route", "locator.requestLocation", "health.syncIfDue"};
        QTest::newRow("active, location off")
            << true << Phase::Active << false << Authorization::AuthorizedAlways << activeNoFix;
        QTest::newRow("active, location always")
            << true << Phase::Active << true << Authorization::AuthorizedAlways << activeFix;
        QTest::newRow("active, location when in use")
            << true << Phase::Active << true << Authorization::AuthorizedWhenInUse << activeFix;
        QTest::newRow("active, location not determined")
            << true << Phase::Active << true << Authorization::NotDetermined << activeNoFix;
        QTest::newRow("active, location denied")
            << true << Phase::Active << true << Authorization::Denied << activeNoFix;
        QTest::newRow("active, location restricted")
            << true << Phase::Active << true << Authorization::Restricted << activeNoFix;
        QTest::newRow("background") << true << Phase::Background << true << Authorization::AuthorizedAlways
                                    << QStringList{"camera.foreground(false)"};
        QTest::newRow("inactive") << true << Phase::Inactive << true << Authorization::AuthorizedAlways
                                  << QStringList{"camera.foreground(false)"};
        QTest::newRow("active, not paired") << false << Phase::Active << true << Authorization::AuthorizedAlways
                                            << QStringList{"camera.foreground(false)"};
        QTest::newRow("background, not paired") << false << Phase::Background << true << Authorization::AuthorizedAlways
                                                << QStringList{"camera.foreground(false)"};
    }

    void sceneChange()
    {
        QFETCH(bool, paired);
        QFETCH(Phase, next);
        QFETCH(bool, locatorOn);
        QFETCH(Authorization, authorization);
        QFETCH(QStringList, expected);
        if (paired)
            pair();
        platform::standardDefaults()->setValue(PhoneLocator::onKey, locatorOn);
        makeStandIns();
        locator->allowed = authorization;
        phase->setPhase(next == Phase::Active ? Phase::Background : Phase::Active);

        RootModel root;
        root.appear();
        if (paired)
            settleRoute();
        journal.clear();
        phase->setPhase(next);
        QCOMPARE(journal.taken(), expected);
        if (expected.contains("route"))
            QTRY_COMPARE_WITH_TIMEOUT(callsOf("anywhere.hosts"), 1, 5000);
    }

    void faceFollowsThePairing()
    {
        RootModel root;
        QSignalSpy faces(&root, &RootModel::faceChanged);
        root.appear();
        testsupport::await(client->pair(computer->pairingCode()));
        QCOMPARE(root.face(), Face::Tabs);
        // Pairing while running does not run the first-appearance steps again.
        const QStringList after = journal.taken();
        QCOMPARE(after.filter("camera"), QStringList());
        QCOMPARE(after.filter("health"), QStringList());
        client->unpair();
        QCOMPARE(root.face(), Face::Pairing);
        QCOMPARE(faces.count(), 2);
    }
};

QTEST_MAIN(RootViewTest)
#include "tst_root_view.moc"
