#pragma once

#include "platform/MotionSource.h"

#include <QList>

// Device motion from a table of samples, for tests. Its clock advances by one sample period
// before each sample it replays.
class FakeMotionSource final : public platform::MotionSource
{
public:
    bool isAvailable() override { return available; }
    void start() override
    {
        ++starts;
        running = true;
    }
    void stop() override { running = false; }

    // Hands each sample on while started, one sample period apart.
    void replay(const QList<platform::MotionSample> &samples)
    {
        for (const platform::MotionSample &sample : samples) {
            now += 1 / rate;
            if (running)
                emit sampled(sample);
        }
    }

    bool available = true;
    bool running = false;
    int starts = 0;
    double now = 100; // seconds
};
