/*
 * Feeds the motion pointer replayed motion samples and checks the text lines it sends to a
 * recording input: pointer moves, scrolls, clicks and keys. Samples go from the fake source into
 * the pad, whose clock follows the source, so pauses between pushes are counted in samples rather
 * than real time. `moves()` and `discrete()` split the recorded lines into pointer moves and the
 * rest. Key repeats and the lifting of tapped keys run on real timers, so those tests do wait. Two
 * tests at the end use fake sensors in place of the replayed samples.
 */
#include "RecordingPadInput.h"
#include "support/FakeMotionSource.h"
#include "support/FakeSensors.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"

#include "control/MotionPad.h"
#include "platform/Defaults.h"
#include "platform/SensorMotionSource.h"

#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(platform::MotionVector)

using platform::MotionSample;
using platform::MotionVector;
using platform::SensorMotionSource;
using Style = MotionPad::Style;
using Push = MotionPad::Push;
using Walking = MotionPad::Walking;

namespace {

const MotionVector faceUp{0, 0, -1};
const MotionVector upright{0, -1, 0};

// The arguments come in a different order from the fields of MotionSample: rotation is second here
// but last in the sample, so that the seldom needed `user` can be left out.
MotionSample sample(MotionVector gravity, MotionVector rotation = {}, MotionVector user = {})
{
    return {gravity, user, rotation};
}

// Lying face up, rolled `roll` radians about the long axis (positive: the right edge down).
MotionSample rolled(double roll)
{
    // A roll of 0 gives (0, 0, -1), the same as `faceUp`. A roll of 0.5 gives about (0.48, 0,
    // -0.88), so gravity pulls towards the right edge.
    return sample({std::sin(roll), 0, -std::cos(roll)});
}

// Face up, `g` along the top edge (a push when positive).
MotionSample jolt(double g)
{
    return sample(faceUp, {}, {0, g, 0});
}

QList<MotionSample> still(int count, MotionVector gravity = faceUp)
{
    return QList<MotionSample>(count, sample(gravity));
}

} // namespace

// The motion pointer fed replayed samples, sending to a recorder.
class MotionPadTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeMotionSource> source;
    std::unique_ptr<RecordingPadInput> input;
    std::unique_ptr<RecordingHaptics> haptics;
    // The pad holds references to the source and the input, so it is declared last: members are
    // destroyed in reverse order and the pad goes first.
    std::unique_ptr<MotionPad> pad;

    void makePad()
    {
        // The old pad has to go before the new one is made. Otherwise make_unique would run first
        // and two pads would share the source and the input for a moment.
        pad.reset();
        pad = std::make_unique<MotionPad>(*source, *input);
        // The lambda reads the source's time at each call, so the pad's time moves on with the
        // replayed samples and not with the wall clock.
        pad->setClock([this] { return source->now; });
    }

    // The pointer moves sent, as numbers.
    QList<QPointF> moves() const
    {
        QList<QPointF> list;
        for (const QString &line : input->sent)
            if (line.startsWith(u"moveRaw ")) {
                const QStringList word = line.split(u' ');
                list.append({word[1].toDouble(), word[2].toDouble()});
            }
        return list;
    }

    // Everything sent but pointer moves.
    QList<QString> discrete() const
    {
        QList<QString> list;
        for (const QString &line : input->sent)
            if (!line.startsWith(u"moveRaw "))
                list.append(line);
        return list;
    }

private slots:
    void init()
    {
        // The pad reads its settings when it is created, so anything left by the previous test has
        // to be cleared before `makePad()`.
        testsupport::clearDefaults();
        source = std::make_unique<FakeMotionSource>();
        input = std::make_unique<RecordingPadInput>();
        haptics = std::make_unique<RecordingHaptics>();
        makePad();
    }

    void cleanup()
    {
        // The pad's destructor can still send key releases, so the input and the source must
        // outlive it.
        pad.reset();
        haptics.reset();
        input.reset();
        source.reset();
    }

    void turnsAndTiltsMoveThePointer_data()
    {
        QTest::addColumn<MotionVector>("gravity");
        QTest::addColumn<MotionVector>("rotation");
        QTest::addColumn<double>("sensitivity");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<QList<QPointF>>("sent");

        // The dead zone of 0.025 is taken off the rate, not just used as a threshold: 1 - 0.025 =
        // 0.975, and 820 / 60 * 0.975 = 13.325 for one sample.
        const double step = 820.0 / 60 * 0.975; // 1 rad/s past the dead zone
        QTest::newRow("flat, turning right")
            << faceUp << MotionVector{0, 0, -1} << 1.0 << false << QList<QPointF>{{step, 0}};
        QTest::newRow("flat, raising the top")
            << faceUp << MotionVector{1, 0, 0} << 1.0 << false << QList<QPointF>{{0, -step}};
        QTest::newRow("upright, turning right")
            << upright << MotionVector{0, -1, 0} << 1.0 << false << QList<QPointF>{{step, 0}};
        QTest::newRow("upright, raising the aim")
            << upright << MotionVector{1, 0, 0} << 1.0 << false << QList<QPointF>{{0, -step}};
        // Unflipped at sensitivity 1 this turn would give (step, -step). Doubling and flipping
        // both axes makes it (-2 * step, 2 * step), or (-26.65, 26.65).
        QTest::newRow("sensitivity 2, flipped")
            << faceUp << MotionVector{1, 0, -1} << 2.0 << true << QList<QPointF>{{-2 * step, 2 * step}};
        // An empty list means that no move is sent at all, not a move by zero. The rate has to
        // exceed 0.025; exactly 0.025 in the next row still sends nothing.
        QTest::newRow("under the dead zone")
            << faceUp << MotionVector{0.024, 0, -0.0249} << 1.0 << false << QList<QPointF>{};
        QTest::newRow("at the dead zone's edge")
            << faceUp << MotionVector{0, 0, 0.025} << 1.0 << false << QList<QPointF>{};
    }

    void turnsAndTiltsMoveThePointer()
    {
        QFETCH(MotionVector, gravity);
        QFETCH(MotionVector, rotation);
        QFETCH(double, sensitivity);
        QFETCH(bool, invert);
        QFETCH(QList<QPointF>, sent);
        pad->setStyle(Style::Game); // no smoothing
        pad->setSensitivity(sensitivity);
        pad->setInvertX(invert);
        pad->setInvertY(invert);
        // Drops whatever the settings above may have sent, so the checks see the sample's effect
        // alone.
        input->sent.clear();
        pad->start();
        source->replay({sample(gravity, rotation)});
        const QList<QPointF> got = moves();
        // A failed comparison ends the test here, so the loop below can index both lists.
        QCOMPARE(got.size(), sent.size());
        for (qsizetype i = 0; i < sent.size(); ++i) {
            QVERIFY2(std::abs(got[i].x() - sent[i].x()) < 1e-9, qPrintable(QString::number(got[i].x())));
            QVERIFY2(std::abs(got[i].y() - sent[i].y()) < 1e-9, qPrintable(QString::number(got[i].y())));
        }
    }

    void theAirMouseSendsItsSmoothingTail()
    {
        pad->start();
        source->replay({sample(faceUp, {0, 0, -1})});
        source->replay(still(800));
        const QList<QPointF> sent = moves();
        // Smoothing lets 0.65 of a new rate through in the first sample: 0.65 * 13.325 is about
        // 8.66.
        QVERIFY(std::abs(sent[0].x() - 0.65 * 820.0 / 60 * 0.975) < 1e-9);
        for (qsizetype i = 1; i < sent.size(); ++i) {
            QCOMPARE(sent[i].y(), 0.0);
            QVERIFY(sent[i].x() > 0 && sent[i].x() < sent[i - 1].x());
        }
        // Every non-zero value goes out, down to the smallest double; then nothing.
        QVERIFY(sent.size() > 600 && sent.size() < 800);
    }

    void aStillPhoneInTheGameStyleSendsNothing()
    {
        pad->setStyle(Style::Game);
        pad->start();
        // Each rate is below the dead zone of 0.025, and this style has no smoothing tail that
        // could send something later.
        source->replay({sample(faceUp, {0.02, 0.01, -0.024})});
        source->replay(still(30));
        QVERIFY(input->sent.isEmpty());
    }

    void holdToAimStopsThePointerButNotPushes()
    {
        pad->setHoldToAim(true);
        pad->start();
        // One sample carries both a turn and a push; the push is acted on while the turn is held
        // back.
        source->replay({sample(faceUp, {0, 0, -1}, {0, 0.5, 0})});
        QCOMPARE(input->sent, (QList<QString>{"scrollRaw 0 260"}));
        pad->setTouching(true);
        // The still sample has no turn of its own. It sends a move because smoothing went on while
        // the pointer was held, and part of the earlier turn is left.
        source->replay(still(1));
        QCOMPARE(moves().size(), 1); // the smoothed turn, now that a finger rests
    }

    void pushesAndPulls_data()
    {
        QTest::addColumn<Push>("push");
        QTest::addColumn<QList<double>>("jolts"); // one sample each, 0 for a still one
        QTest::addColumn<QList<QString>>("sent");

        QTest::newRow("exactly 0.42 g is no push") << Push::Scroll << QList<double>{0.42, -0.42} << QList<QString>{};
        QTest::newRow("a push and a pull scroll")
            << Push::Scroll << QList<double>{0.43} + QList<double>(40, 0) + QList<double>{-0.43}
            << QList<QString>{"scrollRaw 0 260", "scrollRaw 0 -260"};
        // With 29 still samples between them, the pushes are 30 samples apart: 30 / 60 = 0.5 s.
        QTest::newRow("0.5 s after a push: ignored")
            << Push::Scroll << QList<double>{0.5} + QList<double>(29, 0) + QList<double>{0.5}
            << QList<QString>{"scrollRaw 0 260"};
        // Here 35 still samples put the pushes 36 / 60 = 0.6 s apart, which is long enough for the
        // second to count.
        QTest::newRow("0.6 s after a push: acted on")
            << Push::Scroll << QList<double>{0.5} + QList<double>(35, 0) + QList<double>{0.5}
            << QList<QString>{"scrollRaw 0 260", "scrollRaw 0 260"};
        QTest::newRow("clicks") << Push::Click << QList<double>{0.6} + QList<double>(40, 0) + QList<double>{-0.6}
                                << QList<QString>{"click left 1", "click right 1"};
        QTest::newRow("off: nothing") << Push::Off << QList<double>{0.9, -0.9} << QList<QString>{};
        // Puts 41 samples, about 0.68 s, between two jolts, so each one is past the pause after
        // the last.
        const QList<double> gap(40, 0);
        // A jolt against the walking direction stops first. Going from forward to back therefore
        // takes two pulls: "w" goes up at the first and "s" goes down at the second.
        QTest::newRow("walk: push walks, pull stops, pull backs up, push stops")
            << Push::Walk
            << QList<double>{0.5} + gap + QList<double>{-0.5} + gap + QList<double>{-0.5} + gap + QList<double>{0.5}
            << QList<QString>{"key w down", "key w up", "key s down", "key s up"};
    }

    void pushesAndPulls()
    {
        QFETCH(Push, push);
        QFETCH(QList<double>, jolts);
        QFETCH(QList<QString>, sent);
        pad->setPush(push);
        pad->start();
        // The source's time carries on from one `replay()` to the next, so the still samples
        // between jolts add up to a real gap for the pad.
        for (double g : jolts)
            source->replay({jolt(g)});
        QCOMPARE(discrete(), sent);
        // Each push or pull that is acted on gives one light impact and here sends one line, so
        // the two counts agree.
        QCOMPARE(haptics->played, QList<QString>(sent.size(), "impact:light"));
    }

    void tiltedEquallyCountsAsUpright()
    {
        pad->start();
        // Gravity pulls equally along the long axis and through the back, the tie between lying
        // flat and upright. The first jolt isn't acted on and so starts no pause, which lets the
        // second count 1/60 s later.
        const MotionVector between{0, -0.5, -0.5};
        source->replay({sample(between, {}, {0, 0.5, 0})}); // along the top edge: no push
        source->replay({sample(between, {}, {0, 0, -0.5})}); // out of the back: a push
        QCOMPARE(discrete(), (QList<QString>{"scrollRaw 0 260"}));
    }

    void aPushWhileOffLeavesTheLastPushAlone()
    {
        pad->setPush(Push::Off);
        pad->start();
        source->replay({jolt(0.5)});
        pad->setPush(Push::Scroll);
        source->replay({jolt(0.5)}); // 1/60 s later: no push had been acted on
        QCOMPARE(discrete(), (QList<QString>{"scrollRaw 0 260"}));
    }

    void leaning_data()
    {
        QTest::addColumn<QList<double>>("rolls");
        QTest::addColumn<QList<QString>>("sent");
        QTest::addColumn<QList<QString>>("felt");
        QTest::addColumn<QString>("leaning");

        // Two limits keep the key from flickering: a lean starts above 0.38 and ends under 0.25.
        // At 0.3, between the two, a key that is down stays down.
        QTest::newRow("right past 0.38, back to 0.3: still held")
            << QList<double>{0, 0.39, 0.3} << QList<QString>{"key d down"} << QList<QString>{"selection"} << "d";
        QTest::newRow("let go under 0.25, without a haptic")
            << QList<double>{0, 0.39, 0.3, 0.24} << QList<QString>{"key d down", "key d up"}
            << QList<QString>{"selection"} << "";
        // "a" is settled before "d" whichever way the lean goes. From right to left, both keys are
        // down for a moment; from left to right, neither is.
        QTest::newRow("right to left: a down before d up")
            << QList<double>{0, 0.4, -0.4} << QList<QString>{"key d down", "key a down", "key d up"}
            << QList<QString>{"selection", "selection"} << "a";
        QTest::newRow("left to right: a up before d down")
            << QList<double>{0, -0.4, 0.4} << QList<QString>{"key a down", "key a up", "key d down"}
            << QList<QString>{"selection", "selection"} << "d";
        QTest::newRow("up to 0.38 is no lean")
            << QList<double>{0, 0.375, -0.375} << QList<QString>{} << QList<QString>{} << "";
        // The first roll, 0.3, becomes the zero point: 0.6 is then a lean of 0.3, which is too
        // little, and 0.71 one of 0.41, which presses "d".
        QTest::newRow("held tilted at the start counts as upright")
            << QList<double>{0.3, 0.6, 0.71} << QList<QString>{"key d down"} << QList<QString>{"selection"} << "d";
    }

    void leaning()
    {
        QFETCH(QList<double>, rolls);
        QFETCH(QList<QString>, sent);
        QFETCH(QList<QString>, felt);
        QFETCH(QString, leaning);
        pad->setStyle(Style::Game);
        pad->setPush(Push::Off);
        input->sent.clear();
        pad->start();
        for (double roll : rolls)
            source->replay({rolled(roll)});
        QCOMPARE(discrete(), sent);
        QCOMPARE(haptics->played, felt);
        QCOMPARE(pad->leaningText(), leaning);
        // Without a lean the text is empty, and no held key has an empty name, so both sides are
        // false.
        QCOMPARE(pad->held().contains(leaning), !leaning.isEmpty());
    }

    void leaningNeedsTheGameStyleAndLeanToStrafe()
    {
        pad->start();
        // The pad is still in the mouse style, where a lean of 0.5 presses nothing. Further down,
        // the game style is on but strafing is off, and the same roll again presses nothing.
        source->replay({rolled(0), rolled(0.5)}); // the air mouse
        pad->setStyle(Style::Game);
        pad->setLeanToStrafe(false);
        source->replay({rolled(0.5)});
        QVERIFY(discrete().isEmpty());
    }

    void straightenTakesTheNextRollAsUpright()
    {
        pad->setStyle(Style::Game);
        pad->start();
        source->replay({rolled(0), rolled(0.3)});
        pad->straighten();
        // The first 0.3 becomes the new zero point. Then 0.5 is a lean of 0.2, under the limit,
        // and 0.7 one of 0.4, which presses "d".
        source->replay({rolled(0.3), rolled(0.5), rolled(0.7)});
        QCOMPARE(discrete(), (QList<QString>{"key d down"}));
    }

    void leanToStrafeOffLetsGoAtOnce()
    {
        pad->setStyle(Style::Game);
        pad->start();
        source->replay({rolled(0), rolled(-0.5)});
        // Forgets the haptic of the lean itself, so the check below is about letting go, which has
        // none.
        haptics->played.clear();
        pad->setLeanToStrafe(false);
        QCOMPARE(discrete(), (QList<QString>{"key a down", "key a up"}));
        QCOMPARE(pad->leaning(), std::nullopt);
        QVERIFY(haptics->played.isEmpty());
        QCOMPARE(platform::standardDefaults()->value(MotionPad::leanKey).toString(), "false");
    }

    void styleChangesSetThePushAndLetGo()
    {
        pad->setStyle(Style::Game);
        QCOMPARE(pad->push(), Push::Walk);
        // Walking can be set without a started pad, and the key goes out at once. The change to
        // the mouse style then has to lift it.
        pad->setWalking(Walking::Forward);
        pad->setStyle(Style::Mouse);
        QCOMPARE(pad->push(), Push::Scroll);
        QCOMPARE(pad->walking(), Walking::Still);
        QCOMPARE(input->sent, (QList<QString>{"key w down", "key w up"}));
        const auto defaults = platform::standardDefaults();
        QCOMPARE(defaults->value(MotionPad::styleKey).toString(), "mouse");
        QCOMPARE(defaults->value(MotionPad::pushKey).toString(), "scroll");
        pad->setStyle(Style::Game);
        QCOMPARE(defaults->value(MotionPad::styleKey).toString(), "game");
        QCOMPARE(defaults->value(MotionPad::pushKey).toString(), "walk");
    }

    void pushOtherThanWalkStopsWalking()
    {
        pad->setStyle(Style::Game);
        pad->setWalking(Walking::Back);
        pad->setPush(Push::Click);
        QCOMPARE(pad->walking(), Walking::Still);
        QCOMPARE(input->sent, (QList<QString>{"key s down", "key s up"}));
    }

    void startsOnceAndStopLetsGoOfEveryKey()
    {
        pad->setStyle(Style::Game);
        pad->start();
        pad->start();
        QCOMPARE(source->starts, 1);
        QVERIFY(pad->isRunning());
        pad->setWalking(Walking::Forward);
        source->replay({rolled(0), rolled(-0.5)});
        pad->stop();
        QVERIFY(!pad->isRunning());
        QVERIFY(!source->running);
        // On stopping, the keys go up in the order they went down, the walking key before the
        // leaning one.
        QCOMPARE(discrete(), (QList<QString>{"key w down", "key a down", "key w up", "key a up"}));
        QCOMPARE(pad->walking(), Walking::Still);
        QCOMPARE(pad->leaning(), std::nullopt);
        QVERIFY(pad->held().isEmpty());
    }

    void withoutDeviceMotionItStaysStopped()
    {
        source->available = false;
        pad->start();
        QVERIFY(!pad->isRunning());
        QCOMPARE(source->starts, 0);
        pad->tapKey("e"); // the buttons still work
        QCOMPARE(input->sent, (QList<QString>{"key e down"}));
    }

    void aTappedKeyLiftsAfter90msOutsideHeld()
    {
        pad->setWalking(Walking::Forward);
        pad->tapKey("space");
        QCOMPARE(input->sent, (QList<QString>{"key w down", "key space down"}));
        QCOMPARE(haptics->played, (QList<QString>{"impact:light"}));
        // A tapped key isn't counted as held, so `releaseAll()` leaves it to its own timer.
        QCOMPARE(pad->held(), (QList<QString>{"w"}));
        pad->releaseAll();
        QCOMPARE(input->sent.last(), "key w up"); // the tapped key is not among them
        // 40 ms is well short of the 90 ms, so the key must still be down here.
        QTest::qWait(40);
        QVERIFY(!input->sent.contains("key space up"));
        QTRY_COMPARE_WITH_TIMEOUT(input->sent.last(), "key space up", 1000);
    }

    void aTapCutShortStillLifts()
    {
        pad->tapKey("r");
        // Destroying the pad inside the 90 ms sends the release at once; otherwise the key would
        // stay down on the computer.
        pad.reset();
        QCOMPARE(input->sent, (QList<QString>{"key r down", "key r up"}));
    }

    void heldKeysAreSentDownEverySecond()
    {
        pad->start();
        pad->setKey("w", true);
        pad->setKey("w", true); // no change: nothing sent
        QCOMPARE(input->sent, (QList<QString>{"key w down"}));
        QTRY_COMPARE_WITH_TIMEOUT(input->sent.size(), 2, 1500);
        QCOMPARE(input->sent.last(), "key w down");
        pad->stop();
        // Longer than the one second between repeats, so a timer still running after `stop()`
        // would add another line.
        QTest::qWait(1100);
        QCOMPARE(input->sent, (QList<QString>{"key w down", "key w down", "key w up"}));
    }

    void settingsAtStart_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<Style>("style");
        QTest::addColumn<Push>("push");
        QTest::addColumn<double>("sensitivity");
        QTest::addColumn<bool>("flags"); // invertX, invertY and holdToAim alike
        QTest::addColumn<bool>("lean");

        QTest::newRow("nothing stored") << QVariantMap{} << Style::Mouse << Push::Scroll << 1.0 << false << true;
        // Reading a stored style doesn't set the push, whereas `setStyle(Style::Game)` changes it
        // to Walk.
        QTest::newRow("game with no push keeps scroll")
            << QVariantMap{{"motion.style", "game"}} << Style::Game << Push::Scroll << 1.0 << false << true;
        QTest::newRow("all stored") << QVariantMap{{"motion.style", "game"},      {"motion.push", "off"},
                                                   {"motion.sensitivity", "2.5"}, {"motion.invertX", "true"},
                                                   {"motion.invertY", "true"},    {"motion.holdToAim", "true"},
                                                   {"motion.lean", "false"}}
                                    << Style::Game << Push::Off << 2.5 << true << false;
        // Stored text has to match exactly, capitals included; anything else gives the default. So
        // "TRUE" and "1" leave flags off, "0" leaves leaning on, and a sensitivity of 0 becomes 1.
        QTest::newRow("unreadable") << QVariantMap{{"motion.style", "Game"},    {"motion.push", "jump"},
                                                   {"motion.sensitivity", "0"}, {"motion.invertX", "1"},
                                                   {"motion.invertY", "yes"},   {"motion.holdToAim", "TRUE"},
                                                   {"motion.lean", "0"}}
                                    << Style::Mouse << Push::Scroll << 1.0 << false << true;
        QTest::newRow("sensitivity not a number")
            << QVariantMap{{"motion.sensitivity", "high"}} << Style::Mouse << Push::Scroll << 1.0 << false << true;
    }

    void settingsAtStart()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(Style, style);
        QFETCH(Push, push);
        QFETCH(double, sensitivity);
        QFETCH(bool, flags);
        QFETCH(bool, lean);
        {
            const auto defaults = platform::standardDefaults();
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                defaults->setValue(it.key(), it.value());
        }
        // The pad from `init()` was created before these values were stored and would still have
        // the defaults.
        makePad();
        QCOMPARE(pad->style(), style);
        QCOMPARE(pad->push(), push);
        QCOMPARE(pad->sensitivity(), sensitivity);
        QCOMPARE(pad->invertX(), flags);
        QCOMPARE(pad->invertY(), flags);
        QCOMPARE(pad->holdToAim(), flags);
        QCOMPARE(pad->leanToStrafe(), lean);
    }

    void fromTheSensorsTurningRightMovesRight()
    {
        testsupport::FakeSensors sensors(true, true);
        SensorMotionSource sensorSource;
        MotionPad sensed(sensorSource, *input);
        // A clock that stands still is enough, because nothing here depends on the time between
        // pushes.
        sensed.setClock([] { return 0.0; });
        sensed.start();
        QVERIFY(sensed.isRunning());
        // At rest face up, the accelerometer reads plus one g along z, the opposite sign to the
        // pad's gravity of (0, 0, -1), so the source has to turn it round.
        sensors.accelerate(0, 0, SensorMotionSource::standardGravity); // face up
        sensors.rotate(0, 0, -60);                                     // clockwise seen from above
        QCOMPARE(moves().size(), 1);
        QVERIFY(moves()[0].x() > 0);
        QCOMPARE(moves()[0].y(), 0.0);
    }

    void fromTheSensorsWithoutAGyroscopeNothingMoves()
    {
        testsupport::FakeSensors sensors(true, false);
        SensorMotionSource sensorSource;
        MotionPad sensed(sensorSource, *input);
        sensed.setClock([] { return 0.0; });
        sensed.start();
        // The accelerometer alone isn't enough: without a gyroscope the pad doesn't start, and the
        // reading below sends nothing.
        QVERIFY(!sensed.isRunning());
        sensors.accelerate(0, 0, SensorMotionSource::standardGravity);
        QVERIFY(input->sent.isEmpty());
    }
};

// The timers for repeats and taps need an event loop but no window, so a QCoreApplication will do.
QTEST_GUILESS_MAIN(MotionPadTest)
#include "tst_motion_pad.moc"
