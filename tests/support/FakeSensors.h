#pragma once

// For tests that link Qt Sensors: run them with QT_SENSORS_LOAD_PLUGINS=0, so that only these
// backends exist.

#include <QAccelerometer>
#include <QGyroscope>
#include <QPointer>
#include <QSensorBackend>
#include <QSensorBackendFactory>
#include <QSensorManager>

#include <memory>

namespace testsupport {

// Stands in for the device's accelerometer and gyroscope (either may be missing) while it
// lives; a test hands readings to every started sensor, which reads them at once.
class FakeSensors
{
public:
    FakeSensors(bool accelerometer, bool gyroscope)
    {
        if (accelerometer)
            m_accelerometer = std::make_unique<Factory<QAccelerometerReading>>(QAccelerometer::sensorType);
        if (gyroscope)
            m_gyroscope = std::make_unique<Factory<QGyroscopeReading>>(QGyroscope::sensorType);
    }

    // In m/s², as Qt reads it (+9.81 upward at rest).
    void accelerate(qreal x, qreal y, qreal z)
    {
        if (m_accelerometer)
            m_accelerometer->push(x, y, z);
    }
    // In degrees a second.
    void rotate(qreal x, qreal y, qreal z)
    {
        if (m_gyroscope)
            m_gyroscope->push(x, y, z);
    }

private:
    template<class Reading>
    class Backend final : public QSensorBackend
    {
    public:
        explicit Backend(QSensor *sensor) : QSensorBackend(sensor), m_reading(setReading<Reading>(nullptr))
        {
            addDataRate(1, 200);
        }
        void start() override { m_running = true; }
        void stop() override { m_running = false; }
        void push(qreal x, qreal y, qreal z)
        {
            if (!m_running)
                return;
            m_reading->setX(x);
            m_reading->setY(y);
            m_reading->setZ(z);
            m_reading->setTimestamp(++m_stamp);
            newReadingAvailable();
        }

    private:
        Reading *m_reading;
        bool m_running = false;
        quint64 m_stamp = 0;
    };

    template<class Reading>
    class Factory final : public QSensorBackendFactory
    {
    public:
        explicit Factory(const char *type) : m_type(type)
        {
            QSensorManager::registerBackend(m_type, id, this);
            QSensorManager::setDefaultBackend(m_type, id);
        }
        ~Factory() { QSensorManager::unregisterBackend(m_type, id); }
        QSensorBackend *createBackend(QSensor *sensor) override
        {
            auto *backend = new Backend<Reading>(sensor);
            m_backends.append(backend);
            return backend;
        }
        void push(qreal x, qreal y, qreal z)
        {
            for (const QPointer<QSensorBackend> &backend : std::as_const(m_backends))
                if (backend)
                    static_cast<Backend<Reading> *>(backend.data())->push(x, y, z);
        }

    private:
        static inline const QByteArray id = "kx.fake";
        QByteArray m_type;
        QList<QPointer<QSensorBackend>> m_backends;
    };

    std::unique_ptr<Factory<QAccelerometerReading>> m_accelerometer;
    std::unique_ptr<Factory<QGyroscopeReading>> m_gyroscope;
};

} // namespace testsupport
