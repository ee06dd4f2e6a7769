#include "platform/ScenePhase.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

using Phase = platform::ScenePhase::Phase;

namespace {

// Delivers what the window system has queued and what the phase scheduled in answer to it.
void settle()
{
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class ScenePhaseTest : public QObject
{
    Q_OBJECT

private slots:
    void followsTheWindows()
    {
        platform::DesktopScenePhase phase;
        QCOMPARE(phase.phase(), Phase::Background); // no window yet

        QWindow window;
        window.resize(200, 200);
        window.show();
        QTRY_COMPARE(phase.phase(), Phase::Active);

        // A second window changes nothing while the first is shown, not even for a moment.
        QSignalSpy changes(&phase, &platform::ScenePhase::phaseChanged);
        QWindow other;
        other.resize(100, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        settle();
        other.hide();
        settle();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(phase.phase(), Phase::Active);

        window.hide();
        QTRY_COMPARE(phase.phase(), Phase::Background);

        window.show();
        QTRY_COMPARE(phase.phase(), Phase::Active);
        window.setWindowState(Qt::WindowMinimized);
        QTRY_COMPARE(phase.phase(), Phase::Background);
    }

    void losingFocusKeepsItActive()
    {
        platform::DesktopScenePhase phase;
        QWindow window;
        window.show();
        QTRY_COMPARE(phase.phase(), Phase::Active);
        QSignalSpy changes(&phase, &platform::ScenePhase::phaseChanged);

        // The window system says the program lost focus: a shown window keeps it active.
        QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationInactive, true);
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents();
        QCOMPARE(phase.phase(), Phase::Active);
        QCOMPARE(changes.count(), 0);

        QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationSuspended, true);
        QWindowSystemInterface::flushWindowSystemEvents();
        QTRY_COMPARE(phase.phase(), Phase::Background);
    }
};

QTEST_MAIN(ScenePhaseTest)
#include "tst_scene_phase.moc"
