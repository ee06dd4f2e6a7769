/*
 * Wraps Qt's accelerometer and gyroscope in a table of plain functions, reached through one
 * exported symbol. open() makes a heap object that holds both sensors and hands it out as an
 * untyped pointer; the other entries cast it back, so they must be given a pointer from open()
 * that close() has not yet deleted. Readings go from each sensor's change signal straight to the
 * callback given at opening.
 */
#include "platform/SensorEngine.h"

#include "platform/EngineExport.h"

#include <QAccelerometer>
#include <QGyroscope>

namespace {

using platform::SensorEngine;

struct Sensors
{
    Sensors(SensorEngine::Take *accelerated, SensorEngine::Take *rotated, void *context)
    {
        accelerometer.setAccelerationMode(QAccelerometer::Combined);
        // The sensor is also the connection's context object, so the connection ends with it and
        // no reading arrives after close().
        QObject::connect(&accelerometer, &QSensor::readingChanged, &accelerometer, [this, accelerated, context] {
            if (const QAccelerometerReading *reading = accelerometer.reading())
                accelerated(context, reading->x(), reading->y(), reading->z());
        });
        QObject::connect(&gyroscope, &QSensor::readingChanged, &gyroscope, [this, rotated, context] {
            if (const QGyroscopeReading *reading = gyroscope.reading())
                rotated(context, reading->x(), reading->y(), reading->z());
        });
    }

    QAccelerometer accelerometer;
    QGyroscope gyroscope;
};

Sensors &of(void *sensors)
{
    return *static_cast<Sensors *>(sensors);
}

// A sensor that already has a backend is left as it is; one without is tried again at each call.
bool connected(QSensor &sensor)
{
    return sensor.isConnectedToBackend() || sensor.connectToBackend();
}

const SensorEngine engine{
    .open = [](SensorEngine::Take *accelerated, SensorEngine::Take *rotated, void *context) -> void * {
        return new Sensors(accelerated, rotated, context);
    },
    .available = [](void *sensors) { return connected(of(sensors).accelerometer) && connected(of(sensors).gyroscope); },
    .start =
        [](void *sensors, int rate) {
            // Qt Sensors wants the data rate set before the sensor starts.
            of(sensors).accelerometer.setDataRate(rate);
            of(sensors).gyroscope.setDataRate(rate);
            of(sensors).accelerometer.start();
            of(sensors).gyroscope.start();
        },
    .stop =
        [](void *sensors) {
            of(sensors).accelerometer.stop();
            of(sensors).gyroscope.stop();
        },
    .close = [](void *sensors) { delete &of(sensors); },
};

} // namespace

KX_ENGINE_EXPORT const platform::SensorEngine *kx_sensor_engine()
{
    return &engine;
}
