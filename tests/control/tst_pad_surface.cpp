/*
 * Checks which pointer commands a gesture on the pad surface turns into. Events enter through the
 * window, the surface works out the gesture and calls the sender, and the computer's pointer area
 * records what arrives as text lines such as "pad.click left 1". Sending is asynchronous, so a
 * test waits until the sender is idle before it compares the lines.
 */
#include "areas/PointerArea.h"
#include "support/ClientFixture.h"

#include "control/PadSurface.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

// The surface in a window offscreen, fed synthesised touches and mouse presses, sending through
// a sender to the test computer.
class PadSurfaceTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    peer::PointerArea *area = nullptr;
    std::unique_ptr<PadSender> sender;
    std::unique_ptr<QQuickWindow> window;
    // Deleted along with the window, or by a test itself; the QPointer turns null in either case.
    QPointer<PadSurface> surface;
    QPointingDevice *screen = nullptr;

    bool settled()
    {
        return QTest::qWaitFor([this] { return !sender->isBusy(); }, 5000);
    }

private slots:
    void initTestCase() { screen = QTest::createTouchDevice(); }
    // The device is ours: Qt only registers it.
    void cleanupTestCase() { delete screen; }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        area = &computer->area<peer::PointerArea>();
        sender = std::make_unique<PadSender>(nullptr);
        sender->setSpeed(2); // whole numbers on the wire
        window = std::make_unique<QQuickWindow>();
        window->resize(300, 300);
        surface = new PadSurface(window->contentItem());
        surface->setSize(QSizeF(300, 300));
        surface->setSender(sender.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        // The surface was given a bare pointer to the sender, so the window goes first and takes
        // the surface with it.
        window.reset();
        sender.reset();
        area = nullptr;
        stop();
    }

    void aQuickTapClicks()
    {
        QSignalSpy fingers(surface.data(), &PadSurface::fingersChanged);
        QTest::touchEvent(window.get(), screen).press(0, {100, 100});
        QCOMPARE(surface->fingers(), 1);
        QTest::touchEvent(window.get(), screen).release(0, {100, 100});
        QCOMPARE(surface->fingers(), 0);
        QVERIFY(settled());
        QCOMPARE(area->lines(), (QList<QString>{"pad.click left 1"}));
        // One change from 0 to 1 and one back to 0.
        QCOMPARE(fingers.count(), 2);
    }

    void twoFingersScrollAndReportTheirCount()
    {
        QTest::touchEvent(window.get(), screen).press(0, {100, 100});
        // A touch event lists the fingers that are down, so the resting one is named beside the
        // new one.
        QTest::touchEvent(window.get(), screen).stationary(0).press(1, {150, 100});
        QCOMPARE(surface->fingers(), 2);
        QTest::touchEvent(window.get(), screen).move(0, {100, 110}).move(1, {150, 110});
        QTest::touchEvent(window.get(), screen).release(0, {100, 110}).stationary(1);
        QCOMPARE(surface->fingers(), 1);
        QTest::touchEvent(window.get(), screen).release(1, {150, 110});
        QVERIFY(settled());
        // Natural scrolling doubles the averaged step; a tap of two fingers this short that
        // travelled 10 points is no right click.
        QCOMPARE(area->lines(), (QList<QString>{"pad.scroll 0 20"}));
    }

    void aCancelledTouchCountsAsALift()
    {
        QTest::touchEvent(window.get(), screen).press(0, {100, 100});
        // A cancel carries no touch points: the surface has to end the touch from what it
        // remembers of it.
        QTouchEvent cancel(QEvent::TouchCancel, screen);
        QCoreApplication::sendEvent(window.get(), &cancel);
        QCOMPARE(surface->fingers(), 0);
        QVERIFY(settled());
        QCOMPARE(area->lines(), (QList<QString>{"pad.click left 1"}));
    }

    void theMouseIsOneFinger()
    {
        QTest::mousePress(window.get(), Qt::LeftButton, {}, {50, 50});
        QTest::mouseMove(window.get(), {80, 50});
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, {80, 50});
        // The jump from 80 to 200 happens with no button down, so it adds no move; the click
        // starts a gesture of its own.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, {200, 200});
        QVERIFY(settled());
        // 30 points with the full boost: 30 x 2 x 3.5.
        QCOMPARE(area->lines(), (QList<QString>{"pad.move 210 0", "pad.click left 1"}));
    }

    // A finger that rests long enough presses the button without lifting, and from then on its
    // moves drag.
    void aSurfaceGoneMidDragLetsGo()
    {
        QTest::touchEvent(window.get(), screen).press(0, {100, 100});
        QVERIFY(QTest::qWaitFor([this] { return area->calls().size() == 1; }, 2000)); // the hold
        QTest::touchEvent(window.get(), screen).move(0, {110, 100});
        // The window hands a touch move on with its next frame.
        QVERIFY(QTest::qWaitFor([this] { return area->calls().size() == 2; }, 2000));
        // No release was sent, so the button up below can come from nothing but the surface's own
        // end.
        delete surface.data();
        QVERIFY(settled());
        // 10 points at speed 2 arrive as 40, so the boost came to 2 here, below the full 3.5 of
        // the mouse test.
        QCOMPARE(area->lines(), (QList<QString>{"pad.button down", "pad.move 40 0", "pad.button up"}));
    }
};

QTEST_MAIN(PadSurfaceTest)
#include "tst_pad_surface.moc"
