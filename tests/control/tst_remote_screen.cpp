/*
 * Drives the remote screen's model through its whole cycle: fetch a picture, map a tap to a pixel,
 * send the action, wait a little, fetch again. Requests go to the test computer, whose pointer
 * area supplies the picture and keeps the pointer's place. The model's pauses go through a manual
 * sleeper, so time stands still until a test calls wake(). An open wait also serves as a signal:
 * it shows that the reply before it has come, which is why many steps wait for waiting() to reach
 * a number before they look at requests or call wake().
 */
#include "areas/PointerArea.h"
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeScenePhase.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"

#include "control/RemoteScreenModel.h"
#include "kit/PictureDecoder.h"
#include "link/HttpSession.h"
#include "platform/Defaults.h"

#include <QBuffer>
#include <QtTest>

#include <cmath>
#include <limits>

using TapMode = RemoteScreenModel::TapMode;
using Picture = peer::PointerArea::Picture;

// The remote screen's model against the test computer, its waits in the test's hands.
class RemoteScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    peer::PointerArea *area = nullptr;
    std::unique_ptr<FakeScenePhase> phase;
    std::unique_ptr<RecordingHaptics> haptics;
    std::unique_ptr<testsupport::ManualSleeper> sleeper;
    std::unique_ptr<RemoteScreenModel> screen;

    // The total since the test began. The fetch made by appear() is in it, so one snapshot after
    // an action makes it 2.
    int fetches() const { return callsOf(QStringLiteral("screen.get")); }
    // True at once when no fetch has begun, so it has to follow something that starts one.
    // appear() does so before it returns; after a wake() the tests first wait for the fetch count
    // to rise.
    bool idle() const
    {
        return QTest::qWaitFor([this] { return !screen->isFetching(); }, 5000);
    }
    // Shown with "Keep refreshing" off: one fetch, then nothing by itself.
    bool shownOnce()
    {
        // Comes before appear(), because a new model refreshes by itself, and switching that off
        // later costs one more fetch and upsets the counts.
        screen->setLive(false);
        screen->appear();
        return idle() && screen->hasPicture();
    }
    // The parameters of the actions the computer received, oldest first, so last() is the newest.
    QList<QJsonObject> actions() const
    {
        QList<QJsonObject> list;
        for (const peer::Call &call : computer->calls(QStringLiteral("screen.do")))
            list << call.params;
        return list;
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        area = &computer->area<peer::PointerArea>();
        // Neither the phase nor the haptics are handed to the model: making them puts them in
        // place. They are therefore made before it and dropped after it.
        phase = std::make_unique<FakeScenePhase>();
        haptics = std::make_unique<RecordingHaptics>();
        sleeper = std::make_unique<testsupport::ManualSleeper>();
        screen = std::make_unique<RemoteScreenModel>();
        // Set before any appear(), so that the very first pause already waits for the test.
        screen->setSleeper(sleeper->sleeper());
    }

    void cleanup()
    {
        // Whatever is under way ends before the screen goes: actions waiting for their snapshot,
        // and fetches (a picture decoding on the pool answers on the event loop).
        if (screen) {
            screen->disappear();
            QVERIFY(QTest::qWaitFor(
                [this] {
                    // Called on every round, not once: the reply to an action still on its way may
                    // open a new wait after the earlier ones were woken.
                    sleeper->wake();
                    return !screen->isFetching() && sleeper->waiting() == 0;
                },
                5000));
        }
        screen.reset();
        // An action outlives its screen and may still be waiting here. wake() answers false once
        // nothing waits; the pauses let woken code run to its end before the sleeper is destroyed.
        while (sleeper->wake())
            QTest::qWait(10);
        QTest::qWait(50);
        sleeper.reset();
        haptics.reset();
        phase.reset();
        area = nullptr;
        stop();
    }

    void tapsMapToPixels_data()
    {
        QTest::addColumn<QPointF>("tap");
        QTest::addColumn<QSizeF>("shown");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("pixel"); // (-1, -1): refused
        const QSize desktop(1280, 800);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Each axis is scaled alone: 195 / 390 x 1280 = 640 and 121.875 / 243.75 x 800 = 400.
        QTest::newRow("middle") << QPointF(195, 121.875) << QSizeF(390, 243.75) << desktop << QPoint(640, 400);
        // The edge belongs to the picture, so x may equal the width, 1280, one more than the last
        // column. y is 10 / 243.75 x 800 = 32.8, rounded to 33.
        QTest::newRow("right edge") << QPointF(390, 10) << QSizeF(390, 243.75) << desktop << QPoint(1280, 33);
        QTest::newRow("bottom edge") << QPointF(0, 243.75) << QSizeF(390, 243.75) << desktop << QPoint(0, 800);
        // 1 / 2 x 25 = 12.5 becomes 13, not 12.
        QTest::newRow("half rounds up") << QPointF(1, 1) << QSizeF(2, 2) << QSize(25, 25) << QPoint(13, 13);
        // Tap and shown size are both three times those of "middle", so the pixel stays the same.
        QTest::newRow("zoom 3") << QPointF(585, 365.625) << QSizeF(1170, 731.25) << desktop << QPoint(640, 400);
        QTest::newRow("past the edge") << QPointF(391, 10) << QSizeF(390, 243.75) << desktop << QPoint(-1, -1);
        QTest::newRow("above") << QPointF(10, -1) << QSizeF(390, 243.75) << desktop << QPoint(-1, -1);
        // Tap and width are both 0 here: scaling would divide 0 by 0.
        QTest::newRow("zero width") << QPointF(0, 0) << QSizeF(0, 243.75) << desktop << QPoint(-1, -1);
        QTest::newRow("zero height") << QPointF(0, 0) << QSizeF(390, 0) << desktop << QPoint(-1, -1);
        // Comparisons with NaN are false, so a check for "below 0 or beyond the width" alone would
        // let it through.
        QTest::newRow("NaN") << QPointF(nan, 10) << QSizeF(390, 243.75) << desktop << QPoint(-1, -1);
        QTest::newRow("NaN size") << QPointF(10, 10) << QSizeF(nan, 243.75) << desktop << QPoint(-1, -1);
    }

    void tapsMapToPixels()
    {
        QFETCH(QPointF, tap);
        QFETCH(QSizeF, shown);
        QFETCH(QSize, picture);
        QFETCH(QPoint, pixel);
        // A refusal is an empty optional. (-1, -1) can stand for it because negative taps are
        // refused, so no accepted tap yields it.
        QCOMPARE(RemoteScreenModel::pixelOf(tap, shown, picture).value_or(QPoint(-1, -1)), pixel);
    }

    void aTapClicksThereThenRefreshes()
    {
        QVERIFY(shownOnce());
        screen->setMode(TapMode::DoubleClick);
        // The far corner of the picture, which maps to (1280, 800).
        screen->tapped(390, 243.75, 390, 243.75);
        QCOMPARE(screen->mode(), TapMode::Click); // one tap only
        QCOMPARE(screen->marker(), QPointF(390, 243.75));
        QCOMPARE(haptics->played, (QList<QString>{"impact:light"}));
        QTRY_COMPARE(sleeper->waiting(), 1); // the reply came: 0.35 s to the snapshot
        QCOMPARE(sleeper->asked().last(), RemoteScreenModel::settle);
        QCOMPARE(actions(), (QList<QJsonObject>{{{"action", "doubleClick"}, {"x", 1280}, {"y", 800}}}));
        QVERIFY(screen->hasMarker());
        QCOMPARE(area->pointer, QPoint(1280, 800));
        QVERIFY(sleeper->wake());
        QTRY_COMPARE(fetches(), 2);
        // The marker goes when the wait ends and the snapshot is asked for, not when the picture
        // arrives: the fetch may still be running here.
        QVERIFY(!screen->hasMarker());
        QVERIFY(idle());

        // The mode has fallen back to a plain click, and the middle of the picture gives (640,
        // 400).
        screen->tapped(195, 121.875, 390, 243.75);
        QTRY_COMPARE(actions().size(), 2);
        QCOMPARE(actions().last(), (QJsonObject{{"action", "click"}, {"x", 640}, {"y", 400}}));
        QTRY_COMPARE(sleeper->waiting(), 1); // its reply came
    }

    void aTapOnNothingDoesNothing()
    {
        QVERIFY(shownOnce());
        screen->setMode(TapMode::RightClick);
        // A shown width of 0 makes pixelOf refuse. The tap then leaves no trace, and the chosen
        // right click stays ready for the next tap.
        screen->tapped(10, 10, 0, 243.75);
        // Time for a wrongly sent request to arrive; without it the check for no actions would
        // pass too early to mean anything.
        QTest::qWait(100);
        QVERIFY(!screen->hasMarker());
        QVERIFY(haptics->played.isEmpty());
        QCOMPARE(screen->mode(), TapMode::RightClick);
        QVERIFY(actions().isEmpty());
    }

    void brokenPicturesKeepTheLastGoodOne_data()
    {
        QTest::addColumn<Picture>("picture");
        // A null word means that nothing is stored; "PC" is stored and changes the name in the
        // message.
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("problem");
        const QString mac = QStringLiteral("The Mac sent a picture this phone couldn't read.");
        QTest::newRow("line break") << Picture::LineBreak << QString() << mac;
        QTest::newRow("not a picture") << Picture::NotAPicture << QString() << mac;
        // At four bytes a pixel this would take 14.4 GB, so it has to be turned down before memory
        // is set aside for it.
        QTest::newRow("60000 x 60000") << Picture::Huge << QString() << mac;
        QTest::newRow("cut inside its scan data") << Picture::CutShort << QString() << mac;
        QTest::newRow("from a PC") << Picture::NotAPicture << "PC"
                                   << "The PC sent a picture this phone couldn't read.";
    }

    void brokenPicturesKeepTheLastGoodOne()
    {
        QFETCH(Picture, picture);
        QFETCH(QString, word);
        QFETCH(QString, problem);
        if (!word.isNull())
            platform::standardDefaults()->setValue(QStringLiteral("words.computer"), word);
        QVERIFY(shownOnce());
        // A copy of the image by value. The comparisons below look at the pixels, so they hold
        // whichever object the model keeps.
        const QImage good = screen->picture();
        QCOMPARE(good.size(), QSize(1280, 800));

        area->picture = picture;
        testsupport::await(screen->fetch());
        QCOMPARE(screen->problem(), problem);
        QCOMPARE(screen->picture(), good);
        QVERIFY(!screen->isFetching());

        area->picture = Picture::Desktop;
        // The pointer is drawn into the picture. Moving it makes the new picture differ from the
        // old one; otherwise the last check could not tell a fresh picture from the kept one.
        area->pointer = {10, 10};
        testsupport::await(screen->fetch());
        QVERIFY(screen->problem().isEmpty());
        QVERIFY(screen->picture() != good);
    }

    void picturesCutShortAreNotWhole_data()
    {
        // Varied pixels give the JPEG a good length of scan data to cut into. The factors keep the
        // colours within a byte: 63 x 4 = 252 and 47 x 5 = 235.
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
        const auto encoded = [&image](const char *format) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
            return bytes;
        };
        const QByteArray jpeg = encoded("JPEG");
        const QByteArray png = encoded("PNG");
        const QByteArray bmp = encoded("BMP");
        // FF DA is the marker that opens a JPEG's scan data. indexOf gives -1 when it is not
        // found, and the cut 40 bytes further on would then fall in the wrong place.
        const qsizetype scan = jpeg.indexOf(QByteArrayView("\xFF\xDA", 2));
        QVERIFY(scan > 0);

        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("whole");
        QTest::newRow("JPEG") << jpeg << QByteArray("jpeg") << true;
        QTest::newRow("JPEG cut inside its scan data") << jpeg.first(scan + 40) << QByteArray("jpeg") << false;
        // The end marker of a JPEG is its last two bytes.
        QTest::newRow("JPEG without its end marker") << jpeg.chopped(2) << QByteArray("jpeg") << false;
        QTest::newRow("PNG") << png << QByteArray("png") << true;
        // The end chunk of a PNG is 12 bytes: four of length, four of name, no data and four of
        // checksum.
        QTest::newRow("PNG cut before its end chunk") << png.chopped(12) << QByteArray("png") << false;
        // Takes off just the checksum; the name IEND is still there.
        QTest::newRow("PNG cut inside its end chunk") << png.chopped(4) << QByteArray("png") << false;
        // The signature takes 8 bytes, so 20 end within the header chunk, after its length, its
        // name and the width.
        QTest::newRow("PNG cut in its first chunk") << png.first(20) << QByteArray("png") << false;
        // The real end chunk is replaced by its bare name. A search for the letters IEND would be
        // fooled; walking from chunk to chunk is not.
        QTest::newRow("PNG with IEND in its data only")
            << png.first(png.size() - 12) + QByteArray("IEND") << QByteArray("png") << false;
        // True means no objection here, not that the bytes are complete: 100 of them are missing.
        QTest::newRow("BMP: left to its decoder") << bmp.chopped(100) << QByteArray("bmp") << true;
    }

    void picturesCutShortAreNotWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(bool, whole);
        QCOMPARE(kit::isWholePicture(bytes, format), whole);
    }

    void aFailureKeepsThePictureUntilTheNextSuccess()
    {
        QVERIFY(shownOnce());
        bool refuse = true;
        // Captures refuse by reference, so flipping it below changes the next answer without a new
        // handler.
        computer->handle(QStringLiteral("screen.get"), [this, &refuse](const peer::Call &) {
            if (refuse)
                return peer::Outcome::refusal(QStringLiteral("Screen recording is off."));
            return peer::Outcome::success(QJsonObject{{QStringLiteral("jpeg"), area->screenText()}});
        });
        testsupport::await(screen->fetch());
        QCOMPARE(screen->problem(), "Screen recording is off.");
        QVERIFY(screen->hasPicture());
        refuse = false;
        testsupport::await(screen->fetch());
        QVERIFY(screen->problem().isEmpty());
    }

    void theFirstFailureShowsWithoutAPicture()
    {
        // A failure of the request itself, without any words from the computer. The test therefore
        // asks for some problem text, not for a particular one.
        computer->fault(QStringLiteral("screen.get"), peer::Fault::withStatus(500));
        screen->setLive(false);
        screen->appear();
        QVERIFY(idle());
        QTRY_VERIFY(!screen->problem().isEmpty());
        QVERIFY(!screen->hasPicture());
    }

    void keepRefreshingLoopsAfterEachFetchEnds()
    {
        screen->appear();
        // The pause opens after the fetch has ended, so a slow computer is never asked twice at a
        // time by the loop. One fetch, one wait; each wake() brings the next pair.
        QTRY_COMPARE(sleeper->waiting(), 1);
        QCOMPARE(fetches(), 1);
        QCOMPARE(sleeper->asked(), (QList<std::chrono::milliseconds>{RemoteScreenModel::refreshPause}));
        QVERIFY(sleeper->wake());
        QTRY_COMPARE(sleeper->waiting(), 1);
        QCOMPARE(fetches(), 2);

        // Off: the loop's wait is cancelled, one more fetch, then nothing.
        screen->setLive(false);
        QTRY_COMPARE(fetches(), 3);
        QVERIFY(idle());
        QTest::qWait(100);
        QCOMPARE(sleeper->waiting(), 0);
        QCOMPARE(fetches(), 3);

        // On again: fetches and loops.
        screen->setLive(true);
        QTRY_COMPARE(sleeper->waiting(), 1);
        QCOMPARE(fetches(), 4);
    }

    // Going to the background acts like switching "Keep refreshing" off: the wait is cancelled and
    // one last fetch follows, 1 to 2. Coming back fetches at once, 3, and loops again.
    void leavingTheActiveStateStopsTheLoop()
    {
        screen->appear();
        QTRY_COMPARE(sleeper->waiting(), 1);
        phase->setPhase(platform::ScenePhase::Phase::Background);
        QTRY_COMPARE(fetches(), 2);
        QVERIFY(idle());
        QTest::qWait(100);
        QCOMPARE(sleeper->waiting(), 0);
        phase->setPhase(platform::ScenePhase::Phase::Active);
        QTRY_COMPARE(sleeper->waiting(), 1);
        QCOMPARE(fetches(), 3);
        // Unlike the background, leaving the page cancels the wait without a last fetch, so the
        // count stays at 3.
        screen->disappear();
        QTRY_COMPARE(sleeper->waiting(), 0);
        QCOMPARE(fetches(), 3);
    }

    // Leaving the page ends the snapshot request under way at once, whoever asked for it: its
    // answer, come later, is neither decoded nor shown. The next visit fetches afresh.
    void leavingEndsTheSnapshotUnderWay_data()
    {
        QTest::addColumn<QString>("asker");
        QTest::newRow("the loop") << "loop";
        QTest::newRow("Refresh now") << "refresh";
        QTest::newRow("an action's snapshot") << "action";
    }

    void leavingEndsTheSnapshotUnderWay()
    {
        QFETCH(QString, asker);
        if (asker == "loop") {
            // Set before appear(), so that the loop's first fetch is the one held. In the other
            // cases it is set after a first picture has been shown.
            computer->fault(QStringLiteral("screen.get"), peer::Fault::hold());
            screen->appear();
        } else {
            QVERIFY(shownOnce());
            computer->fault(QStringLiteral("screen.get"), peer::Fault::hold());
            if (asker == "refresh") {
                screen->refresh();
            } else {
                screen->pressKey(QStringLiteral("Escape"));
                // The reply to the key opens the wait; waking it sends the snapshot request, which
                // is then held.
                QTRY_COMPARE(sleeper->waiting(), 1);
                QVERIFY(sleeper->wake());
            }
        }
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QVERIFY(screen->isFetching());
        // False for the loop, whose first fetch is the one held, and true for the other two.
        const bool hadPicture = screen->hasPicture();
        QSignalSpy pictures(screen.get(), &RemoteScreenModel::pictureChanged);

        screen->disappear();
        // The exchange itself is ended: ignoring its answer later would leave it counted here.
        QTRY_COMPARE(HttpSession::liveExchanges(), 0);
        QTRY_VERIFY(!screen->isFetching());
        QCOMPARE(computer->release(QStringLiteral("screen.get")), 1);
        QTest::qWait(100);
        QCOMPARE(pictures.size(), 0);
        QCOMPARE(screen->hasPicture(), hadPicture);
        // A fetch ended by leaving is not a failure and shows no message.
        QCOMPARE(screen->problem(), QString());
        screen->refresh(); // the page is away: nothing
        QTest::qWait(50);
        QVERIFY(!screen->isFetching());
        // 1 for the loop and 2 for the others, so the next visit is measured from here.
        const int asked = fetches();

        screen->setLive(false);
        screen->appear();
        QVERIFY(idle());
        QCOMPARE(fetches(), asked + 1);
        QVERIFY(screen->hasPicture());
        QCOMPARE(pictures.size(), 1);
    }

    void refreshNowDuringAFetchSendsNothing()
    {
        // Holds the answer back long enough for both calls of refresh() to fall within the fetch.
        // They are dropped, not queued: a queued one would show up in the pause after idle().
        computer->fault(QStringLiteral("screen.get"), peer::Fault::delay(300));
        screen->setLive(false);
        screen->appear();
        QVERIFY(screen->isFetching());
        screen->refresh();
        screen->refresh();
        QVERIFY(idle());
        QTest::qWait(100);
        QCOMPARE(fetches(), 1);
    }

    void typedTextGoesAsWritten()
    {
        QVERIFY(shownOnce());
        screen->sendText(); // empty: nothing
        // Two spaces are text too: they are sent untrimmed, and the field is then emptied.
        screen->setTyped(QStringLiteral("  "));
        screen->sendText();
        QCOMPARE(screen->typed(), QString());
        screen->pressKey(QStringLiteral("cmd+Tab"));
        screen->scroll(QStringLiteral("down"));
        QTRY_COMPARE(actions().size(), 3);
        // The three actions arrive in the order they were asked for. The scroll amount of 4 comes
        // from the model, as the caller gives just a direction.
        QCOMPARE(actions(),
                 (QList<QJsonObject>{{{"action", "type"}, {"text", "  "}},
                                     {{"action", "key"}, {"text", "cmd+Tab"}},
                                     {{"action", "scroll"}, {"direction", "down"}, {"amount", 4}}}));
        QTRY_COMPARE(sleeper->waiting(), 3); // each reply came, each waits for its own snapshot
    }

    void aFailedActionShowsAndStillRefreshes()
    {
        QVERIFY(shownOnce());
        computer->fault(QStringLiteral("screen.do"), peer::Fault::withStatus(500));
        screen->tapped(10, 10, 390, 243.75);
        QTRY_COMPARE(sleeper->waiting(), 1);
        // The failed action shows its problem but still goes on to its wait and snapshot, whose
        // success clears the message.
        QVERIFY(!screen->problem().isEmpty());
        QVERIFY(sleeper->wake());
        QTRY_COMPARE(fetches(), 2);
        QVERIFY(!screen->hasMarker());
        QVERIFY(idle());
        QVERIFY(screen->problem().isEmpty()); // the snapshot came
    }

    void anActionOutlivesItsScreen()
    {
        QVERIFY(shownOnce());
        // Delays the reply until after the screen is destroyed below.
        computer->fault(QStringLiteral("screen.do"), peer::Fault::delay(200));
        screen->pressKey(QStringLiteral("Return"));
        screen.reset();
        QTRY_COMPARE(sleeper->waiting(), 1); // the reply came to nobody
        QVERIFY(sleeper->wake());
        QTest::qWait(100);
        QCOMPARE(actions().size(), 1);
        // Still the one fetch of shownOnce(): the action was carried out, but with no screen left
        // no snapshot follows it.
        QCOMPARE(fetches(), 1);
    }

    void combinationsFollowTheComputer_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("placeholder");
        const QStringList mac{"⌘Space", "⌘Tab", "⌘W", "⌘Q"};
        QTest::newRow("nothing stored") << QString() << mac << "Type on the Mac";
        QTest::newRow("Mac") << "Mac" << mac << "Type on the Mac";
        QTest::newRow("PC") << "PC" << QStringList{"Start", "Alt Tab", "Ctrl W", "Alt F4"} << "Type on the PC";
        // An unknown word keeps the Mac's keys, yet the placeholder uses the word itself.
        QTest::newRow("other") << "Box" << mac << "Type on the Box";
    }

    void combinationsFollowTheComputer()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, labels);
        QFETCH(QString, placeholder);
        if (!word.isNull())
            platform::standardDefaults()->setValue(QStringLiteral("words.computer"), word);
        QStringList shown;
        // Asked of the class, not of a model: the word was stored after init() had made its model,
        // and the labels follow it all the same.
        for (const QVariant &chord : RemoteScreenModel::chords())
            shown << chord.toMap().value(QStringLiteral("label")).toString();
        QCOMPARE(shown, labels);
        QCOMPARE(RemoteScreenModel::placeholder(), placeholder);
    }
};

QTEST_MAIN(RemoteScreenTest)
#include "tst_remote_screen.moc"
