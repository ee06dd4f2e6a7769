#pragma once

#include "platform/Shared.h"

#include <QCoroTask>
#include <QDBusConnection>

#include <optional>

namespace platform {

// The device's battery as a report tells it: its level from 0 to 1, or -1 when there is none or
// it cannot be read, and whether it is charging (a full battery on the charger counts).
struct BatteryReading
{
    double level = -1;
    bool charging = false;
};

// The device's battery. Never fails: a battery that cannot be read reads as none.
class Battery : public Shared<Battery>
{
public:
    virtual ~Battery() = default;
    virtual QCoro::Task<BatteryReading> read() = 0;
};

// The battery as UPower's display device tells it, on the bus given (a test's), or on the system
// bus, reached at the first reading: connecting to it waits for the bus, which the program's start
// has no need to.
class UPowerBattery final : public Battery
{
public:
    UPowerBattery() = default;
    explicit UPowerBattery(QDBusConnection bus);

    QCoro::Task<BatteryReading> read() override;

private:
    std::optional<QDBusConnection> m_bus;
};

} // namespace platform
