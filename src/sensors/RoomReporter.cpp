/*
 * Takes a Bluetooth link from search to signal reports, one step per callback. Power-on leads to a
 * connection or a scan, then to the discovery of the service and its characteristic, and to a
 * subscription; after that each notification prompts a signal reading, which send() may report.
 * m_mac keeps the chosen peripheral when the link is lost, so a later power-on connects to it
 * again without scanning. m_sending and m_lastSent limit how often reports go.
 */
#include "sensors/RoomReporter.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "platform/SteadyClock.h"
#include "wire/PairingRecords.h"

#include <QPointer>

RoomReporter::RoomReporter(QObject *parent) : QObject(parent), m_clock(platform::steadySeconds) {}

void RoomReporter::stateChanged()
{
    if (!m_central)
        return;
    switch (m_central->state()) {
    case BleCentral::State::Unauthorized:
        setStatus(QStringLiteral("Bluetooth isn't allowed for Kestrel (Settings, Kestrel)"));
        return;
    case BleCentral::State::PoweredOff:
        setStatus(QStringLiteral("Bluetooth is off"));
        return;
    case BleCentral::State::PoweredOn:
        connectOrScan();
        return;
    case BleCentral::State::Unknown:
    case BleCentral::State::Resetting:
    case BleCentral::State::Unsupported:
        break;
    }
    setStatus(QStringLiteral("Waiting for Bluetooth"));
}

void RoomReporter::connectOrScan()
{
    if (!m_central || m_central->state() != BleCentral::State::PoweredOn)
        return;
    if (!m_mac) {
        // Peripherals already connected come first; a scan starts only when there are none.
        const QList<BlePeripheral *> known = m_central->connectedPeripherals({service});
        if (!known.isEmpty()) {
            m_mac = known.first();
            m_central->connectTo(m_mac);
            return;
        }
        m_central->scan({service});
        setStatus(QStringLiteral("Looking for your Mac"));
        return;
    }
    // In any other state a connection is not requested again, so repeated power-on callbacks do no
    // harm to a link that is up.
    if (m_mac->state() == BlePeripheral::State::Disconnected)
        m_central->connectTo(m_mac);
}

// Connects on the next powered-on state, not here.
void RoomReporter::willRestore(const QList<BlePeripheral *> &peripherals)
{
    // With m_mac set, connectOrScan() goes straight to connecting and does not scan.
    if (!peripherals.isEmpty())
        m_mac = peripherals.first();
}

void RoomReporter::discovered(BlePeripheral *peripheral)
{
    if (!m_central)
        return;
    // The first peripheral found is taken, and the search ends with it.
    m_central->stopScan();
    m_mac = peripheral;
    m_central->connectTo(peripheral);
    setStatus(QStringLiteral("Connecting to your Mac"));
}

void RoomReporter::connected(BlePeripheral *peripheral)
{
    setStatus(QStringLiteral("Connected to your Mac"));
    // Runs after a reconnection as well, so discovery and the subscription are repeated for the
    // new link.
    peripheral->discoverServices({service});
}

void RoomReporter::failedToConnect(BlePeripheral *peripheral)
{
    // A failed attempt is treated as a lost link: the status changes and a connection is requested
    // again.
    lostTouch(peripheral);
}

void RoomReporter::disconnected(BlePeripheral *peripheral)
{
    lostTouch(peripheral);
}

// The request stays pending, so the link comes back when the computer is in reach.
void RoomReporter::lostTouch(BlePeripheral *peripheral)
{
    setStatus(QStringLiteral("Your Mac is out of range"));
    if (m_central)
        m_central->connectTo(peripheral);
}

void RoomReporter::servicesDiscovered(BlePeripheral *peripheral, const QList<QUuid> &services)
{
    for (const QUuid &one : services) {
        if (one == service)
            peripheral->discoverCharacteristics(one, {tick});
    }
}

void RoomReporter::characteristicsDiscovered(BlePeripheral *peripheral, const QUuid &inService,
                                             const QList<QUuid> &characteristics)
{
    for (const QUuid &one : characteristics) {
        if (one == tick)
            peripheral->notify(inService, one);
    }
}

// Whatever the notification carries, it only asks for a fresh reading.
void RoomReporter::valueUpdated(BlePeripheral *peripheral)
{
    peripheral->readRssi();
}

void RoomReporter::rssiRead(int rssi, bool failed)
{
    // Levels from -126 to -1 pass; anything else is dropped before it can replace m_lastLevel.
    if (failed || rssi >= 0 || rssi < -126)
        return;
    send(rssi);
}

void RoomReporter::send(int level)
{
    // Kept before the checks below, so lastLevel() follows readings that are not sent.
    m_lastLevel = level;
    emit lastLevelChanged();
    if (!LinkClient::shared().isPaired() || m_sending)
        return;
    const double now = m_clock();
    // m_lastSent starts at minus infinity, so the first reading passes. After exactly 5 s a
    // reading is still held back; after 5.1 s it goes.
    if (!(now - m_lastSent > reportEvery))
        return;
    m_sending = true;
    // Counts from the start of the attempt, whatever its outcome, so failures are spaced out too.
    m_lastSent = now;
    report(level);
}

// A failure shows nowhere: the next notification after 5 s tries again.
QCoro::Task<void> RoomReporter::report(int level)
{
    // The reporter can be destroyed while the call or the follow-up is awaited, hence the check
    // after each.
    QPointer<RoomReporter> self(this);
    const JSONObject params{{QStringLiteral("level"), level}};
    co_await outcomeOf(LinkClient::shared().call<NoteDTO>(QStringLiteral("room.signal"), params, reportTimeout));
    if (!self)
        co_return;
    // m_sending is cleared only after this, so readings that come meanwhile are not reported.
    co_await m_afterReport();
    if (self)
        m_sending = false;
}

void RoomReporter::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}
