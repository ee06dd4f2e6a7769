/*
 * Works out one phase from the top-level windows and the application's state. Window events and
 * state changes go through scheduleUpdate(), which folds a burst into a single update() on a later
 * turn of the event loop; setPhase() then signals only a real change.
 */
#include "platform/ScenePhase.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace platform {

void ScenePhase::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged(phase);
}

DesktopScenePhase::DesktopScenePhase(QObject *parent) : ScenePhase(parent)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &DesktopScenePhase::scheduleUpdate);
    // A filter on the application sees the events of its windows, those made later included.
    qGuiApp->installEventFilter(this);
    update();
}

bool DesktopScenePhase::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        if (watched->isWindowType())
            scheduleUpdate();
        break;
    default:
        break;
    }
    // False lets the event go on to its receiver.
    return false;
}

void DesktopScenePhase::scheduleUpdate()
{
    // Window events come in bursts; judge once they have settled.
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, &DesktopScenePhase::update);
}

void DesktopScenePhase::update()
{
    // Cleared first, so that an event set off by phaseChanged can schedule another update.
    m_updatePending = false;
    bool shown = false;
    bool exposed = false;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || window->windowStates().testFlag(Qt::WindowMinimized))
            continue;
        shown = true;
        // One exposed window is enough for Active, however many others are covered.
        exposed = exposed || window->isExposed();
    }
    const bool suspended = QGuiApplication::applicationState() == Qt::ApplicationSuspended
        || QGuiApplication::applicationState() == Qt::ApplicationHidden;
    if (!shown || suspended)
        setPhase(Phase::Background);
    else
        setPhase(exposed ? Phase::Active : Phase::Inactive);
}

} // namespace platform
