#pragma once

#include "platform/Battery.h"

// A battery reading what the test sets, in place for its lifetime; counts its reads.
class FakeBattery final : public platform::Battery
{
public:
    platform::BatteryReading reading{0.8, false};
    int reads = 0;

    QCoro::Task<platform::BatteryReading> read() override
    {
        ++reads;
        co_return reading;
    }

private:
    const Scope m_scope{*this};
};
