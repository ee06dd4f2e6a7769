/*
 * Checks that cancelling a token runs its registered actions once, passes down to child tokens but
 * not up or sideways, and cuts a coroutine sleep short with a Cancelled exception. The tests that
 * sleep run it to its end through testsupport::await.
 */
#include "cancel/CancelToken.h"
#include "support/Await.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

class CancelTokenTest : public QObject
{
    Q_OBJECT

private slots:
    void actionsRunOnceAndOnlyWhileRegistered()
    {
        CancelToken token;
        int ran = 0;
        int dropped = 0;
        auto kept = token.onCancel([&] { ++ran; });
        {
            // The returned handle keeps the action registered; this one dies with its scope,
            // before cancel(), so dropped stays 0.
            auto gone = token.onCancel([&] { ++dropped; });
        }
        token.cancel();
        token.cancel();
        QCOMPARE(ran, 1);
        QCOMPARE(dropped, 0);
        QVERIFY(token.isCancelled());
        QVERIFY_THROWS_EXCEPTION(Cancelled, token.check());

        // Registering on a cancelled token runs the action at once.
        auto late = token.onCancel([&] { ++ran; });
        QCOMPARE(ran, 2);
    }

    void childrenFollowTheirParent()
    {
        CancelToken parent;
        const CancelToken child = parent.child();
        const CancelToken alone = parent.child();
        alone.cancel();
        QVERIFY(!parent.isCancelled());
        QVERIFY(!child.isCancelled());
        parent.cancel();
        QVERIFY(child.isCancelled());
    }

    void sleepEndsEarlyWhenCancelled()
    {
        CancelToken token;
        // The lambda cancels through its own copy, so copies must share one state.
        QTimer::singleShot(10ms, [token] { token.cancel(); });
        QElapsedTimer clock;
        clock.start();
        bool cancelled = false;
        try {
            testsupport::await(sleepFor(10s, token));
        } catch (const Cancelled &) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        // Far above the 10 ms cancel, for slow machines, yet below the full 10 s.
        QVERIFY(clock.elapsed() < 5000);
    }

    void sleepRunsItsCourse()
    {
        QElapsedTimer clock;
        clock.start();
        testsupport::await(sleepFor(30ms, CancelToken()));
        // elapsed() counts whole milliseconds, so a wait just under 30 reads 29.
        QVERIFY(clock.elapsed() >= 29);
    }
};

QTEST_GUILESS_MAIN(CancelTokenTest)
#include "tst_cancel_token.moc"
