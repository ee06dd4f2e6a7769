// The camera screen in real QML, offscreen, against the test computer's live camera; its
// screenshots are left in the build folder.

#include "support/Jpeg.h"
#include "support/ViewFixture.h"

#include "areas/CameraArea.h"
#include "camera/CameraAlerts.h"
#include "camera/CameraScreenModel.h"
#include "camera/CameraSound.h"
#include "platform/Defaults.h"
#include "kit/Palette.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include "KestrelModules.h"

using testsupport::findItem;
using testsupport::shownItem;
using testsupport::shownTexts;

// Shows the camera screen in a real window and checks it from both ends. State goes in through the
// test computer's camera area or the fake backends, and comes out as items and texts looked up by
// object name. Taps go the other way and are checked in the camera area, in the models, or by
// counting calls with callsOf. A test first sets up what the computer will answer, then calls
// open(), then waits with the QTRY macros, because replies arrive through the event loop. The test
// object lives through the whole run, so cleanup must undo what one test changes before the next
// begins.
class CameraViewsTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    FakeNotifier &notifier = backends.notifier;
    // A reference into the fixture's backends, not a copy, so holdingTalk reads from it the very
    // stream that its press on the button opened.
    FakeAudioInputs &microphones = backends.microphones;
    FakePermissions &permissions = backends.permissions;
    // Made once with the test object, not in init, so a switch turned in one test is not reset by
    // making a new one.
    platform::InPlace<CameraAlerts> alerts;
    platform::InPlace<CameraSound> sound;

    peer::CameraArea &area() { return computer->area<peer::CameraArea>(); }

    // The look must be set before this is called: the page colour is read once, here, and does not
    // follow a later change. Events a test counts on are put in the camera area beforehand too.
    void open(int height)
    {
        openWindow("import QtQuick\nimport Kestrel.Camera\n"
                   "Window { width: 390; height: 844; visible: true\n"
                   "  CameraScreen { anchors.fill: parent } }",
                   height);
        // The QML window names no colour of its own, so the page colour is put behind the screen
        // for the screenshots. It has to follow openWindow, which makes the window.
        window->setColor(LookStore::pageColor());
    }

    // Needs a window opened by open(): the item found is used without a null check.
    CameraScreenModel *model() const
    {
        return findItem(window->contentItem(), QStringLiteral("cameraScreen"))
            ->property("model")
            .value<CameraScreenModel *>();
    }

    // Counts photos that have really been decoded, not just cells that exist: an eventPhoto item
    // without an image adds nothing. Only cells made at this moment are in the tree, so the result
    // is a snapshot and callers retry it.
    int photosShown() const
    {
        int shown = 0;
        for (QQuickItem *item : testsupport::everyItem(window->contentItem()))
            shown += item->objectName() == u"eventPhoto" && item->property("hasImage").toBool() ? 1 : 0;
        return shown;
    }

private slots:
    // Fixes the locale before any screen is made, so that expected texts such as "Dec 17, 2026,
    // 10:05 AM" do not depend on the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }

    // Runs after a failed test too, so it cannot count on the test having got as far as putting
    // things back itself.
    void cleanup()
    {
        area().pace(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        closeViews();
        // Forgets the stored choice that theNoticesSwitch makes by tapping, so that it does not
        // outlast the test.
        platform::standardDefaults()->remove(CameraAlerts::notifyKey);
        notifier.current = platform::Notifier::Permission::Authorised;
        computer->release();
        stopViews();
    }

    // The moving picture with its rate, the flags and the events, in the dark Quill look, White
    // and Black; nothing past the right edge.
    void theLiveScreen_data()
    {
        testsupport::addLookRows();
    }

    // Runs once for each look row, with init and cleanup around every row, so each look gets a
    // newly paired computer.
    void theLiveScreen()
    {
        QFETCH(QString, look);
        // A failed check returns from the function at once. The guard still puts the shared look
        // back then, so the next row or test does not inherit this one.
        const auto back = qScopeGuard([] { AppLook::shared().setBackground(QStringLiteral("system")); });
        AppLook::shared().setBackground(look);
        area().armed = true;
        // 1797501933 is 10:05:33 UTC on 17 December 2026, the moment the event's time text is
        // compared with below. The 12.5 seconds of clip are shown rounded, as "13 s".
        area().saveEvent(1797501933, QByteArray(5000, 'x'), 12.5);
        area().pace(std::chrono::milliseconds(100), std::chrono::milliseconds(0));
        open(1500);
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), QStringLiteral("livePicture")), 5000);
        // The rate is waited for first because the texts after it are read once, without a retry.
        QTRY_COMPARE_WITH_TIMEOUT(model()->fps() >= 2, true, 5000);
        const QStringList rate = shownTexts(root, QStringLiteral("rateText"));
        QCOMPARE(rate.size(), 1);
        QVERIFY2(rate.first().startsWith(QStringLiteral("LIVE · ")) && rate.first().endsWith(QStringLiteral(" fps")),
                 qPrintable(rate.first()));
        QVERIFY(shownItem(window.get(), QStringLiteral("armedBadge")));
        QVERIFY(!shownItem(window.get(), QStringLiteral("alarmBadge")));
        // The badges leave the picture's own time stamp, along its top, uncovered.
        QQuickItem *picture = shownItem(window.get(), QStringLiteral("livePicture"));
        QQuickItem *badges = shownItem(window.get(), QStringLiteral("badges"));
        // The stamp is taken as the left 70% of the picture's width and the top 12% of its height:
        // for a picture of 350 by 200 that is 245 by 24. Both rectangles are mapped to the scene,
        // since the two items may have different parents and their own coordinates could not be
        // compared.
        const QRectF stamp = picture->mapRectToScene(QRectF(0, 0, picture->width() * 0.7, picture->height() * 0.12));
        QVERIFY(!badges->mapRectToScene(badges->childrenRect()).intersects(stamp));
        QCOMPARE(shownTexts(root, QStringLiteral("armButtonText")), QStringList{QStringLiteral("Disarm")});

        // Taken from the camera area instead of written as 1, so events it already held are
        // expected on the page as well. The first() checks below also need the newly saved event
        // to be listed on top.
        const int listed = int(area().events.size());
        QTRY_COMPARE(shownTexts(root, QStringLiteral("eventTime")).size(), listed);
        // The space before AM is U+202F, the narrow no-break space; an ordinary space would not
        // match.
        QCOMPARE(shownTexts(root, QStringLiteral("eventTime")).first(), QStringLiteral("Dec 17, 2026, 10:05\u202FAM"));
        QCOMPARE(shownTexts(root, QStringLiteral("clipLength")).first(), QStringLiteral("13 s"));
        QVERIFY(!shownItem(window.get(), QStringLiteral("noEvents")));
        QTRY_VERIFY(shownItem(window.get(), QStringLiteral("playSymbol")));
        // Every photo shown, each decoded as its cell asked.
        QTRY_COMPARE(photosShown(), listed);
        QTest::qWait(200);
        screenshot(QStringLiteral("camera-%1.png").arg(look));
        const QStringList past = testsupport::pastRight(root, window->width());
        QVERIFY2(past.isEmpty(), qPrintable(past.join(QStringLiteral("; "))));
    }

    // Tapping an event opens its sheet, titled with its time; Done closes it, and the next event
    // tapped has a sheet of its own.
    void anEventOpensItsSheet()
    {
        // The id that saveEvent hands back is part of the cell's object name, "event_" and the id,
        // which is how the test finds the cell to tap.
        const QString first = area().saveEvent(1797501933).value(QStringLiteral("id")).toString();
        const QString second = area().saveEvent(1797505533).value(QStringLiteral("id")).toString();
        open(1500);
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), QStringLiteral("event_") + first), 5000);
        QVERIFY(!shownItem(window.get(), QStringLiteral("sheetTitle")));

        testsupport::click(shownItem(window.get(), QStringLiteral("event_") + first));
        QTRY_VERIFY(shownItem(window.get(), QStringLiteral("sheetTitle")));
        QCOMPARE(shownTexts(root, QStringLiteral("sheetTitle")),
                 QStringList{QStringLiteral("Dec 17, 2026, 10:05\u202FAM")});
        QCOMPARE(callsOf(QStringLiteral("camera.clip")), 0); // an event without a clip asks nothing
        testsupport::click(shownItem(window.get(), QStringLiteral("sheetConfirm")));
        QTRY_VERIFY(!shownItem(window.get(), QStringLiteral("sheetTitle")));

        // Kept only to compare addresses after the second tap; it is never read through, as the
        // first sheet's model need not live on.
        CameraEventSheetModel *before = model()->sheet();
        testsupport::click(shownItem(window.get(), QStringLiteral("event_") + second));
        QTRY_VERIFY(shownItem(window.get(), QStringLiteral("sheetTitle")));
        QVERIFY(model()->sheet() != before);
        QCOMPARE(shownTexts(root, QStringLiteral("sheetTitle")),
                 QStringList{QStringLiteral("Dec 17, 2026, 11:05\u202FAM")});
    }

    // 20,000 events: only the cells near the screen are made, the end of the page shows the
    // last one, and the photos kept stay as few as the cells.
    void manyEventsAreDrawnLazily()
    {
        constexpr int listed = 20000;
        QImage small(64, 48, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        const QString photo = QString::fromLatin1(testsupport::jpegOf(small).toBase64());
        QJsonArray many;
        for (int at = 0; at < listed; ++at) {
            // Events 0 to 39 and 19960 to 19999 carry a photo, 80 in all. Both ends need them: the
            // last cell's photo is checked after the scroll.
            const bool pictured = at < 40 || at >= listed - 40; // the rest: no photo, so a smaller reply
            // Each event is a minute older than the one before, so the list runs newest first, and
            // event 19999 lies almost 14 days before event 0.
            many.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("ev-%1").arg(at)},
                                    {QStringLiteral("at"), 1797501933.0 - at * 60},
                                    {QStringLiteral("thumb"), pictured ? photo : QString()}});
        }
        area().events = many;
        open(844);
        QTRY_COMPARE_WITH_TIMEOUT(model()->events()->rowCount(), listed, 20000);
        QQuickItem *scroller = findItem(window->contentItem(), QStringLiteral("cameraScroller"));
        QQuickItem *cells = findItem(window->contentItem(), QStringLiteral("eventCells"));
        QVERIFY(scroller && cells);
        // Counts the cells that exist, seen or not, which is what laziness is about. The name test
        // leaves out other children the view keeps in its content item.
        const auto made = [cells] {
            int count = 0;
            const auto *content = cells->property("contentItem").value<QQuickItem *>();
            for (QQuickItem *child : content->childItems())
                count += child->objectName().startsWith(QStringLiteral("event_")) ? 1 : 0;
            return count;
        };
        // A screenful is at most a dozen rows of two here, with the rows made ahead.
        constexpr int screenful = 40;
        // Moves the page straight to y, gives the event loop 50 ms to make and drop cells, then
        // checks that the count has stayed small.
        const auto scrollTo = [&](qreal y) {
            scroller->setProperty("contentY", y);
            QTest::qWait(50);
            QVERIFY2(made() <= screenful, qPrintable(QString::number(made())));
        };
        QTRY_VERIFY(shownItem(window.get(), QStringLiteral("event_ev-0")));
        QVERIFY2(made() <= screenful, qPrintable(QString::number(made())));
        // The largest contentY that still fills the view: a page 10000 high in a view 844 high
        // ends at 9156.
        const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
        scrollTo(end / 2);
        scrollTo(end);
        QQuickItem *last = nullptr;
        // The assignment is repeated at each try, so last holds the cell as soon as it is shown.
        // If it never is, the test ends here and the null pointer is not used.
        QTRY_VERIFY((last = shownItem(window.get(), QStringLiteral("event_ev-%1").arg(listed - 1))));
        // In scene coordinates, so the whole cell must lie inside the window from top to bottom,
        // not just touch it.
        const QRectF drawn = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
        QVERIFY2(drawn.top() >= 0 && drawn.bottom() <= window->height(), qPrintable(QString::number(drawn.top())));
        QCOMPARE(shownTexts(last, QStringLiteral("eventTime")).size(), 1);
        QVERIFY(!shownItem(window.get(), QStringLiteral("event_ev-0")));
        QTRY_VERIFY(findItem(last, QStringLiteral("eventPhoto"))->property("hasImage").toBool());
        QVERIFY(model()->photos().kept() <= EventPhotos::capacity);
        screenshot(QStringLiteral("camera-many-events-end.png"));
    }

    // Before any picture, a failure shows in the picture area; no events, the empty text.
    void aFailureBeforeThePicture()
    {
        area().events = {};
        // Set before the screen opens, so that no picture can arrive ahead of the refusal. Its
        // text is expected on the screen word for word.
        computer->answer(QStringLiteral("camera.get"), peer::Outcome::refusal(QStringLiteral("The camera is off.")));
        open(900);
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), QStringLiteral("liveHint")), 5000);
        QCOMPARE(shownTexts(root, QStringLiteral("liveHintMessage")),
                 QStringList{QStringLiteral("The camera is off.")});
        QVERIFY(!shownItem(window.get(), QStringLiteral("rateText")));
        // The failure belongs to the picture area alone and must not appear a second time as a
        // problem with arming.
        QVERIFY(!shownItem(window.get(), QStringLiteral("armProblem")));
        QVERIFY(shownItem(window.get(), QStringLiteral("noEvents")));
        screenshot(QStringLiteral("camera-failure.png"));
    }

    // "Alarm" only asks; "Sound the Alarm" sounds it, and "Stop alarm" stops it without asking.
    void theAlarmAsksFirst()
    {
        open(900);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), QStringLiteral("livePicture")), 5000);
        testsupport::click(shownItem(window.get(), QStringLiteral("sirenButton")));
        QTRY_VERIFY(shownItem(window.get(), QStringLiteral("soundTheAlarm")));
        QCOMPARE(callsOf(QStringLiteral("camera.do")), 0);
        QCOMPARE(shownTexts(window->contentItem(), QStringLiteral("alarmQuestion")),
                 QStringList{QStringLiteral("Sound the alarm on the Mac?")});
        QTest::qWait(300);
        screenshot(QStringLiteral("camera-alarm-question.png"));
        testsupport::click(shownItem(window.get(), QStringLiteral("soundTheAlarm")));
        QTRY_VERIFY(area().alarm);
        // The same button asks or stops depending on whether the alarm is on. Waiting for the
        // badge makes sure the screen knows it is on; a tap before that could bring up the
        // question again.
        QTRY_VERIFY(shownItem(window.get(), QStringLiteral("alarmBadge")));
        testsupport::click(shownItem(window.get(), QStringLiteral("sirenButton")));
        QTRY_VERIFY(!area().alarm);
        // One call to sound the alarm and one to stop it; opening the question added none.
        QCOMPARE(callsOf(QStringLiteral("camera.do")), 2);
    }

    // Talk sends while it is held: the first touch asks for the microphone, the control says
    // "Talking" once it listens, and the lift sends what it heard. A refusal shows its text.
    void holdingTalk()
    {
        open(1500);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), QStringLiteral("livePicture")), 5000);
        QQuickItem *talk = shownItem(window.get(), QStringLiteral("talkArea"));
        QVERIFY(talk);
        // The mouse events are sent to the window, so the middle of the control is turned into
        // scene coordinates. Press and release are separate calls because everything in between
        // must happen while the button is held.
        const QPoint centre = talk->mapToScene(QPointF(talk->width() / 2, talk->height() / 2)).toPoint();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
        QCOMPARE(permissions.asked, QList<QString>{QStringLiteral("microphone")});
        QVERIFY(permissions.answerMicrophone(true));
        QTRY_COMPARE(findItem(window->contentItem(), QStringLiteral("talkButton"))->property("text").toString(),
                     QStringLiteral("Talking"));
        QTRY_VERIFY(microphones.opened);
        const platform::AudioFormat format = microphones.inputFormat;
        // One tap's worth of silence in the format the stream was opened with: at 2 bytes a frame
        // that is 2 × tapFrames bytes. Only its length matters here, since the test looks for a
        // call and not for what it carries.
        microphones.opened->hear(
            platform::AudioBlock(QByteArray(CameraSound::tapFrames * format.bytesPerFrame(), 0), format));
        QTest::qWait(100);
        screenshot(QStringLiteral("camera-talking.png"));
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(callsOf(QStringLiteral("camera.talk")), 1);
        QCOMPARE(findItem(window->contentItem(), QStringLiteral("talkButton"))->property("text").toString(),
                 QStringLiteral("Talk"));

        QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
        // The refusal arrives while the button is still down, so the lift that follows ends a talk
        // that never started, and the problem text must still be shown.
        QVERIFY(permissions.answerMicrophone(false));
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(shownTexts(window->contentItem(), QStringLiteral("soundProblem")),
                     QStringList{CameraSound::refusedProblem});
    }

    // The switch turns the notices off and on; on again with notices denied, the note warns.
    void theNoticesSwitch()
    {
        open(1500);
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), QStringLiteral("alertsNote")), 5000);
        QVERIFY(shownTexts(root, QStringLiteral("alertsNote")).first().startsWith(QStringLiteral("Comes straight away")));
        testsupport::click(shownItem(window.get(), QStringLiteral("notifySwitch")));
        QTRY_VERIFY(!alerts.object.isOn());
        QTRY_VERIFY(!shownItem(window.get(), QStringLiteral("alertsNote")));

        // Denied while the notices are off, so that turning them on is what meets the denial.
        notifier.current = platform::Notifier::Permission::Denied;
        testsupport::click(shownItem(window.get(), QStringLiteral("notifySwitch")));
        // A denial does not turn the switch back: the choice stays on and only the note changes.
        QTRY_VERIFY(alerts.object.isOn());
        QTRY_COMPARE(shownTexts(root, QStringLiteral("alertsNote")),
                     QStringList{QStringLiteral("Notifications are off for Kestrel. Turn them on in Settings, "
                                                "Notifications, Kestrel.")});
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), QStringLiteral("livePicture")), 5000);
        screenshot(QStringLiteral("camera-notices-denied.png"));
    }
};

// A window needs a GUI application, which QTEST_MAIN makes and the guiless variant does not.
QTEST_MAIN(CameraViewsTest)
#include "tst_camera_views.moc"
