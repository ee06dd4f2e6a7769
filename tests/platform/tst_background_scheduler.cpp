#include "platform/BackgroundScheduler.h"

#include <QtTest>

using namespace std::chrono_literals;
using platform::TimerBackgroundScheduler;

namespace {

const QString camera = QStringLiteral("com.tallowmere.KestrelPhone.camera");

} // namespace

// The scheduler's timers run for real, a few tens of milliseconds; the clock they are measured on
// is the test's, so a timer that comes back before the clock reaches the time asked for is one
// that came early.
class BackgroundSchedulerTest : public QObject
{
    Q_OBJECT

    double m_now = 1000; // seconds
    QList<double> m_runs; // the clock at each run

    platform::SteadyClock clock()
    {
        return [this] { return m_now; };
    }
    std::function<void()> recorder()
    {
        return [this] { m_runs << m_now; };
    }

private slots:
    void init() { m_runs.clear(); }

    // However often its timer comes back, the task waits for the clock.
    void neverRunsBeforeItsTime()
    {
        TimerBackgroundScheduler scheduler(clock());
        scheduler.registerTask(camera, recorder());
        scheduler.submit(camera, 30ms);
        m_now = 1000.0299; // the timer's 30 ms pass while the clock says a little less
        QTest::qWait(150);
        QVERIFY(m_runs.isEmpty());
        m_now = 1000.0301;
        QTRY_COMPARE(m_runs, (QList<double>{1000.0301}));
        QTest::qWait(100); // once per request
        QCOMPARE(m_runs.size(), 1);
    }

    void aNewerRequestReplacesTheOneWaiting()
    {
        TimerBackgroundScheduler scheduler(clock());
        scheduler.registerTask(camera, recorder());
        scheduler.submit(camera, 20ms);
        scheduler.submit(camera, 900s);
        m_now += 0.05;
        QTest::qWait(150);
        QVERIFY(m_runs.isEmpty());
        scheduler.submit(camera, 0ms);
        QTRY_COMPARE(m_runs.size(), 1);
    }

    // The task asks for its next run from inside its run, as a refresh does.
    void aRunMayAskForTheNext()
    {
        TimerBackgroundScheduler scheduler(clock());
        int runs = 0;
        scheduler.registerTask(camera, [&] {
            if (++runs < 3)
                scheduler.submit(camera, 10ms);
            m_now += 0.011;
        });
        scheduler.submit(camera, 10ms);
        m_now += 0.011;
        QTRY_COMPARE(runs, 3);
        QTest::qWait(100);
        QCOMPARE(runs, 3);
    }

    void unknownTasksAndSecondRegistrationsAreIgnored()
    {
        TimerBackgroundScheduler scheduler(clock());
        int other = 0;
        scheduler.registerTask(camera, recorder());
        scheduler.registerTask(camera, [&] { ++other; });
        scheduler.submit(QStringLiteral("com.tallowmere.KestrelPhone.other"), 0ms);
        scheduler.submit(camera, 0ms);
        QTRY_COMPARE(m_runs.size(), 1);
        QCOMPARE(other, 0);
    }

    // The program's own needs no backend chosen for it; a scheduler put in place replaces it.
    void theTimersAreSharedUntilAnotherIsPutInPlace()
    {
        QVERIFY(dynamic_cast<TimerBackgroundScheduler *>(&platform::BackgroundScheduler::shared()));
        TimerBackgroundScheduler mine(clock());
        const platform::BackgroundScheduler::Scope inPlace(mine);
        QCOMPARE(&platform::BackgroundScheduler::shared(), &mine);
    }

    // Nothing outlives the program: a scheduler that goes runs nothing more.
    void nothingRunsOnceTheSchedulerIsGone()
    {
        {
            TimerBackgroundScheduler scheduler(clock());
            scheduler.registerTask(camera, recorder());
            scheduler.submit(camera, 20ms);
        }
        m_now += 1;
        QTest::qWait(100);
        QVERIFY(m_runs.isEmpty());
    }
};

QTEST_GUILESS_MAIN(BackgroundSchedulerTest)
#include "tst_background_scheduler.moc"
