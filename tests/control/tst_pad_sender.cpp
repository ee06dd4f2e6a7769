/*
 * Drives a PadSender against a test computer and compares the calls that reached its PointerArea
 * with the expected ones. init() starts and pairs the computer and makes a fresh sender for each
 * test, with answers slow enough that later input queues behind the first request. From there the
 * tests look at how offsets are scaled, summed and ordered, at what a refusal drops and what it
 * keeps, and at the text left in problem(). Waits before a retry go through a ManualSleeper, so a
 * test decides when they end. The last tests cover the stored settings.
 */
#include "areas/PointerArea.h"
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/ManualSleeper.h"

#include "control/PadSender.h"
#include "platform/Defaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <limits>

using peer::Outcome;

namespace {

// The refusal's text is shared because the tests expect problem() to return it word for word.
const QString refusedText = QStringLiteral("No pointer here.");

// A plain success, used to fill a place in the line of prepared answers so that the refusal queued
// after it meets the second call.
Outcome note()
{
    return Outcome::success(QJsonObject{{QStringLiteral("message"), QStringLiteral("OK")}});
}

Outcome refusal()
{
    return Outcome::refusal(refusedText);
}

} // namespace

// The sender against the test computer, every answer 100 ms late: long enough for input to pile
// up behind the request that is out.
class PadSenderTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    peer::PointerArea *area = nullptr;
    std::unique_ptr<PadSender> sender;
    std::optional<PadSender::Scope> senderInPlace;
    // The waits before kept releases go again by themselves.
    std::unique_ptr<testsupport::ManualSleeper> sleeper;

    // Also used in mid-test to start over with a new sender that reads the stored settings again.
    // The scope refers to the old sender and has to end first; the old sender is then destroyed by
    // the assignment, before the sleeper it was given.
    void makeSender()
    {
        senderInPlace.reset();
        sender = std::make_unique<PadSender>(nullptr);
        sleeper = std::make_unique<testsupport::ManualSleeper>();
        sender->setSleeper(sleeper->sleeper());
        senderInPlace.emplace(*sender);
    }

    // Until the pump has sent everything (at most 5 s).
    bool settled()
    {
        // Also true while a release is merely kept for later: the sender isn't busy during that
        // wait. The wait runs the event loop, without which no answer would come in.
        return QTest::qWaitFor([this] { return !sender->isBusy(); }, 5000);
    }

    // Until `count` calls have reached the computer.
    bool arrived(int count)
    {
        // Counts from the last area->clear(). The answer to the newest call may still be on its
        // way, which lets a test add input while that request is out.
        return QTest::qWaitFor([this, count] { return area->calls().size() >= count; }, 5000);
    }

    QList<QString> lines() const { return area->lines(); }

private slots:
    // Runs before each test and each data row. The area belongs to the running computer, so it can
    // be fetched only after start().
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        area = &computer->area<peer::PointerArea>();
        area->setLatency(100);
        makeSender();
    }

    void cleanup()
    {
        // The order matters: the scope ends before its sender, and the sender before the sleeper
        // its waits run on. stop() comes last, once nothing here points at the area any more.
        senderInPlace.reset();
        sender.reset();
        QTRY_COMPARE(sleeper->waiting(), 0); // a wait for kept releases ends with its sender
        sleeper.reset();
        area = nullptr;
        stop();
    }

    void offsetsAsSent_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("natural");
        QTest::addColumn<QString>("call");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("sentX");
        QTest::addColumn<double>("sentY");

        // The step (3,4) is 5 long, so the boost is 1 + 5/10 = 1.5 and the factor 2.2 x 1.5 = 3.3,
        // which gives 9.9 and 13.2.
        QTest::newRow("a short step: factor 2.2 x 1.5")
            << 2.2 << true << "move" << 3.0 << 4.0 << "pad.move" << 9.9 << 13.2;
        // The step is 50 long, and 50/10 = 5 is cut to 2.5. The factor becomes 2.2 x 3.5 = 7.7,
        // which gives 231 and 308.
        QTest::newRow("a long step: the boost stops at 3.5")
            << 2.2 << true << "move" << 30.0 << 40.0 << "pad.move" << 231.0 << 308.0;
        QTest::newRow("speed 4") << 4.0 << true << "move" << 3.0 << 4.0 << "pad.move" << 18.0 << 24.0;
        QTest::newRow("raw move: no speed, no boost")
            << 4.0 << true << "moveRaw" << 30.0 << -40.0 << "pad.move" << 30.0 << -40.0;
        // Scrolling has a fixed factor of 2 at this speed of 2.2, with no boost for length;
        // reversed, the factor is -2.
        QTest::newRow("natural scroll doubles")
            << 2.2 << true << "scroll" << 1.0 << -2.0 << "pad.scroll" << 2.0 << -4.0;
        QTest::newRow("reversed scroll") << 2.2 << false << "scroll" << 1.0 << -2.0 << "pad.scroll" << -2.0 << 4.0;
        QTest::newRow("raw scroll, natural")
            << 2.2 << true << "scrollRaw" << 1.0 << -2.0 << "pad.scroll" << 1.0 << -2.0;
        QTest::newRow("raw scroll, reversed")
            << 2.2 << false << "scrollRaw" << 1.0 << -2.0 << "pad.scroll" << 1.0 << -2.0;
    }

    void offsetsAsSent()
    {
        QFETCH(double, speed);
        QFETCH(bool, natural);
        QFETCH(QString, call);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(QString, method);
        QFETCH(double, sentX);
        QFETCH(double, sentY);
        sender->setSpeed(speed);
        sender->setNaturalScrolling(natural);
        if (call == "move")
            sender->move(dx, dy);
        else if (call == "moveRaw")
            sender->moveRaw(dx, dy);
        else if (call == "scroll")
            sender->scroll(dx, dy);
        else
            sender->scrollRaw(dx, dy);
        QVERIFY(settled());
        QCOMPARE(area->calls().size(), 1);
        const peer::Call &sent = area->calls().first();
        QCOMPARE(sent.method, method);
        // Compared with a tolerance because products such as 3 x 3.3 have no exact binary value.
        QVERIFY(std::abs(sent.params.value("dx").toDouble() - sentX) < 1e-9);
        QVERIFY(std::abs(sent.params.value("dy").toDouble() - sentY) < 1e-9);
    }

    // Sixty scaled and sixty raw steps made while the first request is out must arrive as one
    // second call. The test repeats the sender's arithmetic step by step and expects the very same
    // doubles.
    void movesDuringARequestGoOutAsOneExactSum()
    {
        sender->moveRaw(1, 0); // out at once; the rest waits for its answer
        double x = 0, y = 0;
        for (int i = 1; i <= 60; ++i) {
            const double dx = 0.1 * i, dy = -0.37 * (i % 7);
            // The sender's own formula, written out again. The longest step here is about 6.4, so
            // the boost stays below its limit of 2.5.
            const double factor = sender->speed() * (1 + std::min(std::sqrt(dx * dx + dy * dy) / 10, 2.5));
            sender->move(dx, dy);
            // Added in the same order as the sender receives the steps: floating-point sums depend
            // on order, and the check at the end allows no difference.
            x += dx * factor;
            y += dy * factor;
            sender->moveRaw(0.01, 0.03); // the raw step shares the pending sum
            x += 0.01;
            y += 0.03;
        }
        QVERIFY(settled());
        QCOMPARE(area->calls().size(), 2);
        const QJsonObject merged = area->calls().at(1).params;
        QCOMPARE(area->calls().at(1).method, "pad.move");
        // Exact on purpose. A sum that was rounded on the way, or built from several partial sums,
        // could differ in the last digits.
        QVERIFY(merged.value("dx").toDouble() == x);
        QVERIFY(merged.value("dy").toDouble() == y);
    }

    void discreteEventsKeepTheirPlaceAmongMotion_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<QString>>("sent");

        // Each script starts while a left click is out.
        QTest::newRow("move, click, move")
            << "move 2 0; click right; move 3 0"
            << QList<QString>{"pad.click left 1", "pad.move 2 0", "pad.click right 1", "pad.move 3 0"};
        // The scroll was made first, yet the move goes out first: between two discrete events the
        // two sums have a fixed order, not the order of input.
        QTest::newRow("a pending move goes before a pending scroll")
            << "scroll 0 5; move 4 0" << QList<QString>{"pad.click left 1", "pad.move 4 0", "pad.scroll 0 5"};
        QTest::newRow("a click flushes both offsets, move first")
            << "scroll 0 5; move 4 0; click right"
            << QList<QString>{"pad.click left 1", "pad.move 4 0", "pad.scroll 0 5", "pad.click right 1"};
        // These steps go through move(), so both are scaled by 2.2 x 1.5 = 3.3. 16.5 and -16.5
        // cancel out, and a sum of zero is not sent.
        QTest::newRow("+5 then -5 sends nothing") << "step 5 0; step -5 0" << QList<QString>{"pad.click left 1"};
        // Both moves fall between press and release and merge to 3 3. Neither may slip past a
        // button event, or the drag would cover the wrong distance.
        QTest::newRow("a drag") << "hold down; move 1 1; move 2 2; hold up"
                                << QList<QString>{"pad.click left 1", "pad.button down", "pad.move 3 3",
                                                  "pad.button up"};
        QTest::newRow("keys") << "key w down; move 1 0; key w up"
                              << QList<QString>{"pad.click left 1", "pad.key w down", "pad.move 1 0", "pad.key w up"};
        QTest::newRow("a step that is not a number is left out")
            << "move nan 1; move 2 0" << QList<QString>{"pad.click left 1", "pad.move 2 0"};
        // The second step would take the sum to 2e308, beyond the range of a double, and is
        // dropped whole. The third then brings 1e308 back to 0 and adds its y of 2.
        QTest::newRow("a step that would make the sum infinite is left out")
            << "move 1e308 0; move 1e308 0; move -1e308 2" << QList<QString>{"pad.click left 1", "pad.move 0 2"};
        QTest::newRow("so is a scroll step") << "scroll 0 -1e308; scroll 0 -1e308; scroll 3 1e308"
                                             << QList<QString>{"pad.click left 1", "pad.scroll 3 0"};
    }

    void discreteEventsKeepTheirPlaceAmongMotion()
    {
        QFETCH(QString, script);
        QFETCH(QList<QString>, sent);
        // Goes out at once and keeps the sender waiting for its answer, so the whole script below
        // piles up behind it.
        sender->click("left", 1);
        for (const QString &step : script.split("; ")) {
            const QStringList word = step.split(' ');
            if (word[0] == "move")
                sender->moveRaw(word[1].toDouble(), word[2].toDouble());
            else if (word[0] == "step")
                sender->move(word[1].toDouble(), word[2].toDouble());
            else if (word[0] == "scroll")
                sender->scrollRaw(word[1].toDouble(), word[2].toDouble());
            else if (word[0] == "click")
                sender->click(word[1], 1);
            else if (word[0] == "hold")
                sender->hold(word[1] == "down");
            else
                sender->key(word[1], word[2] == "down");
        }
        QVERIFY(settled());
        QCOMPARE(lines(), sent);
        QCOMPARE(sender->problem(), std::nullopt);
    }

    // Typing doesn't wait for the pad queue: the text goes out while the first click is still
    // unanswered, and so arrives ahead of the right click that was queued before it.
    void typingOvertakesTheQueue()
    {
        computer->fault("pad.click", peer::Fault::delay(1500)); // the first click's answer is slow
        sender->click("left", 1);
        sender->click("right", 1);
        QElapsedTimer typing;
        typing.start();
        testsupport::await(sender->type("hi"));
        QVERIFY2(typing.elapsed() < 1000, "typing waited for the click"); // it took one 100 ms answer
        // Still busy shows that the first click is unanswered, so the typing really did pass it.
        QVERIFY(sender->isBusy());
        QVERIFY(settled());
        QCOMPARE(lines(), (QList<QString>{"pad.click left 1", "screen.do type hi", "pad.click right 1"}));
    }

    void aFailureClearsTheBacklogButKeepsItsReleases_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QList<QString>>("after");

        QTest::newRow("sent when the screen goes away") << "leave" << QList<QString>{"pad.button up"};
        QTest::newRow("sent first with the next input") << "move" << QList<QString>{"pad.button up", "pad.move 2 2"};
    }

    // A refusal drops what is queued behind it, since that input was meant for a state the
    // computer isn't in. A release is the exception: without it the button pressed earlier would
    // stay down.
    void aFailureClearsTheBacklogButKeepsItsReleases()
    {
        QFETCH(QString, then);
        QFETCH(QList<QString>, after);
        area->answerNext("pad.move", refusal());
        // The press takes no prepared answer and goes through; the refusal waits for the first
        // "pad.move".
        sender->hold(true);
        sender->moveRaw(5, 5);
        QVERIFY(arrived(2)); // the move that fails is out
        sender->moveRaw(1, 1);
        sender->click("right", 1);
        sender->hold(false);
        // Of the three inputs queued during the failing move, the move and the right click are
        // gone and the release is kept. It can't go out by itself here, because nobody wakes the
        // sleeper.
        QVERIFY(settled());
        QCOMPARE(lines(), (QList<QString>{"pad.button down", "pad.move 5 5"}));
        QCOMPARE(sender->problem(), refusedText);

        area->clear();
        if (then == "leave")
            sender->sendKeptReleases();
        else
            sender->moveRaw(2, 2);
        QVERIFY(settled());
        QCOMPARE(lines(), after);
        QCOMPARE(sender->problem(), std::nullopt);
        sender->sendKeptReleases(); // sent once only
        QVERIFY(settled());
        QCOMPARE(lines(), after);
    }

    // Kept releases also go again by themselves after a wait, twice as long after each failed try,
    // and only a few times; input that went out and failed is never sent again.
    void keptReleasesGoAgainByThemselves()
    {
        using std::chrono::milliseconds;
        area->answerNext("pad.move", refusal());
        sender->hold(true);
        sender->moveRaw(5, 5);
        QVERIFY(arrived(2));
        sender->hold(false);
        QVERIFY(settled());
        QTRY_COMPARE(sleeper->waiting(), 1);
        QCOMPARE(sleeper->asked(), QList<milliseconds>{PadSender::keptRetry});

        // Each try that fails waits twice as long for the next.
        area->clear();
        QList<milliseconds> waits{PadSender::keptRetry};
        // Each turn is one failed try followed by a longer wait. Together with the first wait
        // above this makes keptRetries waits, and the try after the loop uses up the last of them.
        for (int i = 1; i < PadSender::keptRetries; ++i) {
            area->answerNext("pad.button", refusal());
            QVERIFY(sleeper->wake());
            QVERIFY(arrived(i));
            QTRY_COMPARE(sleeper->waiting(), 1);
            // The wait doubles with each failure: 2 x keptRetry after the first failed try, 4 x
            // after the second.
            waits << PadSender::keptRetry * (1 << i);
            QCOMPARE(sleeper->asked(), waits);
            QCOMPARE(sender->problem(), refusedText);
        }
        // The last try fails too: no more waits, the release waits for the next input.
        area->answerNext("pad.button", refusal());
        QVERIFY(sleeper->wake());
        QVERIFY(arrived(PadSender::keptRetries));
        QVERIFY(settled());
        // Gives a wait that should not exist the time to show up before its absence is checked.
        QTest::qWait(50);
        QCOMPARE(sleeper->waiting(), 0);
        QCOMPARE(sleeper->asked(), waits);
        QCOMPARE(lines(), QList<QString>(PadSender::keptRetries, "pad.button up"));

        area->clear();
        sender->moveRaw(2, 2);
        QVERIFY(settled());
        QCOMPARE(lines(), (QList<QString>{"pad.button up", "pad.move 2 2"}));
        QCOMPARE(sender->problem(), std::nullopt);

        // A try that goes through clears the problem and sends the release once.
        area->clear();
        // The press is refused and its release is queued behind it, so the release is kept even
        // though the press never took effect.
        area->answerNext("pad.key", refusal());
        sender->key("a", true);
        sender->key("a", false);
        QVERIFY(settled());
        QTRY_COMPARE(sleeper->waiting(), 1);
        QCOMPARE(sleeper->asked().last(), PadSender::keptRetry); // afresh after the success
        QVERIFY(sleeper->wake());
        // Two calls since the clear: the refused press and the release sent by the woken try.
        QVERIFY(arrived(2));
        QVERIFY(settled());
        QCOMPARE(lines(), (QList<QString>{"pad.key a down", "pad.key a up"}));
        QCOMPARE(sender->problem(), std::nullopt);
        QTest::qWait(50);
        QCOMPARE(sleeper->waiting(), 0);

        // Input taking them first ends the wait: they go once.
        area->clear();
        // The press goes through and the click fails, which leaves "hold up" kept and a wait
        // running. The right click then takes the release along ahead of itself, and the wait has
        // to be cancelled or the release would go out twice.
        area->answerNext("pad.click", refusal());
        sender->hold(true);
        sender->click("left", 1);
        sender->hold(false);
        QVERIFY(settled());
        QTRY_COMPARE(sleeper->waiting(), 1);
        sender->click("right", 1);
        QTRY_COMPARE(sleeper->cancelled(), 1);
        QCOMPARE(sleeper->waiting(), 0);
        QVERIFY(settled());
        QCOMPARE(lines(),
                 (QList<QString>{"pad.button down", "pad.click left 1", "pad.button up", "pad.click right 1"}));
    }

    // A failure that keeps no release waits for nothing: no input is sent again.
    void otherInputIsNeverSentAgain()
    {
        // "q" is down and its release was never asked for, so there is nothing to keep. The
        // refused click and the dropped move start no wait.
        area->answerNext("pad.click", refusal());
        sender->key("q", true);
        sender->click("left", 1);
        sender->moveRaw(3, 3);
        QVERIFY(settled());
        QTest::qWait(100);
        QCOMPARE(sleeper->asked(), QList<std::chrono::milliseconds>{});
        QCOMPARE(lines(), (QList<QString>{"pad.key q down", "pad.click left 1"}));
    }

    void aReleaseThatFailedIsKept()
    {
        // Prepared answers are used up in order: "w down" gets the success and "w up" the refusal.
        // So the failing request is itself a release, and it must be kept like one that was still
        // queued.
        area->answerNext("pad.key", note());
        area->answerNext("pad.key", refusal());
        sender->key("w", true);
        sender->key("w", false);
        QVERIFY(arrived(1));
        sender->key("e", true); // a press the failure drops stays dropped
        QVERIFY(settled());
        QCOMPARE(lines(), (QList<QString>{"pad.key w down", "pad.key w up"}));

        area->clear();
        sender->click("left", 1);
        QVERIFY(settled());
        QCOMPARE(lines(), (QList<QString>{"pad.key w up", "pad.click left 1"}));
    }

    // For pad input a "duplicate" refusal is treated as a failure too: the queued click and move
    // are dropped. Only the text differs, as problem() gives the sender's own wording instead of
    // the computer's.
    void alreadyDoneCountsAsAFailure()
    {
        area->answerNext("pad.click",
                         Outcome::refusal(QStringLiteral("That was already done."), QStringLiteral("duplicate")));
        sender->click("left", 1);
        sender->click("right", 1);
        sender->moveRaw(3, 0);
        QVERIFY(settled());
        QCOMPARE(lines(), (QList<QString>{"pad.click left 1"}));
        QCOMPARE(sender->problem(), QStringLiteral("That went through."));
    }

    // Success clears the problem only for some calls: a pad request or typed text does, a single
    // key does not. Typing nothing sends no call, which is why the list at the end has no line for
    // it.
    void whatClearsTheProblem()
    {
        area->answerNext("pad.click", refusal());
        sender->click("left", 1);
        QVERIFY(settled());
        QCOMPARE(sender->problem(), refusedText);

        testsupport::await(sender->typeKey("Return")); // a key that goes through leaves it
        QCOMPARE(sender->problem(), refusedText);
        testsupport::await(sender->type("")); // sends nothing, changes nothing
        QCOMPARE(sender->problem(), refusedText);
        sender->click("left", 1); // a pad request that goes through clears it
        QVERIFY(settled());
        QCOMPARE(sender->problem(), std::nullopt);

        area->answerNext("screen.do", Outcome::refusal(QStringLiteral("No keyboard.")));
        testsupport::await(sender->typeKey("BackSpace"));
        QCOMPARE(sender->problem(), QStringLiteral("No keyboard."));
        testsupport::await(sender->type("ok")); // typing that goes through clears it
        QCOMPARE(sender->problem(), std::nullopt);

        area->answerNext("screen.do", Outcome::refusal(QStringLiteral("No text field.")));
        testsupport::await(sender->type("lost"));
        QCOMPARE(sender->problem(), QStringLiteral("No text field."));
        QCOMPARE(lines(),
                 (QList<QString>{"pad.click left 1", "screen.do key Return", "pad.click left 1",
                                 "screen.do key BackSpace", "screen.do type ok", "screen.do type lost"}));
    }

    // The same "duplicate" answer that fails a pad click is taken as done for typed text, so no
    // problem is shown.
    void screenCallsAlreadyDoneAreNoProblem()
    {
        area->answerNext("screen.do",
                         Outcome::refusal(QStringLiteral("That was already done."), QStringLiteral("duplicate")));
        testsupport::await(sender->type("twice"));
        QCOMPARE(sender->problem(), std::nullopt);
    }

    void settingsAtStart_data()
    {
        QTest::addColumn<QVariant>("speed");
        QTest::addColumn<QVariant>("natural");
        QTest::addColumn<double>("expectedSpeed");
        QTest::addColumn<bool>("expectedNatural");

        QTest::newRow("nothing stored") << QVariant() << QVariant() << 2.2 << true;
        // A speed of 0 would stop the pointer, so the default 2.2 takes its place, while the
        // stored "false" is still honoured.
        QTest::newRow("stored 0") << QVariant("0") << QVariant("false") << 2.2 << false;
        QTest::newRow("stored text") << QVariant("3.5") << QVariant("true") << 3.5 << true;
        QTest::newRow("unreadable") << QVariant("fast") << QVariant("yes") << 2.2 << true;
        // "nan" can be parsed as a double, so a check for readable text alone would let it
        // through; the speed must still come out as 2.2.
        QTest::newRow("not a number") << QVariant("nan") << QVariant("1") << 2.2 << true;
    }

    void settingsAtStart()
    {
        QFETCH(QVariant, speed);
        QFETCH(QVariant, natural);
        QFETCH(double, expectedSpeed);
        QFETCH(bool, expectedNatural);
        {
            const auto defaults = platform::standardDefaults();
            // An invalid QVariant stands for a key that was never written, which is a different
            // case from a stored value that can't be read.
            if (speed.isValid())
                defaults->setValue(PadSender::speedKey, speed);
            if (natural.isValid())
                defaults->setValue(PadSender::naturalKey, natural);
        }
        // The sender from init() was made before these values were stored, so only a new one can
        // show what is read at the start.
        makeSender();
        QCOMPARE(sender->speed(), expectedSpeed);
        QCOMPARE(sender->naturalScrolling(), expectedNatural);
    }

    void settingsAreStoredOnEveryChange()
    {
        sender->setSpeed(4);
        sender->setNaturalScrolling(false);
        const auto defaults = platform::standardDefaults();
        // Writes pending changes to disk, as the file is read directly below. The values must be
        // there as a JSON number and boolean, whereas the rows of settingsAtStart store them as
        // text, so a sender has to read both forms.
        QVERIFY(defaults->sync());
        QFile file(defaults->fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(stored.value(PadSender::speedKey), QJsonValue(4));
        QCOMPARE(stored.value(PadSender::naturalKey), QJsonValue(false));
        // A new sender must come up with the stored values and not with the defaults 2.2 and true.
        makeSender();
        QCOMPARE(sender->speed(), 4.0);
        QCOMPARE(sender->naturalScrolling(), false);
    }
};

// Runs the tests with an event loop but without a GUI. The include below brings in the code moc
// generates for the Q_OBJECT class, which is needed because the class is declared in a .cpp file.
QTEST_GUILESS_MAIN(PadSenderTest)
#include "tst_pad_sender.moc"
