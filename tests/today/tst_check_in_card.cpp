/*
 * Checks the daily check-in card at two levels. The table tests call CheckInRules directly with
 * plain values; the later ones tap a CheckInCardModel and look at what it shows at once, what
 * reaches the test computer as checkin.set, and what the model holds after the reply. A last table
 * sends checkin.set past the card, to pin down what the test computer itself accepts. A fresh
 * client, pairing and model are made before every test function and table row, so no value carries
 * over from one to the next.
 */
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/RecordingHaptics.h"

#include "areas/TodayArea.h"
#include "today/TodayModel.h"

#include <QJsonArray>
#include <QtTest>

#include <limits>

using peer::Fault;
using peer::Outcome;

class CheckInCardTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    // The expected texts are in US form, such as "6,412" steps, so the default locale is fixed
    // before the first model is made.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // The rows agree on these rules: the dots are the larger of the target and the count plus one,
    // kept within 1 to 10; the filled ones are the count within 0 to 10; the number shows above
    // 10. A tap sends the tapped dot's place, or one less when that equals the count: with 3
    // glasses, dot 6 sends 6 and dot 3 sends 2.
    void counters_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<int>("dots");
        QTest::addColumn<int>("filled");
        QTest::addColumn<bool>("number");
        QTest::addColumn<int>("tapped"); // a dot tapped...
        QTest::addColumn<qint64>("after"); // ...and the count it sends
        const qint64 most = std::numeric_limits<qint64>::max();
        QTest::newRow("water 3 of 8, dot 3") << qint64(3) << qint64(8) << 8 << 3 << false << 3 << qint64(2);
        QTest::newRow("water 3 of 8, dot 6") << qint64(3) << qint64(8) << 8 << 3 << false << 6 << qint64(6);
        QTest::newRow("water 0 of 0") << qint64(0) << qint64(0) << 1 << 0 << false << 1 << qint64(1);
        // With the target met there is still one empty dot to tap, so a ninth glass can be logged.
        QTest::newRow("water 8 of 8") << qint64(8) << qint64(8) << 9 << 8 << false << 9 << qint64(9);
        QTest::newRow("water 10") << qint64(10) << qint64(8) << 10 << 10 << false << 10 << qint64(9);
        QTest::newRow("water 12") << qint64(12) << qint64(8) << 10 << 10 << true << 4 << qint64(4);
        // Dot 10 is the last one filled, yet it is not the count of 11, so the tap sets 10 instead
        // of taking one off.
        QTest::newRow("water 11: the number from here")
            << qint64(11) << qint64(8) << 10 << 10 << true << 10 << qint64(10);
        QTest::newRow("coffee 0") << qint64(0) << qint64(4) << 4 << 0 << false << 2 << qint64(2);
        QTest::newRow("coffee 4") << qint64(4) << qint64(4) << 5 << 4 << false << 4 << qint64(3);
        QTest::newRow("coffee 9") << qint64(9) << qint64(4) << 10 << 9 << false << 1 << qint64(1);
        QTest::newRow("a target beyond ten") << qint64(2) << qint64(40) << 10 << 2 << false << 2 << qint64(1);
        // A rule that added one to the count before capping it would overflow here.
        QTest::newRow("the largest count") << most << qint64(8) << 10 << 10 << true << 3 << qint64(3);
        QTest::newRow("a negative count") << qint64(-3) << qint64(0) << 1 << 0 << false << 1 << qint64(1);
    }

    void counters()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, target);
        QFETCH(int, dots);
        QFETCH(int, filled);
        QFETCH(bool, number);
        QFETCH(int, tapped);
        QFETCH(qint64, after);
        QCOMPARE(CheckInRules::dotCount(count, target), dots);
        QCOMPARE(CheckInRules::filledDots(count), filled);
        QCOMPARE(CheckInRules::showsNumber(count), number);
        QCOMPARE(CheckInRules::afterTap(tapped, count), after);
    }

    // A step is half an hour and its result is brought within 0 to 16. It does nothing when that
    // would not move the value the way asked: 20 down gives 19.5, cut to 16, but 20 up would also
    // end at 16, which is lower.
    void sleepSteps_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<bool>("up");
        QTest::addColumn<double>("after"); // -1: the step does nothing
        QTest::newRow("7.5 up") << 7.5 << true << 8.0;
        QTest::newRow("7.5 down") << 7.5 << false << 7.0;
        QTest::newRow("16 up does nothing") << 16.0 << true << -1.0;
        QTest::newRow("16 down") << 16.0 << false << 15.5;
        QTest::newRow("0 down does nothing") << 0.0 << false << -1.0;
        QTest::newRow("0 up") << 0.0 << true << 0.5;
        QTest::newRow("15.8 up stops at 16") << 15.8 << true << 16.0;
        QTest::newRow("0.2 down stops at 0") << 0.2 << false << 0.0;
        QTest::newRow("20 down comes within the range") << 20.0 << false << 16.0;
        QTest::newRow("20 up does nothing") << 20.0 << true << -1.0;
    }

    void sleepSteps()
    {
        QFETCH(double, hours);
        QFETCH(bool, up);
        QFETCH(double, after);
        const auto step = CheckInRules::stepSleep(hours, up);
        // 0 is a real result (0.2 down), so the mark for no step has to be negative and the test
        // is >= 0.
        QCOMPARE(step.has_value(), after >= 0);
        if (step)
            QCOMPARE(*step, after);
    }

    // Values 1 to 5 are choices; one outside them counts as nothing chosen. A tap on the third
    // sends 3, except when 3 is already chosen: then the empty optional stands for clearing it.
    void aValueChoosesOnlyWithinTheChoices_data()
    {
        QTest::addColumn<std::optional<qint64>>("value");
        QTest::addColumn<std::optional<int>>("chosen");
        QTest::addColumn<std::optional<qint64>>("tapOnThree"); // what a tap on the third sends
        const std::optional<qint64> none;
        QTest::newRow("none") << none << std::optional<int>() << std::optional<qint64>(3);
        QTest::newRow("3") << std::optional<qint64>(3) << std::optional<int>(3) << none;
        QTest::newRow("5") << std::optional<qint64>(5) << std::optional<int>(5) << std::optional<qint64>(3);
        QTest::newRow("0") << std::optional<qint64>(0) << std::optional<int>() << std::optional<qint64>(3);
        QTest::newRow("6") << std::optional<qint64>(6) << std::optional<int>() << std::optional<qint64>(3);
        QTest::newRow("-2") << std::optional<qint64>(-2) << std::optional<int>() << std::optional<qint64>(3);
        // 2^32 + 3, which a cut to 32 bits would read as 3.
        QTest::newRow("4294967299") << std::optional<qint64>(4294967299) << std::optional<int>()
                                    << std::optional<qint64>(3);
    }

    void aValueChoosesOnlyWithinTheChoices()
    {
        QFETCH(std::optional<qint64>, value);
        QFETCH(std::optional<int>, chosen);
        QFETCH(std::optional<qint64>, tapOnThree);
        QCOMPARE(CheckInRules::chosen(value), chosen);
        QCOMPARE(CheckInRules::choose(value, 3), tapOnThree);
    }

    void facesBarsAndTexts()
    {
        QCOMPARE(CheckInRules::choose(std::nullopt, 3), 3);
        QCOMPARE(CheckInRules::choose(3, 3), std::nullopt);
        QCOMPARE(CheckInRules::choose(4, 2), 2);
        QList<int> heights;
        QList<bool> filled;
        // Each bar is 5 taller than the one before, from 15 to 35, and a level of 3 fills bars 1
        // to 3. Without a level no bar is filled.
        for (int bar = 1; bar <= 5; ++bar) {
            heights << CheckInRules::barHeight(bar);
            filled << CheckInRules::barFilled(bar, 3);
            QVERIFY(!CheckInRules::barFilled(bar, std::nullopt));
        }
        QCOMPARE(heights, (QList<int>{15, 20, 25, 30, 35}));
        QCOMPARE(filled, (QList<bool>{true, true, true, false, false}));
        QCOMPARE(CheckInRules::sleepText(8), "8 h");
        QCOMPARE(CheckInRules::sleepText(7.5), "7.5 h");
        QCOMPARE(CheckInRules::stepsText(12345, QLocale(QStringLiteral("en_US"))), "12,345");
        QCOMPARE(CheckInRules::stepsText(12345, QLocale(QStringLiteral("de_DE"))), "12.345");
        QCOMPARE(CheckInRules::stepsText(0, QLocale(QStringLiteral("en_US"))), "0");
    }

    // Runs before each test function and each table row, the pure rule tests included. The client
    // has to be started and paired before the model is made, and card is fetched again because the
    // model is new.
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        model = std::make_unique<TodayModel>();
        card = model->checkIn();
    }

    // Takes init() down in reverse: the model goes first, while the client is still running. card
    // is left dangling or stale until the next init() sets it.
    void cleanup()
    {
        model.reset();
        stop();
    }

    // Taps on the same control follow each other without waiting for a reply, so each tap has to
    // build on the value the card shows, not on the one the computer last sent.
    void everyTapShowsAtOnceAndSendsOneValue()
    {
        RecordingHaptics haptics;
        testsupport::await(model->feed().refresh()); // mood 4, energy 3, water 3 of 8, coffee 2, sleep 7.5
        QCOMPARE(card->stepsText(), "6,412");
        // Replies are held back 300 ms, so the values compared right after each tap can come only
        // from the card itself.
        computer->fault("checkin.set", Fault::delay(300), -1);

        // Mood goes from 4 to 2, and the second tap on 2 clears it, which the card shows as 0.
        // Energy starts at 3, so its first tap already clears.
        card->tapMood(2);
        QCOMPARE(card->mood(), 2);
        card->tapMood(2);
        QCOMPARE(card->mood(), 0);
        card->tapEnergy(3);
        QCOMPARE(card->energy(), 0);
        card->tapEnergy(5);
        QVERIFY(card->barFilled(5, card->energy()));
        // Water goes from 3 to 6; the second tap on 6 takes one off and gives 5. A count is
        // lowered where a mood would be cleared.
        card->tapWater(6);
        QCOMPARE(card->water(), 6);
        card->tapWater(6);
        QCOMPARE(card->water(), 5);
        card->tapCoffee(2);
        QCOMPARE(card->coffee(), 1);
        card->stepSleep(true);
        QCOMPARE(card->sleepText(), "8 h");

        QTRY_COMPARE(callsOf("checkin.set"), 8);
        QList<QJsonObject> sent;
        for (const auto &call : computer->calls("checkin.set"))
            sent << call.params;
        // The order matters as well as the values. Each call carries one key, and clearing goes
        // out as an explicit null, not as a key left out.
        QCOMPARE(sent,
                 (QList<QJsonObject>{{{"mood", 2}},
                                     {{"mood", QJsonValue::Null}},
                                     {{"energy", QJsonValue::Null}},
                                     {{"energy", 5}},
                                     {{"water", 6}},
                                     {{"water", 5}},
                                     {{"coffee", 1}},
                                     {{"sleep", 8}}}));
        // Seven taps: two each on mood, energy and water, and one on coffee.
        QCOMPARE(haptics.played, QList<QString>(7, QStringLiteral("impact:light"))); // none for sleep
        // Longer than the 300 ms delay, so that the last reply is in before the kept values are
        // read.
        QTest::qWait(400);
        const CheckInDTO kept = model->today()->checkIn; // the computer's, as the replies had it
        QCOMPARE(kept.mood, std::nullopt);
        QCOMPARE(kept.energy, 5);
        QCOMPARE(kept.water, 5);
        QCOMPARE(kept.coffee, 1);
        QCOMPARE(kept.sleep, 8.0);
        QVERIFY(!model->feed().notice());
    }

    // The numbers lie just above 2^32, so a cut to 32 bits anywhere on the way would turn them
    // into small, believable values: 3 for mood and water, 2 for energy, 0 for coffee. JSON
    // numbers are doubles, which hold these exactly.
    void countsBeyond32BitsShowAndTapAsTheyAre()
    {
        auto &today = computer->area<peer::TodayArea>().today;
        // toObject() gives a copy, so the changed object has to be put back into today before the
        // refresh can see it.
        QJsonObject checkIn = today.value("checkIn").toObject();
        checkIn.insert("mood", 4294967299.0); // 2^32 + 3
        checkIn.insert("energy", 4294967298.0);
        checkIn.insert("water", 4294967299.0);
        checkIn.insert("coffee", 4294967296.0);
        today.insert("checkIn", checkIn);
        testsupport::await(model->feed().refresh());

        QCOMPARE(card->mood(), 0); // no face chosen: the value is none of them
        QCOMPARE(card->energy(), 0);
        QVERIFY(!card->barFilled(1, card->energy()));
        QCOMPARE(card->waterCount(), "4294967299");
        QCOMPARE(card->waterNumber(), "4294967299");
        QCOMPARE(card->waterFilled(), 10);
        QCOMPARE(card->coffeeFilled(), 10);
        QCOMPARE(card->coffeeDots(), 10);

        card->tapMood(3); // chooses the face, as it showed unchosen
        QCOMPARE(card->mood(), 3);
        // Were the count cut to 3, this tap would hit the last glass and send 2.
        card->tapWater(3);
        QCOMPARE(card->water(), qint64(3));
        QTRY_COMPARE(callsOf("checkin.set"), 2);
        QCOMPARE(computer->calls("checkin.set").at(0).params, (QJsonObject{{"mood", 3}}));
        QCOMPARE(computer->calls("checkin.set").at(1).params, (QJsonObject{{"water", 3}}));
    }

    // Goes through three states of sleep: at the upper bound, missing, and logged from the target.
    // Steps that must do nothing are checked at the end, by the one call that was sent.
    void sleepAtItsBoundsAndLoggingLastNight()
    {
        RecordingHaptics haptics;
        auto &today = computer->area<peer::TodayArea>().today;
        QJsonObject checkIn = today.value("checkIn").toObject();
        checkIn.insert("sleep", 16);
        today.insert("checkIn", checkIn);
        testsupport::await(model->feed().refresh());
        QVERIFY(!card->canSleepMore());
        QVERIFY(card->canSleepLess());
        card->stepSleep(true);

        // The local copy still holds the 16 hours, so it is edited and stored again; without a
        // sleep value the card hides the stepper.
        checkIn.remove("sleep");
        checkIn.insert("sleepTarget", 20.5); // the target goes out as it is, beyond the stepper's range
        today.insert("checkIn", checkIn);
        testsupport::await(model->feed().refresh());
        QVERIFY(!card->sleepShown());
        card->stepSleep(false); // no stepper without a value
        card->logLastNight();
        QCOMPARE(card->sleepText(), "20.5 h");
        QTRY_COMPARE(callsOf("checkin.set"), 1);
        // Had either ignored step sent something, it would stand first here in place of the logged
        // 20.5.
        QCOMPARE(computer->calls("checkin.set").first().params, (QJsonObject{{"sleep", 20.5}}));
        QVERIFY(haptics.played.isEmpty());
    }

    // The tapped 8 shows until the refusal arrives, then the card falls back to the 3 glasses of
    // the last refresh and the feed carries the computer's reason.
    void aRefusedValueComesBack()
    {
        RecordingHaptics haptics;
        testsupport::await(model->feed().refresh());
        computer->answer("checkin.set", Outcome::refusal(QStringLiteral("The check-in is closed.")));
        card->tapWater(8);
        QCOMPARE(card->water(), 8);
        // The refusal arrives through the event loop, so both the notice and the old value are
        // waited for.
        QTRY_COMPARE(model->feed().notice(), "The check-in is closed.");
        QTRY_COMPARE(card->water(), 3);
        // The light impact belongs to the tap, the warning to the refusal, in that order.
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "notice:warning"}));
    }

    // Refused are an empty object, two keys at once, an unknown key, a fractional count, text in
    // place of a number, and null for water. Null is taken for mood, which can be cleared.
    void theTestComputerTakesExactlyOneKnownKey_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<bool>("taken");
        QTest::newRow("nothing") << QJsonObject{} << false;
        QTest::newRow("two keys") << QJsonObject{{"water", 2}, {"coffee", 1}} << false;
        QTest::newRow("an unknown key") << QJsonObject{{"steps", 200}} << false;
        QTest::newRow("a fraction of a glass") << QJsonObject{{"water", 2.5}} << false;
        QTest::newRow("water cleared") << QJsonObject{{"water", QJsonValue::Null}} << false;
        QTest::newRow("mood as text") << QJsonObject{{"mood", "3"}} << false;
        QTest::newRow("mood cleared") << QJsonObject{{"mood", QJsonValue::Null}} << true;
        QTest::newRow("sleep 6.5") << QJsonObject{{"sleep", 6.5}} << true;
        QTest::newRow("coffee 3") << QJsonObject{{"coffee", 3}} << true;
    }

    void theTestComputerTakesExactlyOneKnownKey()
    {
        QFETCH(QJsonObject, params);
        QFETCH(bool, taken);
        // Calls the client directly, as the card sends one known key at a time and could not
        // produce the bad rows. waitSettled turns a thrown failure into a result to compare.
        const auto result = waitSettled(
            client->call<TodayDTO>("checkin.set", JSONValue::fromQJson(params).toObject(), 5));
        // Asking for "rejected" by name keeps a call that failed in another way, such as an
        // unreachable computer, from passing as a refusal.
        QCOMPARE(result.kind(), taken ? "value" : "rejected");
    }

private:
    // Made in init() and destroyed in cleanup(), so it does not outlive the client it was made
    // under.
    std::unique_ptr<TodayModel> model;
    CheckInCardModel *card = nullptr;
};

// No window is shown, so a core application is enough; it still gives the event loop that the
// waits and replies need.
QTEST_GUILESS_MAIN(CheckInCardTest)
#include "tst_check_in_card.moc"
