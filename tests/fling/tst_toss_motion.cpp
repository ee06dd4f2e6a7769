// The wrist toss detector on a replayed motion source, and once on the Qt Sensors source.

#include "support/FakeMotionSource.h"
#include "support/FakeSensors.h"

#include "platform/SensorMotionSource.h"
#include "fling/TossMotion.h"

#include <QtTest>

using platform::MotionSample;

// Registers MotionSample with Qt's meta-type system, so that the tables below can have a column of
// that type.
Q_DECLARE_METATYPE(platform::MotionSample)

namespace {

MotionSample turning(double x, double y = 0, double z = 0)
{
    // Gravity is the same in each sample made here, so the samples of a test differ in their turn
    // alone. The rates are in radians a second.
    MotionSample sample;
    sample.gravity = {0, -1, 0};
    sample.rotationRate = {x, y, z};
    return sample;
}

// `count` still samples: 1/60 s each on the fake source's clock.
QList<MotionSample> still(int count)
{
    return QList<MotionSample>(count, turning(0));
}

} // namespace

class TossMotionTest : public QObject
{
    Q_OBJECT

    FakeMotionSource source;
    int tosses = 0;
    std::unique_ptr<TossMotion> motion;

    void startCounting()
    {
        motion->start([this] { ++tosses; });
    }

private slots:
    void init()
    {
        // QtTest calls this before each test and each table row. The fake source is one member
        // shared by them all, so its flags and its count of starts are set back by hand, while a
        // new detector forgets the last toss. The source's clock, `now`, is left to run on.
        source.available = true;
        source.running = false;
        source.starts = 0;
        tosses = 0;
        motion = std::make_unique<TossMotion>(source);
        motion->setClock([this] { return source.now; });
    }

    void onlyAFasterTurnThanTheThresholdCounts_data()
    {
        QTest::addColumn<MotionSample>("sample");
        QTest::addColumn<int>("expected");
        // The bound is strict and has a sign: -8.5 itself does not count and -8.6 does, while +12
        // is faster but turns the other way.
        QTest::newRow("exactly -8.5 rad/s") << turning(-8.5) << 0;
        QTest::newRow("-8.6 rad/s") << turning(-8.6) << 1;
        QTest::newRow("the other way") << turning(12) << 0;
        QTest::newRow("about y, however fast") << turning(0, -40) << 0;
        QTest::newRow("about z, however fast") << turning(0, 0, -40) << 0;
    }

    void onlyAFasterTurnThanTheThresholdCounts()
    {
        QFETCH(MotionSample, sample);
        QFETCH(int, expected);
        startCounting();
        source.replay({sample});
        QCOMPARE(tosses, expected);
    }

    void oneTurnOverSeveralSamplesTossesOnce()
    {
        startCounting();
        // Twelve samples at 1/60 s each span 0.2 s, all of them past the threshold, so only the
        // pause after a toss keeps the count at one.
        source.replay(QList<MotionSample>(12, turning(-11)));
        QCOMPARE(tosses, 1);
    }

    void turnsMoreThanTwoSecondsApartBothCount_data()
    {
        QTest::addColumn<int>("samplesApart"); // at 60 a second
        QTest::addColumn<int>("expected");
        QTest::newRow("1.5 s apart") << 90 << 1;
        QTest::newRow("exactly 2 s apart") << 120 << 1;
        QTest::newRow("2.5 s apart") << 150 << 2;
    }

    void turnsMoreThanTwoSecondsApartBothCount()
    {
        QFETCH(int, samplesApart);
        QFETCH(int, expected);
        // The clock in whole milliseconds, so "exactly 2 s" is exact.
        double ticks = 0;
        motion = std::make_unique<TossMotion>(source);
        motion->setClock([&ticks] { return ticks / 1000; });
        startCounting();
        source.replay({turning(-9)});
        // Whole-number arithmetic: 90 samples give 1500 ms, 120 give 2000 and 150 give 2500, with
        // no remainder in any row.
        ticks += samplesApart * 1000 / 60;
        source.replay({turning(-9)});
        QCOMPARE(tosses, expected);
    }

    void thePauseOutlivesAStop()
    {
        startCounting();
        source.replay({turning(-9)});
        motion->stop();
        QVERIFY(!source.running);
        // This is the same detector started again, so the time of its last toss has to survive the
        // stop.
        startCounting();
        source.replay(still(59));
        source.replay({turning(-9)}); // 1 s after the toss
        QCOMPARE(tosses, 1);
        // With this, 60 + 81 = 141 samples have passed since the toss, or 2.35 s, which is beyond
        // the pause of two seconds.
        source.replay(still(80));
        source.replay({turning(-9)});
        QCOMPARE(tosses, 2);
    }

    void aSecondStartKeepsTheFirstHandler()
    {
        startCounting();
        int second = 0;
        motion->start([&second] { ++second; });
        // A start while already running must neither reach the source again nor replace the
        // handler.
        QCOMPARE(source.starts, 1);
        source.replay({turning(-9)});
        QCOMPARE(tosses, 1);
        QCOMPARE(second, 0);
    }

    void nothingAfterAStop()
    {
        startCounting();
        motion->stop();
        source.running = true; // even were the source still sampling for someone else
        source.replay({turning(-9)});
        QCOMPARE(tosses, 0);
    }

    void withoutDeviceMotionNothingStarts()
    {
        source.available = false;
        startCounting();
        QVERIFY(!motion->isRunning());
        QCOMPARE(source.starts, 0);
        source.running = true;
        source.replay({turning(-9)});
        QCOMPARE(tosses, 0);
    }

    void theGyroscopeReadsDegreesASecond()
    {
        testsupport::FakeSensors sensors(true, true);
        platform::SensorMotionSource sensed;
        TossMotion onSensors(sensed);
        // The clock stands still, so after one toss the pause would swallow the next. The reading
        // below the threshold therefore has to come first.
        onSensors.setClock([] { return 100.0; });
        onSensors.start([this] { ++tosses; });
        QVERIFY(onSensors.isRunning());
        sensors.accelerate(0, 9.81, 0);
        // The threshold of -8.5 rad/s is about -487 degrees a second, between the two readings.
        // Taken as radians without conversion, -480 would already count.
        sensors.rotate(-480, 0, 0); // -8.38 rad/s
        QCOMPARE(tosses, 0);
        sensors.rotate(-490, 0, 0); // -8.55 rad/s
        QCOMPARE(tosses, 1);
    }
};

// Runs on a QCoreApplication alone, so the test needs no display.
QTEST_GUILESS_MAIN(TossMotionTest)
#include "tst_toss_motion.moc"
