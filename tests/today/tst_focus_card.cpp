/*
 * Checks the focus card of the today model at two levels. Table rows feed FocusDTO values straight
 * to the static functions of FocusCardModel, which turn a record and two moments into a clock
 * text, a ring share, a title and button labels. The later tests drive a live card: a test
 * computer gets an answer, the model's feed is refreshed, and the card is read after its clock was
 * moved by hand. A prepared answer shows only after a refresh, so that order matters.
 */
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/RecordingHaptics.h"

#include "areas/TodayArea.h"
#include "kit/Format.h"
#include "today/TodayModel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

using peer::Fault;
using peer::Outcome;
using namespace std::chrono_literals;

namespace {

// remaining and total are in seconds, while focusMinutes is fixed at 25, which fits the 1500
// seconds used as a full focus round.
FocusDTO focusOf(const QString &status, const QString &phase, double remaining, double total, qint64 minutes = 0)
{
    FocusDTO focus;
    focus.status = status;
    focus.phase = phase;
    focus.remaining = remaining;
    focus.total = total;
    focus.minutesToday = minutes;
    focus.focusMinutes = 25;
    return focus;
}

// Callers pass finite numbers only: JSON has no infinity, so the infinite table row goes to the
// card's functions directly and not through here.
QJsonObject toJson(const FocusDTO &focus)
{
    return QJsonObject{{"status", focus.status},
                       {"phase", focus.phase},
                       {"remaining", focus.remaining},
                       {"total", focus.total},
                       {"minutesToday", focus.minutesToday},
                       {"focusMinutes", focus.focusMinutes}};
}

} // namespace

// QObject has to stay the first base, as moc demands. QtTest runs the private slots in order and
// takes a slot's rows from the one with the same name plus _data; the helpers under plain private
// are not run as tests.
class FocusCardTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    // A row's values must follow the addColumn calls in order and match their types exactly, hence
    // 0.0 and not 0 in the double columns.
    void whatTheCardShows_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("elapsed"); // seconds from taking the record to the last tick
        QTest::addColumn<QString>("clock");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("second"); // empty: the primary button alone
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("idle focus") << "idle"
                                    << "focus" << 1500.0 << 1500.0 << 0.0 << "25:00" << 0.0 << "Ready when you are"
                                    << "Start focus"
                                    << "";
        // A phase not yet started shows an empty ring whatever its numbers say: 1 - 100 / 300
        // would be about 0.67, yet 0 is expected. The 9 seconds that pass take nothing off either.
        QTest::newRow("idle break: ring empty") << "idle"
                                                << "break" << 100.0 << 300.0 << 9.0 << "1:40" << 0.0 << "Break time"
                                                << "Start break"
                                                << "Skip break";
        QTest::newRow("running 600 of 1500") << "running"
                                             << "focus" << 600.0 << 1500.0 << 0.0 << "10:00" << 0.6 << "Focusing"
                                             << "Pause"
                                             << "Finish";
        QTest::newRow("running, 2.5 s later")
            << "running"
            << "focus" << 600.0 << 1500.0 << 2.5 << "9:58" << 1 - 597.5 / 1500 << "Focusing"
            << "Pause"
            << "Finish";
        QTest::newRow("running break") << "running"
                                       << "break" << 120.0 << 300.0 << 1.0 << "1:59" << 1 - 119.0 / 300 << "On a break"
                                       << "Pause"
                                       << "Skip";
        QTest::newRow("running past its end") << "running"
                                              << "focus" << 600.0 << 1500.0 << 700.0 << "0:00" << 1.0 << "Focusing"
                                              << "Pause"
                                              << "Finish";
        // A part of a second counts as a whole one, so 300.2 reads as 301 seconds, 5:01, and the
        // clock does not reach 0:00 while time is left. The ring uses the unrounded value.
        QTest::newRow("paused 300.2 stands still")
            << "paused"
            << "focus" << 300.2 << 1500.0 << 10.0 << "5:01" << 1 - 300.2 / 1500 << "Paused"
            << "Resume"
            << "Finish";
        QTest::newRow("paused break") << "paused"
                                      << "break" << 60.0 << 300.0 << 0.0 << "1:00" << 0.8 << "Paused"
                                      << "Resume"
                                      << "Skip";
        QTest::newRow("total 0") << "running"
                                 << "focus" << 600.0 << 0.0 << 0.0 << "10:00" << 0.0 << "Focusing"
                                 << "Pause"
                                 << "Finish";
        // 1 - 600 / -5 is 121, which a mere cap at 1 would turn into a full ring. The expected 0
        // means that the sign of total has to be looked at as well.
        QTest::newRow("total negative") << "paused"
                                        << "focus" << 600.0 << -5.0 << 0.0 << "10:00" << 0.0 << "Paused"
                                        << "Resume"
                                        << "Finish";
        QTest::newRow("more left than the whole") << "paused"
                                                  << "focus" << 2000.0 << 1500.0 << 0.0 << "33:20" << 0.0 << "Paused"
                                                  << "Resume"
                                                  << "Finish";
        // Infinity divided by infinity is not a number, so the ring needs an answer of its own for
        // it: 0.
        QTest::newRow("infinite over infinite") << "paused"
                                                << "focus" << inf << inf << 0.0 << "0:00" << 0.0 << "Paused"
                                                << "Resume"
                                                << "Finish";
        // A status the card does not know gets the idle title and primary label, and its time
        // stands still. The ring and the second button treat it as begun, though: 1 - 60 / 300 =
        // 0.8, and Finish.
        QTest::newRow("unknown status") << "stopped"
                                        << "focus" << 60.0 << 300.0 << 5.0 << "1:00" << 0.8 << "Ready when you are"
                                        << "Start focus"
                                        << "Finish";
        QTest::newRow("unknown status, break") << "stopped"
                                               << "break" << 60.0 << 300.0 << 0.0 << "1:00" << 0.8 << "Break time"
                                               << "Start break"
                                               << "Skip";
    }

    void whatTheCardShows()
    {
        QFETCH(QString, status);
        QFETCH(QString, phase);
        QFETCH(double, remaining);
        QFETCH(double, total);
        QFETCH(double, elapsed);
        QFETCH(QString, clock);
        QFETCH(double, progress);
        QFETCH(QString, title);
        QFETCH(QString, primary);
        QFETCH(QString, second);
        const FocusDTO focus = focusOf(status, phase, remaining, total);
        const double received = 0;
        const double now = received + elapsed;
        const double left = FocusCardModel::timeLeft(focus, received, now);
        QCOMPARE(TimeText::clock(left), clock);
        // The tolerance is absolute because several expected values are 0, where QCOMPARE's
        // relative comparison of doubles leaves no room. A result that is not a number fails too,
        // since < is false for it.
        QVERIFY2(qAbs(FocusCardModel::progress(focus, left) - progress) < 1e-9,
                 qPrintable(QString::number(FocusCardModel::progress(focus, left))));
        QCOMPARE(FocusCardModel::title(focus), title);
        QCOMPARE(FocusCardModel::primaryLabel(focus), primary);
        QCOMPARE(FocusCardModel::secondaryLabel(focus).value_or(QString()), second);
        // value_or makes a missing label look like an empty one, so this also asks that label and
        // action are present or absent together.
        QCOMPARE(FocusCardModel::secondaryAction(focus).has_value(), !second.isEmpty());
    }

    void progressOfNotANumberIsNothing()
    {
        const FocusDTO focus = focusOf("paused", "focus", 0, 1500);
        QCOMPARE(FocusCardModel::progress(focus, std::nan("")), 0.0);
    }

    void focusedMinutes_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "No focus time yet today";
        QTest::newRow("1") << qint64(1) << "1 min focused today";
        QTest::newRow("25") << qint64(25) << "25 min focused today";
        // A negative count is printed as it comes; among these rows only 0 has a sentence of its
        // own.
        QTest::newRow("-5") << qint64(-5) << "-5 min focused today";
    }

    void focusedMinutes()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(FocusCardModel::minutesText(focusOf("idle", "focus", 0, 0, minutes)), text);
    }

    // Runs before each test and each table row. The clock is set before a record is loaded, so the
    // moment of taking it and the later ticks are read from the same source.
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        model = std::make_unique<TodayModel>();
        card = model->focus();
        card->setClock([this] { return clockNow; });
    }

    void cleanup()
    {
        model.reset();
        stop();
    }

    // Time left is counted from the moment the record was taken. The task edit leaves the focus
    // part equal, so that moment stays: 600 - 2.5 - 1 = 596.5, shown as 9:57. A count restarted by
    // the edit would show 9:59.
    void aDifferentRecordRestartsTheCountAndAnEqualOneDoesNot()
    {
        FocusDTO focus = focusOf("running", "focus", 600, 1500, 50);
        answerWith(focus);
        testsupport::await(model->feed().refresh());
        QCOMPARE(card->clock(), "10:00");
        QCOMPARE(card->progress(), 0.6);
        advance(2500ms);
        QCOMPARE(card->clock(), "9:58");
        QVERIFY(qAbs(card->progress() - 0.601666) < 1e-4);

        model->feed().adjust([](TodayDTO &day) { day.tasks.clear(); }); // another part of the day
        advance(1000ms);
        QCOMPARE(card->clock(), "9:57");

        focus.minutesToday = 51; // only the minutes differ: the count starts again from 600
        answerWith(focus);
        testsupport::await(model->feed().refresh());
        QCOMPARE(card->clock(), "10:00");
        advance(500ms);
        QCOMPARE(card->timeLeft(), 599.5);
    }

    // Ticking needs both conditions. The second running record starts it again without a new
    // appear(), so the card has to remember that it is on screen.
    void theTickRunsOnlyWhileShownAndRunning()
    {
        answerWith(focusOf("running", "focus", 600, 1500));
        testsupport::await(model->feed().refresh());
        QVERIFY(!card->isTicking()); // not on screen
        card->appear();
        QVERIFY(card->isTicking());

        answerWith(focusOf("paused", "focus", 300.2, 1500));
        testsupport::await(model->feed().refresh());
        QVERIFY(!card->isTicking());
        advance(5000ms); // a tick now changes nothing either
        QCOMPARE(card->clock(), "5:01");

        answerWith(focusOf("running", "focus", 300, 1500));
        testsupport::await(model->feed().refresh());
        QVERIFY(card->isTicking());
        card->disappear();
        QVERIFY(!card->isTicking());
    }

    void theRealTickMovesTheClockTwiceASecond()
    {
        // Swapped before the refresh, because the moment of taking the record and the later
        // readings must come from one clock. clockNow would stand still here, as nothing advances
        // it.
        card->setClock(platform::steadySeconds);
        answerWith(focusOf("running", "focus", 600, 1500));
        testsupport::await(model->feed().refresh());
        card->appear();
        // Created after appear(), so changes from loading or showing the card are not counted as
        // ticks.
        QSignalSpy changes(card, &FocusCardModel::changed);
        QTRY_VERIFY_WITH_TIMEOUT(changes.count() >= 2, 3000);
        QVERIFY(card->timeLeft() < 600);
    }

    void theButtons_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("second"); // the action of the second button; empty: none
        QTest::newRow("idle focus") << "idle"
                                    << "focus"
                                    << "";
        QTest::newRow("idle break") << "idle"
                                    << "break"
                                    << "skipBreak";
        QTest::newRow("running focus") << "running"
                                       << "focus"
                                       << "finish";
        QTest::newRow("paused break") << "paused"
                                      << "break"
                                      << "skipBreak";
    }

    void theButtons()
    {
        QFETCH(QString, status);
        QFETCH(QString, phase);
        QFETCH(QString, second);
        RecordingHaptics haptics;
        computer->area<peer::TodayArea>().today.insert("focus", toJson(focusOf(status, phase, 300, 1500)));
        testsupport::await(model->feed().refresh());
        // For an idle focus the second button has no action, so pressing it must send nothing and
        // one call is expected, not two. The expected list follows this order of presses.
        card->secondary();
        card->primary();
        QTRY_COMPARE(callsOf("focus.do"), second.isEmpty() ? 1 : 2);
        QList<QJsonObject> sent;
        for (const auto &call : computer->calls("focus.do"))
            sent << call.params;
        QList<QJsonObject> expected;
        if (!second.isEmpty())
            expected << QJsonObject{{"action", second}};
        expected << QJsonObject{{"action", "toggle"}};
        QCOMPARE(sent, expected);
        QTest::qWait(300); // the replies are in: no action failed
        // The one call is the refresh above. A failed action would refresh the feed and show up
        // here as a second.
        QCOMPARE(callsOf("today.get"), 1);
        QCOMPARE(haptics.played, QList<QString>{"impact:light"}); // the primary's alone
    }

    void theTestComputersTimerRunsInRealTime()
    {
        computer->area<peer::TodayArea>().today =
            QJsonDocument::fromJson(testsupport::fixture("today.get-minimal.json")).object();
        testsupport::await(model->feed().refresh());
        QCOMPARE(card->title(), "Ready when you are");
        card->primary();
        QTRY_COMPARE(card->title(), "Focusing");
        QCOMPARE(model->today()->focus.total, 1500.0);
        // 600 ms of real time take at least 0.6 off 1500, hence the limit of 1499.4. The lower
        // limit of 1490 leaves room for a slow machine.
        QTest::qWait(600);
        testsupport::await(model->feed().refresh());
        QVERIFY(model->today()->focus.remaining < 1499.4);
        QVERIFY(model->today()->focus.remaining > 1490);

        card->secondary(); // "Finish": less than a minute of work counts none
        QTRY_COMPARE(card->title(), "Break time");
        QCOMPARE(model->today()->focus.minutesToday, 0);
        // The title is that of a break waiting to be started, so its 300 seconds are not running
        // down and can be compared exactly.
        QCOMPARE(model->today()->focus.remaining, 300.0);
        card->secondary(); // "Skip break"
        QTRY_COMPARE(card->title(), "Ready when you are");
        QCOMPARE(model->today()->focus.remaining, 1500.0);
    }

private:
    // Keeps the rest of the full day fixture and swaps only its focus object. The caller still has
    // to refresh the feed.
    void answerWith(const FocusDTO &focus)
    {
        QJsonObject day = QJsonDocument::fromJson(testsupport::fixture("today.get-full.json")).object();
        day.insert("focus", toJson(focus));
        computer->answer("today.get", Outcome::success(day));
    }

    // duration<double> counts in seconds, so 2500ms adds 2.5. The clock moves before tick(),
    // because the tick works from the new time.
    void advance(std::chrono::milliseconds by)
    {
        clockNow += std::chrono::duration<double>(by).count();
        card->tick();
    }

    std::unique_ptr<TodayModel> model;
    FocusCardModel *card = nullptr;
    // In seconds. init() does not reset it, so it grows from test to test; they rely on
    // differences and not on the start value.
    double clockNow = 3600;
};

QTEST_GUILESS_MAIN(FocusCardTest)
#include "tst_focus_card.moc"
