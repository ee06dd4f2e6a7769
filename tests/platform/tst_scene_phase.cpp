#include "platform/ScenePhase.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <QtTest>

using Phase = platform::ScenePhase::Phase;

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

        QWindow other; // a second window changes nothing while the first is shown
        other.show();
        other.hide();
        QTRY_COMPARE(phase.phase(), Phase::Active);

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
