// The movement notices through the desktop's notifier, to a fake notification server on a
// private session bus.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeBackgroundScheduler.h"
#include "support/FakeNotificationServer.h"

#include "areas/CameraArea.h"
#include "camera/CameraAlerts.h"
#include "platform/Defaults.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QLocale>
#include <QUrl>
#include <QtTest>

// Runs CameraAlerts over a real session bus, once with a fake notification server and once with
// none. Every test starts from a freshly paired client with its own notifier, scheduler and
// alerts. addEvent() plants one event newer than the stored last-seen time, check(true) is
// awaited, and the test then reads what the server was shown and where the last-seen time ended
// up. That time lives in the platform's defaults, so addEvent() resets it before each check.
class CameraAlertsBusTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::optional<platform::InPlace<platform::FreedesktopNotifier>> notifier;
    std::unique_ptr<FakeBackgroundScheduler> scheduler;
    std::unique_ptr<CameraAlerts> alerts;

    // A missing value reads as 0, which can't equal the time addEvent() returns.
    static double lastSeen()
    {
        return platform::storedDouble(*platform::standardDefaults(), CameraAlerts::lastSeenKey).value_or(0);
    }
    // A new event, newer than what was seen, at 10:05 today.
    double addEvent()
    {
        const double at = double(QDateTime(QDate::currentDate(), QTime(10, 5)).toSecsSinceEpoch());
        // A minute before the event, so that it counts as unseen.
        platform::standardDefaults()->setValue(CameraAlerts::lastSeenKey, at - 60);
        // Emptied first, so the saved event is the only one a check can find.
        computer->area<peer::CameraArea>().events = QJsonArray{};
        computer->area<peer::CameraArea>().saveEvent(at);
        return at;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run under dbus-run-session");
        QLocale::setDefault(QLocale::c()); // whose own short time has seconds; the notice's has none
    }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        notifier.emplace();
        scheduler = std::make_unique<FakeBackgroundScheduler>();
        alerts = std::make_unique<CameraAlerts>();
    }

    void cleanup()
    {
        // The reverse of init(): the alerts go before the scheduler and notifier that were there
        // when they were built.
        alerts.reset();
        scheduler.reset();
        notifier.reset();
        stop();
    }

    void aNoticeReachesTheServerWithItsPhoto()
    {
        FakeNotificationServer server;
        const double at = addEvent();
        testsupport::await(alerts->check(true));
        QTRY_COMPARE(server.shown.size(), 1);
        const Shown shown = server.shown.first();
        QCOMPARE(shown.summary, QStringLiteral("Movement on the security camera"));
        QCOMPARE(shown.body, QStringLiteral("Something moved in view at 10:05. Open the app to watch or play the clip."));
        // A bare path would fail the next check: the hint has to be a file URL.
        const QUrl picture(shown.hints.value(QStringLiteral("image-path")).toString());
        QVERIFY(picture.isLocalFile());
        QCOMPARE(QFileInfo(picture.toLocalFile()).absolutePath(), CameraAlerts::pictureFolder());
        QVERIFY(QFileInfo(picture.toLocalFile()).size() > 0);
        QCOMPARE(lastSeen(), at);
    }

    // Nobody on the bus shows notices: the event is consumed all the same.
    void withoutAServerTheEventIsConsumed()
    {
        // The test needs a bus of its own: a desktop's notification service on it would stop the
        // test here.
        QVERIFY(
            !QDBusConnection::sessionBus().interface()->isServiceRegistered(platform::FreedesktopNotifier::service));
        const double at = addEvent();
        testsupport::await(alerts->check(true));
        QCOMPARE(alerts->permission(), platform::Notifier::Permission::Denied);
        // Moved on from at - 60 although nothing was shown, so the next check won't find the event
        // new again.
        QCOMPARE(lastSeen(), at);
    }
};

QTEST_MAIN(CameraAlertsBusTest)
#include "tst_camera_alerts_bus.moc"
