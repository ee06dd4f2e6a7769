#include "platform/SensorMotionSource.h"

#include <numbers>

namespace platform {

SensorMotionSource::SensorMotionSource(QObject *parent) : MotionSource(parent)
{
    m_accelerometer.setAccelerationMode(QAccelerometer::Combined);
    connect(&m_accelerometer, &QSensor::readingChanged, this, &SensorMotionSource::readAcceleration);
    connect(&m_gyroscope, &QSensor::readingChanged, this, &SensorMotionSource::readRotation);
}

bool SensorMotionSource::isAvailable()
{
    const auto connected = [](QSensor &sensor) { return sensor.isConnectedToBackend() || sensor.connectToBackend(); };
    return connected(m_accelerometer) && connected(m_gyroscope);
}

void SensorMotionSource::start()
{
    if (!isAvailable())
        return;
    m_acceleration.reset();
    m_gravity.reset();
    m_accelerometer.setDataRate(int(rate));
    m_gyroscope.setDataRate(int(rate));
    m_accelerometer.start();
    m_gyroscope.start();
}

void SensorMotionSource::stop()
{
    m_accelerometer.stop();
    m_gyroscope.stop();
}

void SensorMotionSource::readAcceleration()
{
    const QAccelerometerReading *reading = m_accelerometer.reading();
    if (!reading)
        return;
    // Qt reads the push the device feels (upward at rest); the samples point to the ground.
    const MotionVector felt{-reading->x() / standardGravity, -reading->y() / standardGravity,
                            -reading->z() / standardGravity};
    m_acceleration = felt;
    if (!m_gravity) {
        m_gravity = felt;
        return;
    }
    const double keep = gravitySmoothing, take = 1 - gravitySmoothing;
    m_gravity = MotionVector{keep * m_gravity->x + take * felt.x, keep * m_gravity->y + take * felt.y,
                             keep * m_gravity->z + take * felt.z};
}

void SensorMotionSource::readRotation()
{
    const QGyroscopeReading *reading = m_gyroscope.reading();
    if (!reading || !m_gravity)
        return;
    constexpr double radians = std::numbers::pi / 180;
    const MotionVector user{m_acceleration->x - m_gravity->x, m_acceleration->y - m_gravity->y,
                            m_acceleration->z - m_gravity->z};
    emit sampled({*m_gravity, user, {reading->x() * radians, reading->y() * radians, reading->z() * radians}});
}

} // namespace platform
