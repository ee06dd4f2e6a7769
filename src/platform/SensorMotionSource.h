#pragma once

#include "platform/MotionSource.h"

#include <optional>

namespace platform {

// Device motion from Qt Sensors: the accelerometer (m/s², +9.81 upward at rest) and the
// gyroscope (degrees a second). Gravity is split off the acceleration by a low-pass filter and
// turned to point to the ground; one sample goes out with every gyroscope reading. Without both
// sensors there is no device motion (usual on a PC), nor without the sensor engine, which loads
// when motion is first asked for (SensorEngine.h).
class SensorMotionSource final : public MotionSource
{
    Q_OBJECT

public:
    static constexpr double standardGravity = 9.80665; // m/s² in one g
    // The share of the previous gravity estimate kept at each reading.
    static constexpr double gravitySmoothing = 0.9;

    explicit SensorMotionSource(QObject *parent = nullptr);
    ~SensorMotionSource() override;

    bool isAvailable() override;
    void start() override;
    void stop() override;

private:
    // The sensors, opened at the first call that needs them; null without the engine.
    void *sensors();
    void readAcceleration(double x, double y, double z);
    void readRotation(double x, double y, double z);

    void *m_sensors = nullptr;
    std::optional<MotionVector> m_acceleration; // the last reading, in g toward the ground
    std::optional<MotionVector> m_gravity;
};

} // namespace platform
