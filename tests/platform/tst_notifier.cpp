#include "platform/Notifier.h"

#include "support/Await.h"
#include "support/FakeNotificationServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

using platform::FreedesktopNotifier;
using Permission = platform::Notifier::Permission;

namespace {

platform::Notifier::Notice notice(const QString &tag, const QString &title, const QString &picture = {})
{
    return {tag, title, QStringLiteral("Something moved in view at 10:05."), picture};
}

QString serviceFile()
{
    return QStringLiteral(KX_NOTIFIER_SERVICES "/notifications.service");
}

// Makes the bus read its service folder again, as it does by itself when the folder changes.
void rescanServices()
{
    QDBusConnection::sessionBus().interface()->call(QStringLiteral("ReloadConfig"));
}

bool activatable()
{
    return QDBusConnection::sessionBus().interface()->activatableServiceNames().value().contains(
        FreedesktopNotifier::service);
}

} // namespace

// Runs inside dbus-run-session with a bus of the test's own (notifier-bus.conf): nothing on it
// can start but what the test writes into its service folder.
class NotifierTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Kestrel"));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run under dbus-run-session");
    }

    void cleanup()
    {
        if (QFile::exists(serviceFile())) {
            QVERIFY(QFile::remove(serviceFile()));
            rescanServices();
            QTRY_VERIFY(!activatable());
        }
    }

    void aNoticeCarriesItsTextsAndItsPicture()
    {
        FakeNotificationServer server;
        FreedesktopNotifier notifier;
        notifier.post(notice(QStringLiteral("camera-ev-1"), QStringLiteral("Movement on the security camera"),
                             QStringLiteral("/home/me/thumbs/camera-ev 1.jpg")));
        notifier.post(notice(QStringLiteral("camera-ev-2"), QStringLiteral("No picture")));
        QTRY_COMPARE(server.shown.size(), 2);
        const Shown first = server.shown[0];
        QCOMPARE(first.application, QStringLiteral("Kestrel"));
        QCOMPARE(first.summary, QStringLiteral("Movement on the security camera"));
        QCOMPARE(first.body, QStringLiteral("Something moved in view at 10:05."));
        QCOMPARE(first.hints.value(QStringLiteral("image-path")).toString(),
                 QStringLiteral("file:///home/me/thumbs/camera-ev%201.jpg"));
        QCOMPARE(first.replaces, 0u);
        QVERIFY(!server.shown[1].hints.contains(QStringLiteral("image-path")));
        QCOMPARE(server.shown[1].replaces, 0u);
    }

    // A tag's notice replaces the one the server gave it last; other tags stand on their own.
    void eachTagReplacesItsOwnNotice()
    {
        FakeNotificationServer server;
        FreedesktopNotifier notifier;
        const QString a = QStringLiteral("camera-ev-1"), b = QStringLiteral("camera-ev-2");
        notifier.post(notice(a, QStringLiteral("a1")));
        QTRY_COMPARE(server.shown.size(), 1);
        notifier.post(notice(b, QStringLiteral("b1")));
        QTRY_COMPARE(server.shown.size(), 2);
        notifier.post(notice(a, QStringLiteral("a2")));
        QTRY_COMPARE(server.shown.size(), 3);
        notifier.post(notice(b, QStringLiteral("b2")));
        QTRY_COMPARE(server.shown.size(), 4);
        QCOMPARE(server.given, (QList<uint>{7, 8, 7, 8}));
        QList<uint> replaced;
        for (const Shown &shown : std::as_const(server.shown))
            replaced << shown.replaces;
        QCOMPARE(replaced, (QList<uint>{0, 0, 7, 8}));
    }

    // Notices of one tag asked for while its first is under way wait for its id: the newest of
    // them replaces the first, the ones between never show.
    void aTagsNoticesWhileOneIsUnderWayReplaceIt()
    {
        FakeNotificationServer server;
        FreedesktopNotifier notifier;
        const QString tag = QStringLiteral("camera-ev-1");
        notifier.post(notice(tag, QStringLiteral("first")));
        notifier.post(notice(tag, QStringLiteral("between")));
        notifier.post(notice(tag, QStringLiteral("newest")));
        QTRY_COMPARE(server.shown.size(), 2);
        QTest::qWait(100); // nothing more comes
        QCOMPARE(server.shown.size(), 2);
        QCOMPARE(server.shown[0].summary, QStringLiteral("first"));
        QCOMPARE(server.shown[1].summary, QStringLiteral("newest"));
        QCOMPARE(server.shown[1].replaces, 7u);
    }

    void authorisedWhileTheBusHasOrCanStartTheService()
    {
        FreedesktopNotifier notifier;
        QCOMPARE(testsupport::await(notifier.permission()), Permission::Denied);
        QCOMPARE(testsupport::await(notifier.requestPermission()), Permission::Denied);
        {
            FakeNotificationServer server;
            QCOMPARE(testsupport::await(notifier.permission()), Permission::Authorised);
            QCOMPARE(testsupport::await(notifier.requestPermission()), Permission::Authorised);
        }
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(FreedesktopNotifier::service));
        QCOMPARE(testsupport::await(notifier.permission()), Permission::Denied);

        // A server the bus would start on the first notice.
        QFile file(serviceFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n");
        file.close();
        rescanServices();
        QTRY_VERIFY(activatable());
        QCOMPARE(testsupport::await(notifier.permission()), Permission::Authorised);
    }

    // With nobody to show it a notice is dropped; the next one, once a server is there, is new.
    void withoutAServerANoticeIsDropped()
    {
        FreedesktopNotifier notifier;
        const QString tag = QStringLiteral("camera-ev-1");
        notifier.post(notice(tag, QStringLiteral("unseen")));
        QTest::qWait(200); // the bus refuses: no such service
        FakeNotificationServer server;
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(FreedesktopNotifier::service));
        notifier.post(notice(tag, QStringLiteral("seen")));
        QTRY_COMPARE(server.shown.size(), 1);
        QCOMPARE(server.shown[0].summary, QStringLiteral("seen"));
        QCOMPARE(server.shown[0].replaces, 0u);
    }
};

QTEST_GUILESS_MAIN(NotifierTest)
#include "tst_notifier.moc"
