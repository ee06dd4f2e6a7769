// The movement notices against the test computer, with a fake notifier and background scheduler.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeBackgroundScheduler.h"
#include "support/FakeBattery.h"
#include "support/FakeLocationSource.h"
#include "support/FakeNotifier.h"
#include "support/FakeScenePhase.h"
#include "support/ManualSleeper.h"

#include "app/RootModel.h"
#include "areas/CameraArea.h"
#include "camera/CameraAlerts.h"
#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QtTest>

#include <sys/stat.h>

using Permission = platform::Notifier::Permission;
using namespace std::chrono_literals;

namespace {

// Seconds since 1970 of a time on the day of the test's events, in local time.
double at(int hour, int minute)
{
    // Whole seconds, which a double holds exactly, so the tests can compare these times for
    // equality. at(10, 0) is 1800 more than at(9, 30).
    return double(QDateTime(QDate(2026, 12, 18), QTime(hour, minute)).toSecsSinceEpoch());
}

// The notice's time in the C locale the test runs in: hours and minutes, never the seconds of
// that locale's own short time.
QString shortTime(int hour, int minute)
{
    return QTime(hour, minute).toString(QStringLiteral("HH:mm"));
}

// Holds bytes outside ASCII, so that a picture file compared with it shows whether the bytes came
// through base64 and the writing unchanged.
const QByteArray photo = QByteArrayLiteral("\xff\xd8 a photo \xff\xd9");

QJsonObject eventRecord(const QString &id, double when)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("at"), when},
            {QStringLiteral("thumb"), QString::fromLatin1(photo.toBase64())}};
}

struct Event
{
    QString id;
    double at = 0;
};
using Events = QList<Event>;

} // namespace

Q_DECLARE_METATYPE(Events)
Q_DECLARE_METATYPE(Permission)

class CameraAlertsTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    // The root view asks the locator for a fix as it comes to the front.
    FakeLocationSource location;
    FakeBattery battery;
    std::unique_ptr<FakeNotifier> notifier;
    std::unique_ptr<FakeBackgroundScheduler> scheduler;
    std::unique_ptr<CameraAlerts> alerts;
    testsupport::ManualSleeper sleeper;
    // Moved only by the tests, through the clock given to alerts, so a wait of 20 seconds costs no
    // time. init() does not set it back, but each test has a new CameraAlerts.
    double now = 1000; // the steady clock, seconds

    peer::CameraArea &camera() { return computer->area<peer::CameraArea>(); }
    // Replaces the whole list and keeps its order, which decides between two events at the same
    // time.
    void setEvents(const Events &events)
    {
        QJsonArray list;
        for (const Event &one : events)
            list.append(eventRecord(one.id, one.at));
        camera().events = list;
    }
    // Tests call this when alerts already exists, so CameraAlerts has to read the stored value
    // when it checks and not keep one from its construction.
    static void setLastSeen(double value) { platform::standardDefaults()->setValue(CameraAlerts::lastSeenKey, value); }
    static double lastSeen()
    {
        return platform::storedDouble(*platform::standardDefaults(), CameraAlerts::lastSeenKey).value_or(0);
    }
    // Every "since" the computer was asked with.
    QList<double> sinces() const
    {
        QList<double> asked;
        // A call without "since" is listed as -1, a value no test expects, so it cannot pass for a
        // real time.
        for (const peer::Call &call : computer->calls(QStringLiteral("camera.events")))
            asked << call.params.value(u"since").toDouble(-1);
        return asked;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        notifier = std::make_unique<FakeNotifier>();
        scheduler = std::make_unique<FakeBackgroundScheduler>();
        alerts = std::make_unique<CameraAlerts>();
        alerts->setSleeper(sleeper.sleeper());
        alerts->setClock([this] { return now; });
        // Pictures from an earlier test or run would otherwise be counted in the folder.
        QDir(CameraAlerts::pictureFolder()).removeRecursively();
    }

    // alerts goes first, with any loop it still runs, while the notifier, the scheduler and the
    // computer are there to be used.
    void cleanup()
    {
        alerts.reset();
        scheduler.reset();
        notifier.reset();
        stop();
    }

    // With no time stored there is nothing to compare events with. The check stores the present as
    // the last seen and makes no request, so events from before it are not announced.
    void theFirstCheckAsksNothing()
    {
        setEvents({{QStringLiteral("ev-1"), at(10, 0)}});
        const double before = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
        testsupport::await(alerts->check(true));
        QCOMPARE(callsOf("camera.events"), 0);
        QVERIFY(notifier->posted.isEmpty());
        QVERIFY(lastSeen() >= before && lastSeen() <= before + 5);
    }

    void newEvents_data()
    {
        QTest::addColumn<Events>("events");
        QTest::addColumn<Permission>("permission");
        QTest::addColumn<QString>("tag"); // of the one notice; empty for none
        QTest::addColumn<QString>("body");
        QTest::addColumn<double>("seen"); // "camera.lastSeen" afterwards

        const QString one = QStringLiteral("Something moved in view at %1. Open the app to watch or play the clip.");
        const QString many = QStringLiteral("%1 times, most recently at %2. Open the app to watch or play the clips.");
        // The newest stands in the middle, so taking the first or the last of the reply would give
        // the wrong tag.
        const Events three{{"ev-a", at(10, 0)}, {"ev-b", at(10, 5)}, {"ev-c", at(10, 2)}};
        QTest::newRow("three: the newest, counted")
            << three << Permission::Authorised << "camera-ev-b" << many.arg(3).arg(shortTime(10, 5)) << at(10, 5);
        QTest::newRow("one") << Events{{"ev-a", at(10, 0)}} << Permission::Authorised << "camera-ev-a"
                             << one.arg(shortTime(10, 0)) << at(10, 0);
        // New means strictly later: 9:30 against a stored 9:30 announces nothing and leaves the
        // value as it is.
        QTest::newRow("at the time last seen: not new") << Events{{"ev-old", at(9, 30)}} << Permission::Authorised << ""
                                                        << "" << at(9, 30);
        // On a tie the earlier entry gives the tag, and both events are counted.
        QTest::newRow("two at one time: the first in the reply")
            << Events{{"ev-first", at(10, 1)}, {"ev-second", at(10, 1)}} << Permission::Authorised << "camera-ev-first"
            << many.arg(2).arg(shortTime(10, 1)) << at(10, 1);
        // The last seen time moves to 10:05 even though nothing is shown, so that granting
        // permission later does not bring up old events.
        QTest::newRow("denied: consumed, not shown") << three << Permission::Denied << ""
                                                     << "" << at(10, 5);
    }

    void newEvents()
    {
        QFETCH(Events, events);
        QFETCH(Permission, permission);
        QFETCH(QString, tag);
        QFETCH(QString, body);
        QFETCH(double, seen);
        setLastSeen(at(9, 30));
        setEvents(events);
        notifier->current = permission;

        testsupport::await(alerts->check(true));
        QCOMPARE(sinces(), QList<double>{at(9, 30)});
        QCOMPARE(lastSeen(), seen);
        if (tag.isEmpty()) {
            QVERIFY(notifier->posted.isEmpty());
        } else {
            QCOMPARE(alerts->permission(), Permission::Authorised);
            QCOMPARE(notifier->posted.size(), 1);
            const platform::Notifier::Notice notice = notifier->posted.first();
            QCOMPARE(notice.tag, tag);
            QCOMPARE(notice.title, QStringLiteral("Movement on the security camera"));
            QCOMPARE(notice.body, body);
            QCOMPARE(QFileInfo(notice.picture).absolutePath(), CameraAlerts::pictureFolder());
            QFile picture(notice.picture);
            QVERIFY(picture.open(QIODevice::ReadOnly));
            QCOMPARE(picture.readAll(), photo);
        }
        // What was consumed is never announced again.
        notifier->current = Permission::Authorised;
        // Forced, since the clock has not moved and an unforced check would be skipped. In the
        // first row it asks since 10:05 and gets nothing new, so the count of notices stays at 1.
        testsupport::await(alerts->check(true));
        QCOMPARE(sinces(), (QList<double>{at(9, 30), seen}));
        QCOMPARE(notifier->posted.size(), tag.isEmpty() ? 0 : 1);
    }

    // A computer that answers older events too: only those after the time last seen are new.
    void onlyEventsAfterTheLastSeenAreNew_data()
    {
        QTest::addColumn<Events>("events");
        QTest::addColumn<QString>("tag"); // of the one notice; empty for none
        QTest::addColumn<double>("seen");
        QTest::newRow("one newer among older")
            << Events{{"ev-older", at(8, 0)}, {"ev-new", at(10, 0)}, {"ev-same", at(9, 30)}, {"ev-old", at(9, 0)}}
            << "camera-ev-new" << at(10, 0);
        QTest::newRow("none newer") << Events{{"ev-same", at(9, 30)}, {"ev-old", at(9, 0)}} << "" << at(9, 30);
    }

    void onlyEventsAfterTheLastSeenAreNew()
    {
        QFETCH(Events, events);
        QFETCH(QString, tag);
        QFETCH(double, seen);
        // The computer now returns its whole list whatever "since" says, which leaves the
        // filtering to CameraAlerts.
        camera().filtersSince = false;
        setLastSeen(at(9, 30));
        setEvents(events);
        testsupport::await(alerts->check(true));
        // With 9:30 stored, the first row drops 8:00, 9:00 and 9:30 itself and moves on to 10:00;
        // the second drops both events and stays at 9:30.
        QCOMPARE(lastSeen(), seen);
        QCOMPARE(notifier->posted.size(), tag.isEmpty() ? 0 : 1);
        if (!tag.isEmpty()) {
            QCOMPARE(notifier->posted.first().tag, tag);
            // Counted alone: the older ones are not new.
            QCOMPARE(notifier->posted.first().body,
                     QStringLiteral("Something moved in view at %1. Open the app to watch or play the clip.")
                         .arg(shortTime(10, 0)));
        }
    }

    void aFailedOrEmptyReplyKeepsWhatWasSeen()
    {
        setLastSeen(at(9, 30));
        setEvents({{QStringLiteral("ev-a"), at(10, 0)}});
        camera().answersNull = true;
        testsupport::await(alerts->check(true));
        computer->fault(QStringLiteral("camera.events"), peer::Fault::withStatus(500));
        testsupport::await(alerts->check(true));
        // Both checks ask since 9:30: neither a null answer nor a status of 500 moved the stored
        // time, so the event at 10:00 is still there for a later check to announce.
        QCOMPARE(sinces(), (QList<double>{at(9, 30), at(9, 30)}));
        QCOMPARE(lastSeen(), at(9, 30));
        QVERIFY(notifier->posted.isEmpty());
    }

    void anUnforcedCheckWaits20Seconds()
    {
        setLastSeen(at(9, 30));
        testsupport::await(alerts->check(false));
        QCOMPARE(callsOf("camera.events"), 1);
        now += 19.9;
        testsupport::await(alerts->check(false));
        QCOMPARE(callsOf("camera.events"), 1);
        testsupport::await(alerts->check(true));
        QCOMPARE(callsOf("camera.events"), 2);
        now += 20;
        // The clock reads 1039.9, which is 20 seconds after the forced check and 39.9 after the
        // first, so the wait is over whichever of the two it counts from.
        testsupport::await(alerts->check(false));
        QCOMPARE(callsOf("camera.events"), 3);
    }

    void switchedOffOrUnpairedChecksNothing()
    {
        setLastSeen(at(9, 30));
        alerts->setOn(false);
        QVERIFY(!alerts->isOn());
        testsupport::await(alerts->check(true));
        // Leaving the front would ask for a background refresh if the notices were on and the
        // client paired; each half of the test takes away one of the two conditions.
        alerts->foreground(false);
        alerts->setOn(true);
        client->unpair();
        testsupport::await(alerts->check(true));
        alerts->foreground(false);
        QCOMPARE(callsOf("camera.events"), 0);
        QVERIFY(scheduler->requests.isEmpty());
    }

    void anUnreadableSwitchReadsOn()
    {
        platform::standardDefaults()->setValue(CameraAlerts::notifyKey, QStringLiteral("maybe"));
        QVERIFY(alerts->isOn());
    }

    void twoForegroundsRunOneLoop()
    {
        setLastSeen(at(9, 30));
        alerts->foreground(true);
        alerts->foreground(true);
        // The first loop's check is cancelled with it; the second finds it still ending.
        QTRY_COMPARE(sleeper.waiting(), 1);
        // Gives a second loop time to show itself; the single 20-second entry then proves that
        // only one reached its sleep.
        QTest::qWait(50);
        QCOMPARE(sleeper.asked(), QList<std::chrono::milliseconds>{20s});
        // Its next round checks again; leaving the front ends it.
        const int before = callsOf("camera.events");
        QVERIFY(sleeper.wake());
        // The steady clock still reads the same, so an unforced check would be skipped here: the
        // loop's own rounds are not held to the 20-second limit.
        QTRY_COMPARE(callsOf("camera.events"), before + 1);
        QTRY_COMPARE(sleeper.waiting(), 1);
        QCOMPARE(sleeper.asked().size(), 2);
        alerts->foreground(false);
        QCOMPARE(sleeper.waiting(), 0);
        QTRY_COMPARE(sleeper.cancelled(), 1);
        QCOMPARE(callsOf("camera.events"), before + 1);
    }

    // A loop outliving the connection it began with (a test's, or one the program replaced)
    // checks no more.
    void theLoopEndsWithItsConnection()
    {
        setLastSeen(at(9, 30));
        alerts->foreground(true);
        QTRY_COMPARE(sleeper.waiting(), 1);
        const int before = callsOf("camera.events");
        // The new client is restored from the same store and is paired, so a missing pairing
        // cannot be what ends the loop.
        useClient(testsupport::restoredClient(store));
        QVERIFY(client->isPaired());
        // The loop is still asleep after the change of client; on waking it must notice the
        // change, and then neither check nor sleep again.
        QVERIFY(sleeper.wake());
        QTest::qWait(100);
        QCOMPARE(sleeper.waiting(), 0);
        QCOMPARE(callsOf("camera.events"), before);
    }

    void theBackgroundRefreshComesNoEarlierThan900Seconds()
    {
        setLastSeen(at(9, 30));
        alerts->setUp();
        alerts->foreground(false);
        using Request = std::pair<QString, std::chrono::milliseconds>;
        const Request refresh{CameraAlerts::refreshTask, 900s};
        QCOMPARE(scheduler->requests, QList<Request>{refresh});
        // Leaving the front only books the refresh; the request to the computer waits until the
        // task runs.
        QCOMPARE(callsOf("camera.events"), 0);
        // A refresh asks for the next one first, then checks.
        QVERIFY(scheduler->run(CameraAlerts::refreshTask));
        // The next refresh is already booked when run() returns, while the check is still waited
        // for, so a check that fails does not break the chain.
        QCOMPARE(scheduler->requests, (QList<Request>{refresh, refresh}));
        QTRY_COMPARE(callsOf("camera.events"), 1);
    }

    void anIdFromOutsideStaysInThePictureFolder()
    {
        setLastSeen(at(9, 30));
        setEvents({{QStringLiteral("../x"), at(10, 0)}});
        testsupport::await(alerts->check(true));
        QCOMPARE(notifier->posted.size(), 1);
        const QString folder = CameraAlerts::pictureFolder();
        QCOMPARE(QFileInfo(notifier->posted.first().picture).absolutePath(), folder);
        // Exactly one file: the picture was still written, under a name that does not lead out of
        // the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        // The id could lead out of the folder with or without the "camera-" prefix, so both places
        // are looked at.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/../x.jpg")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/../camera-x.jpg")));
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask leaves only the permission bits; 0700 lets the owner alone list the folder or
        // open what is in it.
        QCOMPARE(info.st_mode & 0777, 0700u);
    }

    void aPhotoThatIsNotBase64GivesANoticeWithoutPicture()
    {
        setLastSeen(at(9, 30));
        QJsonObject broken = eventRecord(QStringLiteral("ev-a"), at(10, 0));
        broken.insert(QStringLiteral("thumb"), QStringLiteral("not*base64"));
        camera().events = QJsonArray{broken};
        testsupport::await(alerts->check(true));
        QCOMPARE(notifier->posted.size(), 1);
        QVERIFY(notifier->posted.first().picture.isEmpty());
    }

    // The program's root view checks while it is in front and leaves the rest to the background.
    void theRootViewDrivesIt()
    {
        setLastSeen(at(9, 30));
        setEvents({{QStringLiteral("ev-a"), at(10, 0)}});
        FakeScenePhase phase(platform::ScenePhase::Phase::Active);
        // Puts this object in place for the root view to use; declared before root, so that it is
        // still there when root is destroyed.
        const CameraAlerts::Scope alertsInPlace(*alerts);
        RootModel root;
        root.appear();
        QTRY_COMPARE(notifier->posted.size(), 1);
        QTRY_COMPARE(sleeper.waiting(), 1);
        phase.setPhase(platform::ScenePhase::Phase::Background);
        QTRY_COMPARE(sleeper.waiting(), 0);
        QCOMPARE(scheduler->requests.size(), 1);
        phase.setPhase(platform::ScenePhase::Phase::Active);
        // One request comes from appear() and one from the return to the front. The clock has not
        // moved, so the return is not held back by the 20-second limit.
        QTRY_COMPARE(callsOf("camera.events"), 2);
        QTRY_COMPARE(sleeper.waiting(), 1);
    }
};

QTEST_MAIN(CameraAlertsTest)
#include "tst_camera_alerts.moc"
