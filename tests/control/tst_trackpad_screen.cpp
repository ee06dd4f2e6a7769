/*
 * Follows typing, clicks, touches and walking from the page models, or from the QML pages in a
 * window, to the lines the test computer records. A sender and a motion pad are made for each test
 * and put in place by Scope objects, so that models built without arguments and pages loaded from
 * QML use the very ones the test looks at. The motion source is a fake whose clock the test holds.
 * Order matters on both ends: init() builds from the source up to the motion pad, and cleanup()
 * takes it down from the top. The photographs are saved, not compared.
 */
#include "areas/PointerArea.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"
#include "support/ViewFixture.h"

#include "control/MotionPad.h"
#include "control/MotionPadScreenModel.h"
#include "control/PadSender.h"
#include "control/RemoteScreenModel.h"
#include "control/TrackpadScreenModel.h"
#include "platform/Defaults.h"

#include <QQmlComponent>
#include <QtTest>

#include <optional>

#include "KestrelModules.h"

using Walking = MotionPad::Walking;

// The trackpad page, its motion mode and the remote screen: their models against the test
// computer, and the real views offscreen, photographed into the build folder.
class TrackpadScreenTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    peer::PointerArea *area = nullptr;
    std::optional<RecordingHaptics> haptics;
    // Points into the fixture's backends and is not owned here.
    FakeMotionSource *source = nullptr;
    std::unique_ptr<PadSender> sender;
    std::optional<PadSender::Scope> senderInPlace;
    std::unique_ptr<MotionPad> motion;
    std::optional<MotionPad::Scope> motionInPlace;
    QPointingDevice *finger = nullptr;

    // False when the sender is still busy after five seconds, so callers wrap it in QVERIFY.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !sender->isBusy(); }, 5000);
    }

    // `file` under Kestrel/Control, made in a new window at phone size but not yet in it.
    QQuickItem *make(const char *file)
    {
        openWindow("import QtQuick\nWindow { width: 390; height: 760; visible: true }", 760);
        // A null here, or for a page that fails to load, is passed on; the tests check it with
        // QVERIFY before they go on.
        if (!window)
            return nullptr;
        QQmlComponent component(engine.get(),
                                QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/Control/") + QLatin1String(file)));
        if (!component.isReady()) {
            qWarning() << component.errorString();
            return nullptr;
        }
        auto *item = qobject_cast<QQuickItem *>(component.create());
        // Makes the window the owner, so that a page the test doesn't delete goes with it. This is
        // not the visual parent: the page stays off screen until place(), which leaves time to
        // prepare its model.
        if (item)
            item->setParent(window.get());
        return item;
    }

    // The item made by make() filling its window, where it comes on screen.
    void place(QQuickItem *item)
    {
        item->setParentItem(window->contentItem());
        item->setSize(window->size());
    }

    QQuickItem *show(const char *file)
    {
        // For pages that need no preparation; a test that has to reach the model first calls
        // make() and place() itself.
        QQuickItem *item = make(file);
        if (item)
            place(item);
        return item;
    }

    // What the window shows, at once, not settled: a finger held a moment longer taps no more.
    void photograph(const QString &name)
    {
        // A failed QVERIFY returns from this function alone: the test is marked as failed but runs
        // on.
        QVERIFY(testsupport::screenshot(window.get(), QStringLiteral(KX_SCREENSHOT_DIR "/") + name));
    }

private slots:
    void initTestCase() { finger = QTest::createTouchDevice(); }
    void cleanupTestCase() { delete finger; }

    void init()
    {
        // Comes first, because source is taken from the new backends below.
        renewBackends();
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        area = &computer->area<peer::PointerArea>();
        haptics.emplace();
        source = &backends.motion.object;
        sender = std::make_unique<PadSender>(nullptr);
        senderInPlace.emplace(*sender);
        motion = std::make_unique<MotionPad>(*source, *sender);
        // Reads source at the moment of the call, so source has to stay set for as long as the
        // motion pad lives.
        motion->setClock([this] { return source->now; });
        motionInPlace.emplace(*motion);
    }

    void cleanup()
    {
        // The motion pad goes before the sender it refers to. Whatever it may still send on its
        // way out is waited for while the sender exists.
        motionInPlace.reset();
        motion.reset();
        QVERIFY(settled());
        senderInPlace.reset();
        sender.reset();
        source = nullptr;
        haptics.reset();
        area = nullptr;
        stopViews();
    }

    void theStoredModeChoosesTheLayout_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("motionShown");
        // An invalid QVariant stands for nothing stored, which gives the touch layout.
        QTest::newRow("missing") << QVariant() << 0 << false;
        QTest::newRow("touch") << QVariant("touch") << 0 << false;
        QTest::newRow("motion") << QVariant("motion") << 1 << true;
        // An unknown mode selects neither entry, index -1, but still shows the touch layout.
        QTest::newRow("other") << QVariant("joystick") << -1 << false;
    }

    void theStoredModeChoosesTheLayout()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, index);
        QFETCH(bool, motionShown);
        if (stored.isValid())
            platform::standardDefaults()->setValue(TrackpadScreenModel::modeKey, stored);
        TrackpadScreenModel screen;
        QCOMPARE(screen.modeIndex(), index);
        QCOMPARE(screen.isMotion(), motionShown);
        screen.setMode(QStringLiteral("motion"));
        // A second model, made while the first still exists, finds the choice: setMode() stores it
        // at once.
        QCOMPARE(TrackpadScreenModel().mode(), "motion"); // the next opening
    }

    void fingersChangeTheHint()
    {
        TrackpadScreenModel screen;
        // One finger looks the same as none; two mean scrolling. The last step shows that the hint
        // returns when the fingers lift.
        const QList<std::pair<int, QString>> steps{{0, "Trackpad"}, {1, "Trackpad"}, {2, "Scrolling"}, {0, "Trackpad"}};
        for (const auto &[fingers, title] : steps) {
            screen.setFingers(fingers);
            QCOMPARE(screen.hintTitle(), title);
            QCOMPARE(screen.hintSymbol(), fingers < 2 ? "hand.point.up.left" : "hand.draw");
        }
    }

    void typingSendsTheTextThenReturn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typingFails");
        QTest::addColumn<QList<QString>>("lines");
        QTest::newRow("a word") << "hello" << false << QList<QString>{"screen.do type hello", "screen.do key Return"};
        // An empty text sends no typing action, just the Return.
        QTest::newRow("empty") << "" << false << QList<QString>{"screen.do key Return"};
        QTest::newRow("typing fails") << "hello" << true
                                      << QList<QString>{"screen.do type hello", "screen.do key Return"};
    }

    void typingSendsTheTextThenReturn()
    {
        QFETCH(QString, text);
        QFETCH(bool, typingFails);
        QFETCH(QList<QString>, lines);
        // Refuses the next call alone, which is the typing. The Return goes out all the same, and
        // the refusal's words reach the sender's problem text.
        if (typingFails)
            area->answerNext(QStringLiteral("screen.do"), peer::Outcome::refusal(QStringLiteral("Typing is off.")));
        TrackpadScreenModel screen;
        screen.submit(text);
        QTRY_COMPARE(area->lines().size(), lines.size());
        QCOMPARE(area->lines(), lines);
        QTRY_COMPARE(sender->problemText(), typingFails ? "Typing is off." : "");
    }

    void theButtonsClickAndDelete()
    {
        TrackpadScreenModel screen;
        screen.clickButton(QStringLiteral("right"));
        QCOMPARE(haptics->played, (QList<QString>{"impact:light"}));
        // Lets the click arrive before the key is sent, so the order of the two lines below is
        // certain.
        QVERIFY(settled());
        screen.deleteBackward();
        QTRY_COMPARE(area->lines(), (QList<QString>{"pad.click right 1", "screen.do key BackSpace"}));
    }

    void showingKeepsTheComputerAwakeAndLeavingLetsGo()
    {
        auto screen = std::make_unique<TrackpadScreenModel>();
        screen->appear();
        QCOMPARE(backends.inhibitor.asked, (QList<QString>{"inhibit"}));
        sender->hold(true);
        QVERIFY(settled());
        // Refuses the release of the button, so as far as the sender knows it is still down on the
        // computer.
        area->answerNext(QStringLiteral("pad.button"), peer::Outcome::refusal(QStringLiteral("Busy.")));
        sender->hold(false); // fails: kept
        QVERIFY(settled());
        // The refused release is listed too: the lines show what was asked, not what succeeded.
        QCOMPARE(area->lines(), (QList<QString>{"pad.button down", "pad.button up"}));
        screen->disappear();
        QCOMPARE(backends.inhibitor.asked, (QList<QString>{"inhibit", "release"}));
        // Leaving the page tries the failed release again, which makes the third line.
        QTRY_COMPARE(area->lines().size(), 3);
        QCOMPARE(area->lines().last(), "pad.button up");

        screen->appear();
        // No disappear() before this: the model's end has to release the inhibitor by itself.
        screen.reset(); // gone while shown: like leaving
        QCOMPARE(backends.inhibitor.asked, (QList<QString>{"inhibit", "release", "inhibit", "release"}));
    }

    void motionTextsFollowTheModel_data()
    {
        QTest::addColumn<MotionPad::Style>("style");
        QTest::addColumn<Walking>("walking");
        QTest::addColumn<QString>("lean"); // a key held to lean, or empty
        QTest::addColumn<bool>("holdToAim");
        QTest::addColumn<bool>("touching");
        QTest::addColumn<QString>("status");
        QTest::newRow("game, still") << MotionPad::Style::Game << Walking::Still << "" << false << false
                                     << "Move the phone to look";
        QTest::newRow("game, forward") << MotionPad::Style::Game << Walking::Forward << "" << false << false
                                       << "Walking forward";
        QTest::newRow("mouse") << MotionPad::Style::Mouse << Walking::Still << "" << false << false
                               << "Point to move the pointer";
        // With "hold to aim" on, the text asks for a finger while none is down. The next row has
        // one down and shows the usual text again.
        QTest::newRow("mouse, hold to aim")
            << MotionPad::Style::Mouse << Walking::Still << "" << true << false << "Hold the screen to aim";
        QTest::newRow("mouse, held") << MotionPad::Style::Mouse << Walking::Still << "" << true << true
                                     << "Point to move the pointer";
    }

    void motionTextsFollowTheModel()
    {
        QFETCH(MotionPad::Style, style);
        QFETCH(Walking, walking);
        QFETCH(bool, holdToAim);
        QFETCH(bool, touching);
        QFETCH(QString, status);
        // Made before the settings below are changed, so the texts have to follow the motion pad
        // and not a copy taken at the start.
        MotionPadScreenModel view(*motion, [this] { return source->now; });
        motion->setStyle(style);
        motion->setWalking(walking);
        motion->setHoldToAim(holdToAim);
        motion->setTouching(touching);
        QCOMPARE(view.status(), status);
        QVERIFY(view.help().startsWith(style == MotionPad::Style::Game ? "Turn and tilt to look."
                                                                       : "Turn and tilt the phone"));
        QCOMPARE(view.walkTitle(), walking == Walking::Still ? "Walk" : "Stop");
        // Stops the walking that a row may have started, so no key stays down after the test.
        motion->setWalking(Walking::Still);
    }

    void aShortStillTouchClicks_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<bool>("clicks");
        // Both limits are checked axis by axis, whatever the sign. 3 across and 11.9 up is 12.3
        // points in a straight line, yet it clicks because each part is below 12.
        QTest::newRow("short and still") << 0.2 << 3.0 << -11.9 << true;
        // The limits themselves are already too much: exactly 0.25 s, like exactly 12 points, is
        // no click.
        QTest::newRow("0.25 s") << 0.25 << 0.0 << 0.0 << false;
        QTest::newRow("12 points across") << 0.1 << 12.0 << 0.0 << false;
        QTest::newRow("12 points down") << 0.1 << 0.0 << -12.0 << false;
    }

    void aShortStillTouchClicks()
    {
        QFETCH(double, seconds);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(bool, clicks);
        // A clock of this test's own, read through the reference. 10 + 0.25 is exact in binary, so
        // the row of 0.25 s hits the limit precisely.
        double now = 10;
        MotionPadScreenModel view(*motion, [&now] { return now; });
        // No call announces the start of a touch: the first touchMoved() begins it and takes the
        // time.
        view.touchMoved();
        QVERIFY(motion->touching());
        now += seconds;
        view.touchEnded(dx, dy);
        QVERIFY(!motion->touching());
        QVERIFY(settled());
        QCOMPARE(area->lines(), clicks ? QList<QString>{"pad.click left 1"} : QList<QString>{});
        QCOMPARE(haptics->played.size(), clicks ? 1 : 0);
    }

    void theMotionViewRunsThePointerWhileShown()
    {
        MotionPadScreenModel view(*motion, [this] { return source->now; });
        view.appear();
        // Showing the view starts the motion source; until then it doesn't run.
        QVERIFY(source->running);
        view.toggleWalking();
        QCOMPARE(motion->walking(), Walking::Forward);
        QCOMPARE(view.walkTitle(), "Stop");
        view.disappear(); // leaving the motion mode lets go of the walking key
        QVERIFY(!source->running);
        QVERIFY(settled());
        QCOMPARE(area->lines(), (QList<QString>{"pad.key w down", "pad.key w up"}));
    }

    void theTrackpadWithAFingerDown()
    {
        // Coming on screen is what makes the page keep the computer awake; no appear() is called
        // here.
        QQuickItem *screen = show("TrackpadScreen.qml");
        QVERIFY(screen);
        QCOMPARE(backends.inhibitor.asked, (QList<QString>{"inhibit"}));

        QQuickItem *surface = testsupport::findItem(screen, QStringLiteral("padSurface"));
        QVERIFY(surface);
        // Touches are given in window coordinates, so the middle of the surface is mapped there
        // first.
        const QPoint middle = surface->mapToScene(QPointF(surface->width() / 2, surface->height() / 2)).toPoint();
        QTest::touchEvent(window.get(), finger).press(0, middle);
        QQuickItem *title = testsupport::findItem(screen, QStringLiteral("padHintTitle"));
        // The hint fades under a finger; the retry gives the opacity time to get there.
        QTRY_COMPARE(testsupport::findItem(screen, QStringLiteral("padHint"))->opacity(), 0.25);
        QCOMPARE(title->property("text").toString(), "Trackpad");
        photograph(QStringLiteral("trackpad-finger.png"));
        QTest::touchEvent(window.get(), finger).release(0, middle);
        // Also shows that the photograph didn't take too long: a finger resting longer would have
        // pressed the button instead of clicking.
        QTRY_COMPARE(area->lines(), (QList<QString>{"pad.click left 1"}));

        delete screen;
        QCOMPARE(backends.inhibitor.asked, (QList<QString>{"inhibit", "release"}));
    }

    void theMotionPadInTheGameStyle()
    {
        // Stored before the page is made, since a new page model takes its mode from there.
        platform::standardDefaults()->setValue(TrackpadScreenModel::modeKey, QStringLiteral("motion"));
        motion->setStyle(MotionPad::Style::Game);
        QQuickItem *screen = show("TrackpadScreen.qml");
        QVERIFY(screen);
        QTRY_VERIFY(testsupport::shownItem(window.get(), QStringLiteral("motionPadView")));
        QVERIFY(source->running);
        QVERIFY(testsupport::shownItem(window.get(), QStringLiteral("gameRow")));
        QVERIFY(!testsupport::shownItem(window.get(), QStringLiteral("touchPad")));
        QCOMPARE(testsupport::shownItem(window.get(), QStringLiteral("motionStatus"))->property("text").toString(),
                 "Move the phone to look");
        photograph(QStringLiteral("trackpad-motion-game.png"));

        // A double tap is two short touches and a double click besides.
        QQuickItem *touch = testsupport::findItem(screen, QStringLiteral("motionTouch"));
        QVERIFY(touch);
        // The first touch gives "left 1". The double click comes with the second press and gives
        // "left 2", and the second touch gives another "left 1" as it lifts.
        QTest::mouseDClick(window.get(), Qt::LeftButton, {}, touch->mapToScene(QPointF(100, 100)).toPoint());
        QTRY_COMPARE(area->lines().size(), 3);
        QCOMPARE(area->lines(), (QList<QString>{"pad.click left 1", "pad.click left 2", "pad.click left 1"}));
        QVERIFY(!motion->touching());
        delete screen;
        QVERIFY(!source->running);
    }

    void theRemoteScreenWithItsMarker()
    {
        testsupport::ManualSleeper sleeper;
        QQuickItem *screen = make("RemoteScreen.qml");
        QVERIFY(screen);
        auto *model = screen->findChild<RemoteScreenModel *>();
        QVERIFY(model);
        // Has to happen between make() and place(): once on screen, the page starts its loop, and
        // the first pause must already be the test's.
        model->setSleeper(sleeper.sleeper());
        place(screen);
        QTRY_VERIFY(model->hasPicture());
        model->setLive(false); // one more fetch, then the picture stays
        // One fetch from coming on screen and one from switching the loop off.
        QTRY_COMPARE(callsOf(QStringLiteral("screen.get")), 2);
        QTRY_VERIFY(!model->isFetching());
        QQuickItem *picture = testsupport::findItem(screen, QStringLiteral("remotePicture"));
        QVERIFY(picture);
        QCOMPARE(picture->width(), 390.0);
        // The picture fills the width and keeps its shape: 390 x 800 / 1280 = 243.75.
        QCOMPARE(picture->height(), 390.0 * 800 / 1280);
        // 117 / 390 x 1280 = 384, and 73 / 243.75 x 800 = 239.6, which rounds to 240.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, picture->mapToScene(QPointF(117, 73)).toPoint());
        QTRY_COMPARE(area->pointer, QPoint(384, 240));
        QVERIFY(testsupport::shownItem(window.get(), QStringLiteral("tapMarker")));
        photograph(QStringLiteral("remote-screen-marker.png"));
        QTRY_COMPARE(sleeper.waiting(), 1); // the click's answer came: the marker's wait began
        QVERIFY(sleeper.wake());             // the snapshot after the click shows the pointer there
        QTRY_VERIFY(!model->hasMarker());
        QTRY_COMPARE(callsOf(QStringLiteral("screen.get")), 3);
        QTRY_VERIFY(!model->isFetching());
        photograph(QStringLiteral("remote-screen-after.png"));
        // The page goes before the local sleeper its model uses; the pause lets work already under
        // way finish.
        delete screen;
        QTest::qWait(50);
    }

    void theRemoteScreenWithoutAPicture()
    {
        computer->handle(QStringLiteral("screen.get"), [](const peer::Call &) {
            return peer::Outcome::refusal(QStringLiteral("Screen recording is off for Kestrel."));
        });
        QQuickItem *screen = make("RemoteScreen.qml");
        QVERIFY(screen);
        auto *model = screen->findChild<RemoteScreenModel *>();
        // With the loop off there is one fetch, and its refusal stays on screen to be looked at.
        model->setLive(false);
        place(screen);
        QTRY_VERIFY(testsupport::shownItem(window.get(), QStringLiteral("remoteHint")));
        QCOMPARE(testsupport::texts(screen, QStringLiteral("hintMessage")),
                 (QStringList{"Screen recording is off for Kestrel."}));
        QVERIFY(testsupport::shownItem(window.get(), QStringLiteral("tryAgain")));
        // Without a picture the problem takes the place of the picture as a hint, and isn't shown
        // a second time in the place used while a picture is there.
        QVERIFY(!testsupport::shownItem(window.get(), QStringLiteral("remoteProblem")));
        photograph(QStringLiteral("remote-screen-problem.png"));
        delete screen;
        QTest::qWait(50);
    }
};

QTEST_MAIN(TrackpadScreenTest)
#include "tst_trackpad_screen.moc"
