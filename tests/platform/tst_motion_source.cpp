/*
 * Feeds made-up accelerometer and gyroscope readings to the motion source and checks the samples
 * that come out. Each test sets up the fake sensors, connects a source through listen and starts
 * it, then pushes readings and looks at the shared samples list. Accelerations only update what
 * the source knows; a rotation is what brings out a sample, so tests push the acceleration first.
 * Expected values are in units of standard gravity and radians per second, with the
 * accelerometer's signs turned round.
 */
#include "support/FakeSensors.h"

#include "platform/SensorMotionSource.h"

#include <QtTest>

#include <cmath>

using namespace platform;

namespace {

constexpr double g = SensorMotionSource::standardGravity;

// Compares within a tolerance, as filtering and unit conversion leave rounding errors that an
// exact comparison would trip over.
bool near(const MotionVector &a, const MotionVector &b)
{
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9 && std::abs(a.z - b.z) < 1e-9;
}

QByteArray text(const MotionVector &v)
{
    return QByteArray::number(v.x) + ' ' + QByteArray::number(v.y) + ' ' + QByteArray::number(v.z);
}

} // namespace

// The Qt Sensors source over fake accelerometer and gyroscope backends.
class MotionSourceTest : public QObject
{
    Q_OBJECT

    QList<MotionSample> samples;

    // The source is local to each test, so the connection ends with it and samples are not
    // appended twice in later tests.
    void listen(SensorMotionSource &source)
    {
        connect(&source, &MotionSource::sampled, this, [this](const MotionSample &sample) { samples << sample; });
    }

private slots:
    // Runs before each test and each data row, so the counts below start from zero.
    void init() { samples.clear(); }

    void faceUpTurningRight()
    {
        testsupport::FakeSensors sensors(true, true);
        SensorMotionSource source;
        listen(source);
        QVERIFY(source.isAvailable());
        source.start();
        sensors.accelerate(0, 0, g);
        sensors.rotate(0, 0, -90); // clockwise seen from above
        QCOMPARE(samples.size(), 1);
        // A reading of +g on z becomes gravity -1. One reading is enough to reach the full value,
        // with nothing left as user acceleration.
        QVERIFY2(near(samples[0].gravity, {0, 0, -1}), text(samples[0].gravity));
        QVERIFY2(near(samples[0].userAcceleration, {0, 0, 0}), text(samples[0].userAcceleration));
        // -90 degrees a second is -π/2 radians a second.
        QVERIFY2(near(samples[0].rotationRate, {0, 0, -M_PI / 2}), text(samples[0].rotationRate));
    }

    void gravityIsSplitOffTheAcceleration()
    {
        testsupport::FakeSensors sensors(true, true);
        SensorMotionSource source;
        listen(source);
        source.start();
        for (int i = 0; i < 30; ++i)
            sensors.accelerate(0, g, 0); // upright, at rest
        // The reading is 1.5 g: gravity becomes 0.9 × 1 + 0.1 × 1.5 = 1.05, leaving 1.5 - 1.05 =
        // 0.45 for the user, both negated in the sample.
        sensors.accelerate(0, g + 0.5 * g, 0); // a jolt along the top edge
        sensors.rotate(0, 0, 0);
        QCOMPARE(samples.size(), 1);
        // The low-pass filter takes a tenth of the jolt into gravity; the rest is the user's.
        QVERIFY2(near(samples[0].gravity, {0, -1.05, 0}), text(samples[0].gravity));
        QVERIFY2(near(samples[0].userAcceleration, {0, -0.45, 0}), text(samples[0].userAcceleration));
    }

    void noSampleBeforeTheFirstAcceleration()
    {
        testsupport::FakeSensors sensors(true, true);
        SensorMotionSource source;
        listen(source);
        source.start();
        sensors.rotate(10, 0, 0);
        QVERIFY(samples.isEmpty());
    }

    void nothingAfterStop()
    {
        testsupport::FakeSensors sensors(true, true);
        SensorMotionSource source;
        listen(source);
        source.start();
        source.stop();
        sensors.accelerate(0, 0, g);
        sensors.rotate(0, 0, 10);
        QVERIFY(samples.isEmpty());
    }

    // One sensor alone counts as none: the source must report itself unavailable, and starting it
    // anyway must yield no samples.
    void withoutBothSensorsThereIsNoMotion_data()
    {
        QTest::addColumn<bool>("accelerometer");
        QTest::addColumn<bool>("gyroscope");
        QTest::newRow("no gyroscope") << true << false;
        QTest::newRow("no accelerometer") << false << true;
        QTest::newRow("neither") << false << false;
    }

    void withoutBothSensorsThereIsNoMotion()
    {
        QFETCH(bool, accelerometer);
        QFETCH(bool, gyroscope);
        testsupport::FakeSensors sensors(accelerometer, gyroscope);
        SensorMotionSource source;
        listen(source);
        QVERIFY(!source.isAvailable());
        source.start();
        sensors.accelerate(0, 0, g);
        sensors.rotate(0, 0, 10);
        QVERIFY(samples.isEmpty());
    }
};

QTEST_GUILESS_MAIN(MotionSourceTest)
#include "tst_motion_source.moc"
