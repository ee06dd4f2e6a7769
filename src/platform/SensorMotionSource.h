#pragma once

#include "platform/MotionSource.h"

#include <QAccelerometer>
#include <QGyroscope>

#include <optional>

namespace platform {

// Device motion from Qt Sensors: the accelerometer (m/s², +9.81 upward at rest) and the
// gyroscope (degrees a second). Gravity is split off the acceleration by a low-pass filter and
// turned to point to the ground; one sample goes out with every gyroscope reading. Without both
// sensors there is no device motion (usual on a PC).
class SensorMotionSource final : public MotionSource
{
    Q_OBJECT

public:
    static constexpr double standardGravity = 9.80665; // m/s² in one g
    // The share of the previous gravity estimate kept at each reading.
    static constexpr double gravitySmoothing = 0.9;

    explicit SensorMotionSource(QObject *parent = nullptr);

    bool isAvailable() override;
    void start() override;
    void stop() override;

private:
    void readAcceleration();
    void readRotation();

    QAccelerometer m_accelerometer;
    QGyroscope m_gyroscope;
    std::optional<MotionVector> m_acceleration; // the last reading, in g toward the ground
    std::optional<MotionVector> m_gravity;
};

} // namespace platform
