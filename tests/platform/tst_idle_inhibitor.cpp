#include "platform/IdleInhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtTest>

using platform::ScreenSaverInhibitor;

namespace {

// The freedesktop screensaver, on a connection of its own to the test's private session bus.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    FakeScreenSaver() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("screensaver")))
    {
        m_bus.registerObject(ScreenSaverInhibitor::path, this, QDBusConnection::ExportAllSlots);
        m_bus.registerService(ScreenSaverInhibitor::service);
    }
    ~FakeScreenSaver() override
    {
        m_bus.unregisterService(ScreenSaverInhibitor::service);
        m_bus.unregisterObject(ScreenSaverInhibitor::path);
        QDBusConnection::disconnectFromBus(QStringLiteral("screensaver"));
    }

    QList<uint> active;        // cookies handed out and not given back
    QList<QString> inhibitors; // "application: reason" of each Inhibit
    QList<uint> released;

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        inhibitors << application + QStringLiteral(": ") + reason;
        active << m_next;
        return m_next++;
    }
    void UnInhibit(uint cookie)
    {
        released << cookie;
        active.removeOne(cookie);
    }

private:
    QDBusConnection m_bus;
    uint m_next = 41;
};

} // namespace

// Runs inside dbus-run-session: a private session bus with nothing else on it.
class IdleInhibitorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("kestrelphone"));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run under dbus-run-session");
    }

    void inhibitsOnShowAndGivesItsCookieBackOnLeave()
    {
        FakeScreenSaver saver;
        ScreenSaverInhibitor inhibitor;
        inhibitor.inhibit();
        inhibitor.inhibit(); // shown again while asking: one inhibition
        QTRY_COMPARE(saver.active, (QList<uint>{41}));
        QCOMPARE(saver.inhibitors, (QList<QString>{"kestrelphone: Used as a trackpad"}));
        inhibitor.inhibit();
        inhibitor.release();
        QTRY_COMPARE(saver.released, (QList<uint>{41}));
        QVERIFY(saver.active.isEmpty());
        inhibitor.release(); // nothing left to give back
        inhibitor.inhibit();
        QTRY_COMPARE(saver.active, (QList<uint>{42}));
    }

    void aLeaveBeforeTheAnswerGivesTheCookieBackWhenItComes()
    {
        FakeScreenSaver saver;
        ScreenSaverInhibitor inhibitor;
        inhibitor.inhibit();
        inhibitor.release();
        QTRY_COMPARE(saver.released, (QList<uint>{41}));
        QVERIFY(saver.active.isEmpty());
    }

    void withoutAScreenSaverNothingHappens()
    {
        ScreenSaverInhibitor inhibitor;
        inhibitor.inhibit();
        QTest::qWait(200); // the bus refuses: no such service
        inhibitor.release();
        FakeScreenSaver saver;
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(ScreenSaverInhibitor::service));
        inhibitor.inhibit(); // the failed ask left nothing behind
        QTRY_COMPARE(saver.active, (QList<uint>{41}));
        QVERIFY(saver.released.isEmpty());
    }
};

QTEST_GUILESS_MAIN(IdleInhibitorTest)
#include "tst_idle_inhibitor.moc"
