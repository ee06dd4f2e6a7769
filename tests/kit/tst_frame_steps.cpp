// Steps taken one per frame a window shows (kit `FrameSteps`).
#include <QQuickWindow>
#include <QtTest>

#include "kit/FrameSteps.h"

class FrameStepsTest : public QObject
{
    Q_OBJECT

private slots:
    void stepsOnePerFrameAndWaitsWhileHeld()
    {
        QQuickWindow window;
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        FrameSteps steps;
        QList<int> stepsSeen;
        int framesAtStep = 0;
        bool holdAtOne = true; // as a screen holds for its record
        connect(&steps, &FrameSteps::stepChanged, this, [&] {
            stepsSeen.append(steps.step());
            steps.setHeld(holdAtOne && steps.step() == 1);
        });
        connect(&window, &QQuickWindow::frameSwapped, this, [&] { framesAtStep += steps.step() == 1; });
        steps.setCount(2);
        steps.setHeld(false);
        steps.setWindow(&window);
        QCOMPARE(steps.step(), 0); // never in the frame that shows what it is for

        QTRY_COMPARE(steps.step(), 1);
        QTest::qWait(100); // frames asked for while held would show here
        QCOMPARE(steps.step(), 1);

        framesAtStep = 0;
        holdAtOne = false;
        steps.setHeld(false);
        QTRY_COMPARE(steps.step(), 2);
        QVERIFY(framesAtStep >= 1); // the step waited for a frame of its own
        QCOMPARE(stepsSeen, (QList<int>{1, 2}));
        QTest::qWait(50);
        QCOMPARE(steps.step(), 2);
    }

    void aWindowThatDoesNotDrawTakesEveryStepAtOnce()
    {
        QQuickWindow window;
        FrameSteps steps;
        steps.setCount(3);
        QCOMPARE(steps.step(), 0); // no window yet: nothing shows, nothing is made
        steps.setHeld(true);
        steps.setWindow(&window);
        QCOMPARE(steps.step(), 3);

        // Once taken, steps stay taken when the window shows later.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(steps.step(), 3);
    }
};

QTEST_MAIN(FrameStepsTest)
#include "tst_frame_steps.moc"
