/*
 * Turns raw accelerometer and gyroscope readings into motion samples. The sensors are opened
 * through the engine's function table at first need, with this object as the callbacks' context,
 * and stay open until the destructor closes them. Each acceleration reading updates the latest
 * acceleration and a smoothed gravity; each rotation reading joins both with the turn rates and
 * emits one sample.
 */
#include "platform/SensorMotionSource.h"

#include "platform/EngineLibrary.h"
#include "platform/SensorEngine.h"

#include <numbers>

namespace platform {

namespace {

const SensorEngine *engine()
{
    return engineTable<SensorEngine>(sensorEngineFile, "kx_sensor_engine");
}

} // namespace

SensorMotionSource::SensorMotionSource(QObject *parent) : MotionSource(parent) {}

SensorMotionSource::~SensorMotionSource()
{
    // A handle only ever comes from the engine, so where there is one, engine() is not null.
    if (m_sensors)
        engine()->close(m_sensors);
}

void *SensorMotionSource::sensors()
{
    if (!m_sensors && engine()) {
        m_sensors =
            engine()->open([](void *source, double x, double y,
                              double z) { static_cast<SensorMotionSource *>(source)->readAcceleration(x, y, z); },
                           [](void *source, double x, double y, double z) {
                               static_cast<SensorMotionSource *>(source)->readRotation(x, y, z);
                           },
                           this);
    }
    return m_sensors;
}

bool SensorMotionSource::isAvailable()
{
    return sensors() && engine()->available(m_sensors);
}

void SensorMotionSource::start()
{
    if (!isAvailable())
        return;
    // Forgets the last run, so that gravity is not estimated from how the device was held then.
    m_acceleration.reset();
    m_gravity.reset();
    engine()->start(m_sensors, int(rate));
}

void SensorMotionSource::stop()
{
    if (m_sensors)
        engine()->stop(m_sensors);
}

void SensorMotionSource::readAcceleration(double x, double y, double z)
{
    // Qt reads the push the device feels (upward at rest); the samples point to the ground.
    const MotionVector felt{-x / standardGravity, -y / standardGravity, -z / standardGravity};
    m_acceleration = felt;
    // The first reading becomes the estimate whole. Built up from zero, it would reach only about
    // 65% of gravity after ten readings.
    if (!m_gravity) {
        m_gravity = felt;
        return;
    }
    const double keep = gravitySmoothing, take = 1 - gravitySmoothing;
    // With gravity z at -1 and a felt z of -2, the new estimate is -1.1, which leaves -0.9 as the
    // user's share in readRotation().
    m_gravity = MotionVector{keep * m_gravity->x + take * felt.x, keep * m_gravity->y + take * felt.y,
                             keep * m_gravity->z + take * felt.z};
}

void SensorMotionSource::readRotation(double x, double y, double z)
{
    // Gravity is only set after the acceleration, and both are reset together, so this check
    // covers both.
    if (!m_gravity)
        return;
    constexpr double radians = std::numbers::pi / 180;
    const MotionVector user{m_acceleration->x - m_gravity->x, m_acceleration->y - m_gravity->y,
                            m_acceleration->z - m_gravity->z};
    emit sampled({*m_gravity, user, {x * radians, y * radians, z * radians}});
}

} // namespace platform
