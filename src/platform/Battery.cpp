/*
 * Reads the battery by asking UPower for its display device's properties in one D-Bus call. The
 * coroutine is suspended while the reply is under way, so the caller's event loop keeps running.
 * The reply then becomes a level and a charging flag, and an error becomes the empty reading.
 */
#include "platform/Battery.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <QCoroSignal>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int readTimeoutMs = 2000;

// UPower's device states.
constexpr uint charging = 1;
constexpr uint fullyCharged = 4;

BatteryReading readingOf(const QVariantMap &device)
{
    // A property missing from the map reads as 0 or false, so an empty map counts as no battery.
    const double percentage = device.value(QStringLiteral("Percentage")).toDouble();
    if (!device.value(QStringLiteral("IsPresent")).toBool() || !std::isfinite(percentage))
        return {};
    const uint state = device.value(QStringLiteral("State")).toUInt();
    // The percentage runs to 100: 57 gives 0.57, and 100.4 is clamped to 1.
    return {std::clamp(percentage / 100, 0.0, 1.0), state == charging || state == fullyCharged};
}

} // namespace

UPowerBattery::UPowerBattery(QDBusConnection bus) : m_bus(std::move(bus)) {}

QCoro::Task<BatteryReading> UPowerBattery::read()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UPower"),
                                                      QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("GetAll"));
    ask << QStringLiteral("org.freedesktop.UPower.Device");
    // Without a bus from the constructor, the first reading connects and keeps the connection for
    // later ones.
    if (!m_bus)
        m_bus = QDBusConnection::systemBus();
    QDBusPendingCallWatcher watcher(m_bus->asyncCall(ask, readTimeoutMs));
    // A call that has already ended goes straight to its reply.
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    // No UPower on the bus, or no bus at all: no battery to tell of.
    const QDBusPendingReply<QVariantMap> reply = watcher;
    if (reply.isError())
        co_return BatteryReading{};
    co_return readingOf(reply.value());
}

} // namespace platform
