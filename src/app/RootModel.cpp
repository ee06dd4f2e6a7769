#include "app/RootModel.h"

#include "camera/CameraAlerts.h"
#include "client/LinkClient.h"
#include "kit/QuillLook.h"
#include "platform/Defaults.h"
#include "sensors/HealthSync.h"
#include "sensors/PhoneLocator.h"

#include <QTimer>

namespace {

// Not tied to any view: a later phase change may start another, which finds nothing due.
QCoro::Task<void> syncHealthIfDue()
{
    co_await HealthSync::shared().syncIfDue();
}

} // namespace

RootModel::RootModel(QObject *parent) : QObject(parent), m_client(&LinkClient::shared())
{
    connect(m_client, &LinkClient::restoringChanged, this, &RootModel::updateFace);
    connect(m_client, &LinkClient::endpointChanged, this, &RootModel::updateFace);
    updateFace();
}

void RootModel::updateFace()
{
    const Face face = !m_client || m_client->isRestoring() ? Face::Waiting
        : m_client->isPaired()                             ? Face::Tabs
                                                           : Face::Pairing;
    if (face == m_face)
        return;
    m_face = face;
    emit faceChanged();
}

void RootModel::appear()
{
    if (m_appeared || !m_client)
        return;
    m_appeared = true;
    m_phase = &platform::ScenePhase::shared();
    // Only changes from here on: the phase the view first appears in is the start-up steps' own.
    connect(m_phase, &platform::ScenePhase::phaseChanged, this, &RootModel::phaseChanged);

    QuillLook::applyOnce();
    QTimer::singleShot(restoreAtTheLatest, this, &RootModel::firstFrameShown);
    // The pairing is read back from the keychain, which answers later: the steps that depend
    // on it wait for that.
    if (m_client->isRestoring())
        connect(m_client, &LinkClient::restoringChanged, this, &RootModel::startPaired, Qt::SingleShotConnection);
    else
        startPaired();
}

void RootModel::firstFrameShown()
{
    if (m_client)
        m_client->startRestoring();
}

QCoro::Task<void> RootModel::startPaired()
{
    if (!m_client || !m_client->isPaired())
        co_return;
    m_client->refreshRoute();
    CameraAlerts::shared().foreground(m_phase && m_phase->isActive());

    QPointer<RootModel> self(this);
    HealthSync &health = HealthSync::shared();
    if (health.healthDataAvailable() && !health.isOn()
        && !platform::standardDefaults()->value(healthAskedKey, false).toBool()) {
        // Marked first: a refused or dismissed request is never repeated on its own.
        platform::standardDefaults()->setValue(healthAskedKey, true);
        co_await health.turnOn();
        // The root view went away meanwhile: the rest of its start-up goes with it.
        if (!self)
            co_return;
    }
    co_await health.syncIfDue();
}

void RootModel::phaseChanged(platform::ScenePhase::Phase phase)
{
    const bool active = phase == platform::ScenePhase::Phase::Active;
    const bool paired = m_client && m_client->isPaired();
    CameraAlerts::shared().foreground(active && paired);
    if (!active || !paired)
        return;
    m_client->refreshRoute();
    PhoneLocator &locator = PhoneLocator::shared();
    if (locator.isOn() && locator.mayLocate())
        locator.requestLocation();
    syncHealthIfDue();
}
