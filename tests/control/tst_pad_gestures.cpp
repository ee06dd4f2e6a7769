/*
 * Plays scripted touches into PadGestures on an invented clock and compares the input it sent, the
 * haptics it played and the finger counts it reported. A script is one string: play() splits it
 * into steps, sets the clock, changes the list of fingers and hands that list to began(), moved()
 * or finished(). No real time passes, so a hold comes due only when a later step reaches its
 * deadline. The rows of gestures_data() pin the limits between tap, hold, drag and scroll, and two
 * separate tests cover a missing input and a drag that is abandoned.
 */
#include "RecordingPadInput.h"
#include "support/RecordingHaptics.h"

#include "control/PadGestures.h"

#include <QtTest>

using Time = PadGestures::Time;

namespace {

// The hold timer as a deadline the script's clock runs into.
class ScriptTimer final : public PadGestures::HoldTimer
{
public:
    // Counts from the script's clock, so play() has to set `now` before it calls the gestures. A
    // second start() replaces the earlier deadline.
    void start(Time delay) override { deadline = now + delay; }
    void cancel() override { deadline.reset(); }

    Time now{0};
    std::optional<Time> deadline;
};

// Plays a script of steps separated by "; ", each "<ms> <what> ...":
//   "<t> down <id> <x> <y>"         a finger lands
//   "<t> move <id> <x> <y> ..."     fingers move to new positions (one or more id x y)
//   "<t> up <id>"                   a finger lifts
//   "<t> cancel"                    the system cancels every touch
//   "<t> wait"                      time passes
// The hold timer fires, when due, before the step at or after its deadline.
struct Script
{
    RecordingPadInput input;
    RecordingHaptics haptics;
    ScriptTimer timer;
    // Built from the timer, which therefore has to be declared above it: members are built in
    // order of declaration and destroyed in reverse.
    PadGestures gestures{timer};
    QList<PadTouch> fingers;
    QList<int> reported;

    Script()
    {
        // The gestures now point at this object's input, and the lambda below holds `this`, so a
        // Script has to stay where it was built.
        gestures.setInput(&input);
        gestures.setOnTouchState([this](int n) { reported << n; });
    }

    void play(const QString &script)
    {
        for (const QString &step : script.split(QStringLiteral("; "))) {
            const QStringList word = step.split(u' ');
            const Time at{word[0].toLongLong()};
            // The clock first stops at the deadline itself: with a finger down at 0 and the next
            // step at 600, the hold fires at 500. The deadline is emptied before holdFired(), so
            // that a start() made in there would not be wiped out.
            if (timer.deadline && *timer.deadline <= at) {
                timer.now = *timer.deadline;
                timer.deadline.reset();
                gestures.holdFired();
            }
            timer.now = at;
            const QString &what = word[1];
            if (what == u"down") {
                fingers.append({word[2].toInt(), QPointF(word[3].toDouble(), word[4].toDouble())});
                gestures.began(at, fingers);
            } else if (what == u"move") {
                // Each group of three words places one finger. The whole list is updated before
                // the single moved() call, so fingers named in one step move together; a finger
                // not named keeps its place.
                for (int i = 2; i + 2 < word.size(); i += 3)
                    for (PadTouch &finger : fingers)
                        if (finger.id == word[i].toInt())
                            finger.at = QPointF(word[i + 1].toDouble(), word[i + 2].toDouble());
                gestures.moved(fingers);
            } else if (what == u"up") {
                // finished() is given the fingers that are still down, so the lifted one has to
                // leave the list first. An empty list means the last finger is gone.
                fingers.removeIf([&](const PadTouch &finger) { return finger.id == word[2].toInt(); });
                gestures.finished(at, fingers);
            } else if (what == u"cancel") {
                // A cancel has no call of its own: the gestures see the same empty list as after a
                // last lift.
                fingers.clear();
                gestures.finished(at, fingers);
            } else {
                QVERIFY2(what == u"wait", qPrintable(step));
            }
        }
    }
};

} // namespace

class PadGesturesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a script and the three records it must leave. The finger count is reported
    // once for each landing or lift and not for moves, so a touch with two moves still reports
    // just 1, 0.
    void gestures_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<QString>>("sent");
        QTest::addColumn<QList<QString>>("felt");
        QTest::addColumn<QList<int>>("fingers");

        const QList<QString> light{"impact:light"};
        // Offsets run from the finger's last position: (0,0) to (2,2) to (2,0) gives "2 2" and
        // then "0 -2". The path is about 4.8 points, short enough for a click.
        QTest::newRow("a short touch: its drift moves, the lift clicks")
            << "0 down 1 0 0; 100 move 1 2 2; 150 move 1 2 0; 200 up 1"
            << QList<QString>{"move 2 2", "move 0 -2", "click left 1"} << light << QList<int>{1, 0};
        QTest::newRow("taps ending 0.3 s apart: double, and double again")
            << "0 down 1 0 0; 100 up 1; 300 down 1 0 0; 400 up 1; 600 down 1 0 0; 700 up 1"
            << QList<QString>{"click left 1", "click left 2", "click left 2"} << light + light + light
            << QList<int>{1, 0, 1, 0, 1, 0};
        QTest::newRow("taps ending 0.35 s apart are two single clicks")
            << "0 down 1 0 0; 100 up 1; 350 down 1 0 0; 450 up 1" << QList<QString>{"click left 1", "click left 1"}
            << light + light << QList<int>{1, 0, 1, 0};
        // The lifts at 250 and 550 are 300 ms apart, which makes a double, although the landings
        // are 500 ms apart.
        QTest::newRow("the double tap counts from the end, not the start")
            << "0 down 1 0 0; 250 up 1; 500 down 1 0 0; 550 up 1" << QList<QString>{"click left 1", "click left 2"}
            << light + light << QList<int>{1, 0, 1, 0};
        // The last lift at 560 comes 160 ms after the right click but 460 ms after the left tap at
        // 100, so it is a single click.
        QTest::newRow("two fingers tap a right click; the window counts from the one-finger tap")
            << "0 down 1 0 0; 100 up 1; 300 down 1 0 0; 310 down 2 20 0; 380 up 1; 400 up 2; 500 down 1 0 0; 560 up 1"
            << QList<QString>{"click left 1", "click right 1", "click left 1"} << light + light + light
            << QList<int>{1, 0, 1, 2, 1, 0, 1, 0};
        QTest::newRow("a one-finger tap soon after a right click is still a double by the last left tap")
            << "0 down 1 0 0; 100 up 1; 150 down 1 0 0; 160 down 2 20 0; 200 up 1; 210 up 2; 300 down 1 0 0; 340 up 1"
            << QList<QString>{"click left 1", "click right 1", "click left 2"} << light + light + light
            << QList<int>{1, 0, 1, 2, 1, 0, 1, 0};
        QTest::newRow("three fingers tap a right click")
            << "0 down 1 0 0; 10 down 2 20 0; 20 down 3 40 0; 150 up 1; 160 up 2; 170 up 3"
            << QList<QString>{"click right 1"} << light << QList<int>{1, 2, 3, 2, 1, 0};
        QTest::newRow("held still for 0.5 s: a drag, moves, a release and no click")
            << "0 down 1 0 0; 600 move 1 5 0; 650 move 1 9 3; 700 up 1"
            << QList<QString>{"hold down", "move 5 0", "move 4 3", "hold up"} << QList<QString>{"impact:medium"}
            << QList<int>{1, 0};
        QTest::newRow("still for 0.4 s: too long to tap, too short to hold")
            << "0 down 1 0 0; 400 up 1" << QList<QString>{} << QList<QString>{} << QList<int>{1, 0};
        QTest::newRow("12 points in the first 0.5 s: no drag, the lift sends nothing")
            << "0 down 1 0 0; 100 move 1 12 0; 700 wait; 800 up 1" << QList<QString>{"move 12 0"} << QList<QString>{}
            << QList<int>{1, 0};
        // The path adds up to 6 + 4 = 10, while the straight distance from the start is only about
        // 7.2. The row passes only if travel is summed, and if 10 itself is already too far.
        QTest::newRow("exactly 10 points: the timer runs out and does nothing")
            << "0 down 1 0 0; 50 move 1 6 0; 100 move 1 6 4; 700 wait; 800 up 1"
            << QList<QString>{"move 6 0", "move 0 4"} << QList<QString>{} << QList<int>{1, 0};
        QTest::newRow("exactly 10 points: no tap either")
            << "0 down 1 0 0; 50 move 1 10 0; 200 up 1" << QList<QString>{"move 10 0"} << QList<QString>{}
            << QList<int>{1, 0};
        QTest::newRow("9.5 points still holds")
            << "0 down 1 0 0; 50 move 1 9.5 0; 600 up 1" << QList<QString>{"move 9.5 0", "hold down", "hold up"}
            << QList<QString>{"impact:medium"} << QList<int>{1, 0};
        QTest::newRow("a slow drift past 10 points stops a tap")
            << "0 down 1 0 0; 20 move 1 3 0; 40 move 1 6 0; 60 move 1 9 0; 80 move 1 11 0; 200 up 1"
            << QList<QString>{"move 3 0", "move 3 0", "move 3 0", "move 2 0"} << QList<QString>{} << QList<int>{1, 0};
        // The average is taken over both fingers even if one rests: in the second step finger 1
        // moves 2 and finger 2 moves 0, which scrolls by 1.
        QTest::newRow("a second finger within 0.5 s: no drag, both moving scroll by the average")
            << "0 down 1 0 0; 100 down 2 10 0; 200 move 1 0 6 2 10 6; 250 move 1 2 6; 700 wait; 800 up 1; 810 up 2"
            << QList<QString>{"scroll 0 6", "scroll 1 0"} << QList<QString>{} << QList<int>{1, 2, 1, 0};
        // The hold fired at 500, before the second finger landed at 600. The drag then outlasts
        // that finger's lift and ends with the last one.
        QTest::newRow("a second finger during a drag: both moving move")
            << "0 down 1 0 0; 600 down 2 20 0; 650 move 1 4 0 2 24 0; 700 up 2; 720 move 1 6 0; 750 up 1"
            << QList<QString>{"hold down", "move 4 0", "move 2 0", "hold up"} << QList<QString>{"impact:medium"}
            << QList<int>{1, 2, 1, 0};
        QTest::newRow("one finger left over from two sends nothing")
            << "0 down 1 0 0; 50 down 2 20 0; 100 up 2; 150 move 1 5 0; 400 up 1" << QList<QString>{}
            << QList<QString>{} << QList<int>{1, 2, 1, 0};
        QTest::newRow("a cancelled short touch counts as a lift and clicks")
            << "0 down 1 0 0; 100 cancel" << QList<QString>{"click left 1"} << light << QList<int>{1, 0};
        QTest::newRow("a cancelled drag lets go")
            << "0 down 1 0 0; 600 cancel" << QList<QString>{"hold down", "hold up"} << QList<QString>{"impact:medium"}
            << QList<int>{1, 0};
    }

    void gestures()
    {
        QFETCH(QString, script);
        QFETCH(QList<QString>, sent);
        QFETCH(QList<QString>, felt);
        QFETCH(QList<int>, fingers);
        Script played;
        played.play(script);
        QCOMPARE(played.input.sent, sent);
        QCOMPARE(played.haptics.played, felt);
        QCOMPARE(played.reported, fingers);
    }

    // The null replaces the input set by Script's constructor. The script still runs through a
    // hold and a tap, and the finger counts must be reported as usual.
    void withoutInputNothingIsSent()
    {
        Script played;
        played.gestures.setInput(nullptr);
        played.play(QStringLiteral("0 down 1 0 0; 100 move 1 4 0; 600 wait; 700 up 1; 800 down 1 0 0; 850 up 1"));
        QVERIFY(played.input.sent.isEmpty());
        QCOMPARE(played.reported, (QList<int>{1, 0, 1, 0}));
    }

    void abandonedMidDragLetsGo()
    {
        Script played;
        played.play(QStringLiteral("0 down 1 0 0; 600 move 1 3 0"));
        // The finger is still down here, so the "hold up" can only come from abandon().
        played.gestures.abandon();
        QCOMPARE(played.input.sent, (QList<QString>{"hold down", "move 3 0", "hold up"}));
        QVERIFY(!played.gestures.isDragging());
    }
};

QTEST_GUILESS_MAIN(PadGesturesTest)
#include "tst_pad_gestures.moc"
