#pragma once

#include "platform/Shared.h"

#include <QObject>

#include <chrono>

namespace platform {

// A direction or rate along the device's axes: x toward the right edge, y toward the top edge,
// z out of the screen.
struct MotionVector
{
    double x = 0, y = 0, z = 0;

    double dot(const MotionVector &o) const { return x * o.x + y * o.y + z * o.z; }
    MotionVector cross(const MotionVector &o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    friend bool operator==(const MotionVector &, const MotionVector &) = default;
};

// One device-motion sample: gravity toward the ground and the acceleration the user adds, both
// in g, and the rotation rate in radians per second (counter-clockwise about each axis).
struct MotionSample
{
    MotionVector gravity;
    MotionVector userAcceleration;
    MotionVector rotationRate;
};

// The phone's device motion, sampled on the main thread while started. main() chooses the
// backend.
class MotionSource : public QObject, public Shared<MotionSource>
{
    Q_OBJECT

public:
    static constexpr double rate = 60; // samples a second

    using QObject::QObject;

    // Whether the device has motion sensors at all; without them start() does nothing.
    virtual bool isAvailable() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void sampled(const MotionSample &sample);
};

} // namespace platform
