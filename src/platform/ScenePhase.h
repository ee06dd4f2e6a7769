#pragma once

#include "platform/Shared.h"

#include <QObject>

namespace platform {

// The phone's scene phase, as the desktop has it: active while a window of the program is shown,
// background when every window is hidden or minimised. Losing keyboard focus changes nothing: a
// visible window that is not focused keeps polling. Inactive is a shown window that the window
// system reports as covered (not exposed).
class ScenePhase : public QObject, public Shared<ScenePhase>
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)

public:
    enum class Phase { Active, Inactive, Background };
    Q_ENUM(Phase)

    explicit ScenePhase(QObject *parent = nullptr) : QObject(parent) {}

    Phase phase() const { return m_phase; }
    bool isActive() const { return m_phase == Phase::Active; }

signals:
    void phaseChanged(platform::ScenePhase::Phase phase);

protected:
    void setPhase(Phase phase);

private:
    Phase m_phase = Phase::Active;
};

// The phase of this program's windows, followed through application state and window events.
class DesktopScenePhase final : public ScenePhase
{
    Q_OBJECT

public:
    explicit DesktopScenePhase(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleUpdate();
    void update();
    bool m_updatePending = false;
};

} // namespace platform
