#include "areas/CameraArea.h"
#include "support/ClientFixture.h"
#include "support/FakeAudioIo.h"
#include "support/FakeAudioSession.h"
#include "support/FakeNotifier.h"
#include "support/FakeScenePhase.h"
#include "support/Jpeg.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"

#include "camera/CameraAlerts.h"
#include "camera/CameraScreenModel.h"
#include "camera/CameraSound.h"
#include "platform/Defaults.h"
#include "link/HttpSession.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <limits>

namespace {

// One "camera.get" answer of a visit, and what the screen shows after it.
struct Step
{
    enum Kind {
        Frame,       // a drawn frame numbered `number`
        NoFrame,     // a drawn frame without a number
        Undecodable, // numbered, its bytes no picture
        Huge,        // numbered, a JPEG declaring 60000 × 60000
        Cut,         // numbered, a JPEG cut short (Qt's decoder would fill the rest with grey)
        Fails,       // the computer refuses the call
        Background,  // the program leaves the foreground while the call waits, then comes back
    };
    Kind kind = Frame;
    qint64 number = 0;
    double at = 0; // the clock when the answer arrives
    bool armed = false;
    bool recording = false;
    // The "after" of the call this step answers; none for empty parameters.
    std::optional<qint64> after;
    bool newPicture = false;
    double fps = 0;
    QString rate;
    int eventReads = 1;

    // The call this step answers carried "after" = `frame`.
    Step &asking(qint64 frame)
    {
        after = frame;
        return *this;
    }
    Step &flags(bool isArmed, bool isRecording)
    {
        armed = isArmed;
        recording = isRecording;
        return *this;
    }
    // A new picture shown, with the rate then.
    Step &shows(double rateNow, const char *text)
    {
        newPicture = true;
        return keeps(rateNow, text);
    }
    // No new picture; the rate shown.
    Step &keeps(double rateNow, const char *text)
    {
        fps = rateNow;
        rate = QString::fromUtf8(text);
        return *this;
    }
    Step &reads(int events)
    {
        eventReads = events;
        return *this;
    }
};

Step answer(Step::Kind kind, qint64 number, double at)
{
    Step step;
    step.kind = kind;
    step.number = number;
    step.at = at;
    return step;
}

using Steps = QList<Step>;

const QString refusal = QStringLiteral("The camera is busy.");

// A cell's photo, in pixels.
const QSize cellBox(342, 256);

QJsonObject eventWith(const QString &id, double at, const QByteArray &jpeg)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("at"), at},
            {QStringLiteral("thumb"), QString::fromLatin1(jpeg.toBase64())}};
}

QByteArray plainJpeg(QColor colour, QSize size = {640, 480})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return testsupport::jpegOf(image);
}

QByteArray hugeJpeg()
{
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QByteArray bytes = testsupport::jpegOf(small);
    // The frame header: marker, length, precision, then height and width.
    const qsizetype header = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    Q_ASSERT(header > 0);
    for (const qsizetype at : {header + 5, header + 7}) {
        bytes[at] = char(60000 >> 8);
        bytes[at + 1] = char(60000 & 0xFF);
    }
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(platform::Notifier::Permission)

// The camera screen's model against the test computer: its clock and sleeps in the test's hands.
class CameraScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    peer::CameraArea *area = nullptr;
    FakeAudioSession session;
    FakeAudioIo speaker;
    FakeNotifier notifier;
    std::unique_ptr<platform::InPlace<CameraAlerts>> alerts;
    std::unique_ptr<platform::InPlace<CameraSound>> sound;
    std::unique_ptr<FakeScenePhase> phase;
    std::unique_ptr<RecordingHaptics> haptics;
    std::unique_ptr<testsupport::ManualSleeper> sleeper;
    std::unique_ptr<CameraScreenModel> screen;
    double now = 0;
    // The answers of watch(), in order, and how many went out.
    Steps script;
    qsizetype answered = 0;

    int gets() const { return callsOf(QStringLiteral("camera.get")); }
    std::optional<qint64> lastAfter() const
    {
        const QJsonValue after = computer->calls(QStringLiteral("camera.get")).last().params.value(u"after");
        return after.isDouble() ? std::optional<qint64>(after.toInteger()) : std::nullopt;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        area = &computer->area<peer::CameraArea>();
        notifier.current = platform::Notifier::Permission::Authorised;
        notifier.asked = 0;
        alerts = std::make_unique<platform::InPlace<CameraAlerts>>();
        sound = std::make_unique<platform::InPlace<CameraSound>>();
        phase = std::make_unique<FakeScenePhase>();
        haptics = std::make_unique<RecordingHaptics>();
        sleeper = std::make_unique<testsupport::ManualSleeper>();
        now = 0;
        script.clear();
        answered = 0;
        screen = std::make_unique<CameraScreenModel>();
        screen->setSleeper(sleeper->sleeper());
        screen->setClock([this] { return now; });
    }

    void cleanup()
    {
        if (screen)
            screen->disappear();
        computer->release();
        while (sleeper->wake())
            QTest::qWait(10);
        QTest::qWait(50);
        screen.reset();
        sleeper.reset();
        haptics.reset();
        phase.reset();
        sound.reset();
        alerts.reset();
        platform::standardDefaults()->remove(CameraAlerts::notifyKey);
        area = nullptr;
        stop();
    }

    void watch_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::newRow("empty, then after") << Steps{answer(Step::Frame, 1, 0).shows(0.5, "LIVE · 1 fps"),
                                                    answer(Step::Frame, 2, 1).asking(1).shows(1, "LIVE · 1 fps"),
                                                    answer(Step::Frame, 3, 1.5).asking(2).shows(1.5, "LIVE · 2 fps")};
        QTest::newRow("the same frame: its flags, no decoding")
            << Steps{answer(Step::Frame, 4, 0).shows(0.5, "LIVE · 1 fps"),
                     answer(Step::Frame, 4, 1).asking(4).flags(true, true).keeps(0.5, "LIVE · 1 fps")};
        QTest::newRow("absent frame numbers")
            << Steps{            // None known and none answered: equal, so not shown.
                     answer(Step::NoFrame, 0, 0), answer(Step::Frame, 7, 1).shows(0.5, "LIVE · 1 fps"),
            // An absent number after a known one is another frame, and clears the number.
                     answer(Step::NoFrame, 0, 1.5).asking(7).shows(1, "LIVE · 1 fps"),
                     answer(Step::Frame, 8, 2).shows(1.5, "LIVE · 2 fps")};
        QTest::newRow("the rate over two seconds, exactly 2 s counting")
            << Steps{answer(Step::Frame, 1, 10).shows(0.5, "LIVE · 1 fps"),
                     answer(Step::Frame, 2, 11).asking(1).shows(1, "LIVE · 1 fps"),
            // 10 lies 3 s back and goes; 11 lies exactly 2 s back and stays.
                     answer(Step::Frame, 3, 13).asking(2).shows(1, "LIVE · 1 fps"),
            // 11 now lies 2.5 s back.
                     answer(Step::Frame, 4, 13.5).asking(3).shows(1, "LIVE · 1 fps"),
                     answer(Step::Frame, 5, 13.5).asking(4).shows(1.5, "LIVE · 2 fps")};
        QTest::newRow("a failure: its text, no rate, 1.5 s")
            << Steps{answer(Step::Frame, 1, 0).shows(0.5, "LIVE · 1 fps"), answer(Step::Fails, 0, 1).asking(1),
                     answer(Step::Frame, 2, 2).asking(1).shows(1, "LIVE · 1 fps")};
        QTest::newRow("pictures that do not decode keep the last")
            << Steps{answer(Step::Frame, 1, 0).shows(0.5, "LIVE · 1 fps"),
                     answer(Step::Undecodable, 2, 0.5).asking(1).flags(true, false).keeps(0.5, "LIVE · 1 fps"),
                     answer(Step::Huge, 3, 1).asking(1).flags(false, true).keeps(0.5, "LIVE · 1 fps"),
                     answer(Step::Cut, 4, 1.2).asking(1).flags(false, true).keeps(0.5, "LIVE · 1 fps"),
            // It ends the recording the one before began: the events are read again.
                     answer(Step::Frame, 5, 1.5).asking(1).shows(1, "LIVE · 1 fps").reads(2)};
        QTest::newRow("events every 15 s and when a recording ends")
            << Steps{answer(Step::Frame, 1, 15).shows(0.5, "LIVE · 1 fps"),
                     answer(Step::Frame, 2, 15.5).asking(1).shows(1, "LIVE · 1 fps").reads(2),
                     answer(Step::Frame, 3, 16).asking(2).flags(false, true).shows(1.5, "LIVE · 2 fps").reads(2),
            // The recording ends: the events are read again though the last read is 1.5 s old.
                     answer(Step::Frame, 3, 17).asking(3).keeps(1.5, "LIVE · 2 fps").reads(3),
            // Exactly 15 s after that read: not yet.
                     answer(Step::Frame, 4, 32).asking(3).shows(0.5, "LIVE · 1 fps").reads(3),
                     answer(Step::Frame, 5, 32.5).asking(4).shows(1, "LIVE · 1 fps").reads(4)};
        QTest::newRow("leaving the foreground aborts the call")
            << Steps{answer(Step::Frame, 1, 0).shows(0.5, "LIVE · 1 fps"),
            // Its answer, frame 9, comes to nothing; back in front, the events are read again and
            // the rate starts afresh.
                     answer(Step::Background, 9, 1).asking(1).keeps(0.5, "LIVE · 1 fps").reads(2),
                     answer(Step::Frame, 2, 1.2).asking(1).shows(0.5, "LIVE · 1 fps").reads(2)};
    }

    // Each step answers the call waiting at the computer, then the screen is read.
    void watch()
    {
        QFETCH(Steps, steps);
        script = steps;
        area->armed = false; // as the events say
        computer->handle(QStringLiteral("camera.get"), [this](const peer::Call &) {
            return peer::Outcome::heldUntilRelease([this] {
                // Calls left waiting when the test ends are refused.
                const Step step = script.value(answered++, answer(Step::Fails, 0, 0));
                if (step.kind == Step::Fails)
                    return peer::Outcome::refusal(refusal);
                QJsonObject reply{{QStringLiteral("armed"), step.armed}, {QStringLiteral("recording"), step.recording}};
                QByteArray jpeg = area->frameJpeg(QDateTime::currentDateTime());
                if (step.kind == Step::Undecodable)
                    jpeg = QByteArray("\x00\x01\x02not a picture", 16);
                if (step.kind == Step::Huge)
                    jpeg = hugeJpeg();
                if (step.kind == Step::Cut)
                    jpeg.truncate(jpeg.size() * 2 / 3);
                reply.insert(QStringLiteral("jpeg"), QString::fromLatin1(jpeg.toBase64()));
                if (step.kind != Step::NoFrame)
                    reply.insert(QStringLiteral("frame"), step.number);
                return peer::Outcome::success(reply);
            });
        });

        screen->appear();
        int calls = 1;
        for (const Step &step : steps) {
            const QString row = QStringLiteral("step %1").arg(&step - steps.data());
            QTRY_COMPARE(gets(), calls);
            QTRY_COMPARE(computer->heldAnswers(), 1);
            QCOMPARE(lastAfter(), step.after);
            const qint64 pictureKey = screen->picture().cacheKey();
            now = step.at;
            if (step.kind == Step::Background) {
                phase->setPhase(platform::ScenePhase::Phase::Background);
                QTRY_COMPARE(HttpSession::liveExchanges(), 0);
                QCOMPARE(computer->release(QStringLiteral("camera.get")), 1);
                QTest::qWait(100);
                QCOMPARE(gets(), calls);
                phase->setPhase(platform::ScenePhase::Phase::Active);
            } else {
                QCOMPARE(computer->release(QStringLiteral("camera.get")), 1);
            }
            if (step.kind == Step::Fails) {
                QTRY_COMPARE(sleeper->waiting(), 1);
                QCOMPARE(sleeper->asked().last(), std::chrono::milliseconds(1500));
            } else {
                ++calls;
                QTRY_COMPARE(gets(), calls);
            }
            QVERIFY2((screen->picture().cacheKey() != pictureKey) == step.newPicture, qPrintable(row));
            QVERIFY2(screen->hasPicture() == (pictureKey != 0 || step.newPicture), qPrintable(row));
            QCOMPARE(screen->fps(), step.kind == Step::Fails ? 0.0 : step.fps);
            QCOMPARE(screen->rateText(), step.kind == Step::Fails ? QString() : step.rate);
            QCOMPARE(screen->problem(), step.kind == Step::Fails ? refusal : QString());
            if (step.kind != Step::Fails && step.kind != Step::Background) {
                QVERIFY2(screen->isArmed() == step.armed, qPrintable(row));
                QVERIFY2(screen->isRecording() == step.recording, qPrintable(row));
            }
            QTRY_COMPARE(callsOf(QStringLiteral("camera.events")), step.eventReads);
            if (step.kind == Step::Fails) {
                QVERIFY(sleeper->wake());
                ++calls;
            }
        }
    }

    // Once a view says its window draws, each next frame is asked for only when the picture
    // before it has been drawn, or when drawWait has passed without: a computer that answers at
    // once is not asked for pictures no frame shows. Without a view, watch() above asks back to
    // back.
    void aDrawingViewPacesTheFrames()
    {
        area->armed = false;
        screen->frameDrawn(); // before any picture: nothing to wait for yet
        screen->appear();
        QTRY_VERIFY(screen->hasPicture());
        QTRY_COMPARE(sleeper->waiting(), 1);
        QCOMPARE(sleeper->asked().last(), CameraScreenModel::drawWait);
        QCOMPARE(gets(), 1);

        // Drawn: the next frame is asked for at once; the computer holds it until it has one.
        const qint64 pictureKey = screen->picture().cacheKey();
        screen->frameDrawn();
        QTRY_COMPARE(gets(), 2);
        QCOMPARE(sleeper->waiting(), 0);
        QCOMPARE(sleeper->cancelled(), 1);
        QTRY_COMPARE(computer->heldAnswers(), 1);

        // Its picture waits for its frame in turn; with none drawn, the wait's end lets it go on.
        QCOMPARE(computer->release(QStringLiteral("camera.get")), 1);
        QTRY_VERIFY(screen->picture().cacheKey() != pictureKey);
        QTRY_COMPARE(sleeper->waiting(), 1);
        QCOMPARE(gets(), 2);
        QVERIFY(sleeper->wake());
        QTRY_COMPARE(gets(), 3);
    }

    // The events are read again beside the frames: an events answer that takes its time never
    // holds the picture still. A reading that falls due while one is out follows it rather than
    // going beside it.
    void aSlowEventsAnswerHoldsNoFrame()
    {
        const QString events = QStringLiteral("camera.events");
        const QString get = QStringLiteral("camera.get");
        screen->appear();
        QTRY_VERIFY(screen->hasPicture());
        QCOMPARE(callsOf(events), 1); // read before the first frame
        QTRY_VERIFY(screen->events()->rowCount() > 0);

        computer->fault(events, peer::Fault::hold(), -1);
        for (int frame = 0; frame < 4; ++frame) {
            now += CameraScreenModel::eventsEvery + 1; // a reading falls due with every frame
            const qint64 pictureKey = screen->picture().cacheKey();
            QTRY_COMPARE(computer->heldAnswers(), frame == 0 ? 1 : 2);
            QCOMPARE(computer->release(get), 1);
            QTRY_VERIFY(screen->picture().cacheKey() != pictureKey);
            QTRY_COMPARE(callsOf(events), 2);
        }
        QCOMPARE(screen->problem(), QString());

        // Its answer lets the one that fell due meanwhile go, and only that one.
        QTRY_COMPARE(computer->heldAnswers(), 2);
        QCOMPARE(computer->release(events), 1);
        QTRY_COMPARE(callsOf(events), 3);
        QTRY_COMPARE(computer->heldAnswers(), 2);
        QCOMPARE(computer->release(events), 1);
        QTest::qWait(100);
        QCOMPARE(callsOf(events), 3);
        QCOMPARE(computer->heldAnswers(), 1); // only the next frame waits
    }

    // The list and the flag come from every events answer; a null one or a failure keeps them.
    void eventsAnswers()
    {
        screen->appear();
        QTRY_COMPARE(screen->events()->rowCount(), int(area->events.size()));
        QVERIFY(screen->events()->rowCount() > 0);
        const int listed = screen->events()->rowCount();
        QCOMPARE(screen->eventsTrailing(), QString::number(listed) + QStringLiteral(" recent"));
        QTRY_VERIFY(!screen->photo(0, cellBox).isNull());

        area->answersNull = true;
        screen->loadEvents();
        QTRY_COMPARE(callsOf(QStringLiteral("camera.events")), 2);
        QTest::qWait(50);
        QCOMPARE(screen->events()->rowCount(), listed);

        area->answersNull = false;
        area->armed = !screen->isArmed();
        area->saveEvent(QDateTime::currentSecsSinceEpoch());
        screen->loadEvents();
        QTRY_COMPARE(screen->events()->rowCount(), listed + 1);
        QCOMPARE(screen->isArmed(), area->armed);
    }

    // A photo is decoded only when its cell asks, to cover the cell, and only the photos of the
    // rows asked for last are kept, however long the list.
    void photosAreDecodedAsTheirCellsAsk()
    {
        QJsonArray many;
        const QByteArray jpeg = plainJpeg(Qt::darkGreen);
        for (int at = 0; at < 200; ++at)
            many.append(eventWith(QStringLiteral("ev-%1").arg(at), 1797501933 + at, jpeg));
        area->events = many;
        screen->appear();
        QTRY_COMPARE(screen->events()->rowCount(), 200);
        QTest::qWait(50);
        QCOMPARE(screen->photos().kept(), 0);
        QCOMPARE(screen->photo(-1, cellBox).isNull(), true);
        QCOMPARE(screen->photo(200, cellBox).isNull(), true);
        // A photo of 640 × 480 shrunk to its cell of the same shape.
        QTRY_COMPARE(screen->photo(3, cellBox).size(), QSize(342, 256));
        QCOMPARE(screen->photos().kept(), 1);
        for (int row = 0; row < 200; ++row)
            screen->photo(row, cellBox);
        QTRY_COMPARE(screen->photos().kept(), EventPhotos::capacity);
        QVERIFY(!screen->photo(199, cellBox).isNull());
        QTest::qWait(100);
        QCOMPARE(screen->photos().kept(), EventPhotos::capacity);
        QVERIFY(screen->photos().kept() < 200);
    }

    // Two events of one id with photos of their own: each cell shows its own, and once both are
    // decoded nothing more is.
    void eventsOfOneIdKeepTheirOwnPhotos()
    {
        area->events = QJsonArray{eventWith(QStringLiteral("same"), 1797501933, plainJpeg(Qt::red)),
                                  eventWith(QStringLiteral("same"), 1797501934, plainJpeg(Qt::blue))};
        screen->appear();
        QTRY_COMPARE(screen->events()->rowCount(), 2);
        QTRY_VERIFY(!screen->photo(0, cellBox).isNull() && !screen->photo(1, cellBox).isNull());
        const QColor first = screen->photo(0, cellBox).pixelColor(10, 10);
        const QColor second = screen->photo(1, cellBox).pixelColor(10, 10);
        QVERIFY2(first.red() > 200 && first.blue() < 60, qPrintable(first.name()));
        QVERIFY2(second.blue() > 200 && second.red() < 60, qPrintable(second.name()));
        const int revision = screen->photosRevision();
        QTest::qWait(200);
        QCOMPARE(screen->photosRevision(), revision);
    }

    // A photo cut short is no photo: the cell shows its time alone, not a grey half.
    void aPhotoCutShortIsNone()
    {
        const QByteArray whole = plainJpeg(Qt::red);
        area->events = QJsonArray{eventWith(QStringLiteral("cut"), 1797501933, whole.first(whole.size() / 2)),
                                  eventWith(QStringLiteral("whole"), 1797501934, whole)};
        screen->appear();
        QTRY_COMPARE(screen->events()->rowCount(), 2);
        screen->photo(0, cellBox);
        QTRY_VERIFY(!screen->photo(1, cellBox).isNull());
        QTRY_COMPARE(screen->photos().kept(), 2);
        QVERIFY(screen->photo(0, cellBox).isNull());
    }

    void texts_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<QVariant>("clipSeconds");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("length");
        const double huge = 1e20;
        QTest::newRow("with a clip") << 1797501933.0 << QVariant(12.5) << QStringLiteral("Dec 17, 2026, 10:05\u202FAM")
                                     << "13 s";
        QTest::newRow("short clip") << 1797501933.0 << QVariant(0.4) << QStringLiteral("Dec 17, 2026, 10:05\u202FAM")
                                    << "0 s";
        QTest::newRow("no clip") << 1797501933.0 << QVariant() << QStringLiteral("Dec 17, 2026, 10:05\u202FAM") << "";
        QTest::newRow("beyond 64 bits") << huge << QVariant(huge) << "–"
                                        << "– s";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN()
                                      << QVariant(std::numeric_limits<double>::infinity()) << "–"
                                      << "– s";
    }

    void texts()
    {
        QFETCH(double, at);
        QFETCH(QVariant, clipSeconds);
        QFETCH(QString, time);
        QFETCH(QString, length);
        QCOMPARE(CameraScreenModel::eventTime(at), time);
        QCOMPARE(CameraScreenModel::clipLength(clipSeconds), length);
    }

    // One action at a time: a tap while one waits sends nothing.
    void actionsOneAtATime()
    {
        computer->fault(QStringLiteral("camera.do"), peer::Fault::hold());
        screen->act(QStringLiteral("arm"));
        QVERIFY(screen->isBusy());
        screen->act(QStringLiteral("record"));
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QTest::qWait(50);
        QCOMPARE(callsOf(QStringLiteral("camera.do")), 1);
        QVERIFY(!screen->isArmed());

        computer->release(QStringLiteral("camera.do"));
        QTRY_VERIFY(!screen->isBusy());
        QVERIFY(screen->isArmed());
        QCOMPARE(haptics->played, QList<QString>{QStringLiteral("notice:success")});

        computer->answer(QStringLiteral("camera.do"), peer::Outcome::refusal(refusal));
        screen->act(QStringLiteral("record"));
        QTRY_VERIFY(!screen->isBusy());
        QCOMPARE(screen->problem(), refusal);
        QVERIFY(!screen->isRecording());
        QCOMPARE(haptics->played.last(), QStringLiteral("notice:warning"));
        QCOMPARE(callsOf(QStringLiteral("camera.do")), 2);
    }

    // Each visit first asks for notices where that was never decided, then reads the events;
    // leaving the screen or the foreground stops listening.
    void aVisitAsksForNoticesAndLeavesInSilence()
    {
        notifier.current = platform::Notifier::Permission::NotDetermined;
        computer->fault(QStringLiteral("camera.get"), peer::Fault::hold(), -1);
        screen->appear();
        QTRY_COMPARE(callsOf(QStringLiteral("camera.events")), 1);
        QCOMPARE(notifier.asked, 1);
        QCOMPARE(alerts->object.permission(), platform::Notifier::Permission::Authorised);

        screen->toggleListening();
        QVERIFY(sound->object.isListening());
        phase->setPhase(platform::ScenePhase::Phase::Inactive);
        QVERIFY(!sound->object.isListening());
        phase->setPhase(platform::ScenePhase::Phase::Active);
        QTRY_COMPARE(callsOf(QStringLiteral("camera.events")), 2);
        QCOMPARE(notifier.asked, 1); // decided now
        screen->toggleListening();
        QVERIFY(sound->object.isListening());
        screen->toggleListening();
        QVERIFY(!sound->object.isListening());
        screen->toggleListening();
        screen->disappear();
        QVERIFY(!sound->object.isListening());
    }

    // The note under the switch: none while off, a warning while notices are denied, else how
    // they behave.
    void theAlertsNote_data()
    {
        using Permission = platform::Notifier::Permission;
        QTest::addColumn<bool>("on");
        QTest::addColumn<Permission>("permission");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("warns");
        const QString how = QStringLiteral("Comes straight away while the app is open or near the Mac. Away from home "
                                           "with the app closed, iOS decides when it may check, so a notice can be "
                                           "late.");
        QTest::newRow("off") << false << Permission::Denied << QString() << false;
        QTest::newRow("denied") << true << Permission::Denied
                                << QStringLiteral("Notifications are off for Kestrel. Turn them on in Settings, "
                                                  "Notifications, Kestrel.")
                                << true;
        QTest::newRow("allowed") << true << Permission::Authorised << how << false;
        QTest::newRow("undecided") << true << Permission::NotDetermined << how << false;
    }

    void theAlertsNote()
    {
        QFETCH(bool, on);
        QFETCH(platform::Notifier::Permission, permission);
        QFETCH(QString, note);
        QFETCH(bool, warns);
        notifier.current = permission;
        notifier.granting = permission;
        alerts->object.setOn(on);
        alerts->object.refreshPermission();
        QTRY_COMPARE(alerts->object.permission(), permission);
        QCOMPARE(screen->alertsNote(), note);
        QCOMPARE(screen->alertsNoteWarns(), warns);
    }

    // An action under way when the screen goes runs to its end and writes into nothing gone.
    void anActionOutlivesTheScreen()
    {
        computer->fault(QStringLiteral("camera.do"), peer::Fault::hold());
        screen->act(QStringLiteral("alarm.on"));
        QTRY_COMPARE(computer->heldAnswers(), 1);
        screen.reset();
        computer->release(QStringLiteral("camera.do"));
        QTRY_COMPARE(haptics->played, QList<QString>{QStringLiteral("notice:success")});
        QVERIFY(area->alarm);
    }
};

QTEST_GUILESS_MAIN(CameraScreenTest)
#include "tst_camera_screen.moc"
