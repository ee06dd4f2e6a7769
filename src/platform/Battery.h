#pragma once

#include "platform/Shared.h"

#include <QCoroTask>
#include <QDBusConnection>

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

// The battery as UPower's display device tells it, on the bus given (the system bus, or a test's).
class UPowerBattery final : public Battery
{
public:
    explicit UPowerBattery(QDBusConnection bus = QDBusConnection::systemBus());

    QCoro::Task<BatteryReading> read() override;

private:
    QDBusConnection m_bus;
};

} // namespace platform
