/*
 * Tests what the records for the day's overview and the health answer add to the common rules. The
 * edit rows each change one member of a full fixture and say whether the result must still read as
 * a record. The other tests compare values, identities and equality on records read from the same
 * fixtures, so a change to those files can call for new expected values here.
 */
#include "support/RecordChecks.h"
#include "wire/TodayRecords.h"

#include <QtTest>

using namespace testsupport;

// These records stand alone, while the entries of the lists have an identity. Should one of them
// gain an identity, the build stops here.
static_assert(!wire::HasIdentity<TodayDTO> && !wire::HasIdentity<CheckInDTO> && !wire::HasIdentity<FocusDTO>
              && !wire::HasIdentity<WeatherDTO> && !wire::HasIdentity<HealthAckDTO>);

class TodayRecordsTest : public RecordGroupTest
{
    Q_OBJECT

    // Words and values the screens do not know are still a good overview.
    void editRows() override
    {
        const auto today = readerOf<TodayDTO>();
        const QString full = "today.get-full.json";
        editRow("mood above 5", today, full, "checkIn.mood", "9", true);
        editRow("energy 0", today, full, "checkIn.energy", "0", true);
        editRow("focus status not known", today, full, "focus.status", "\"stopped\"", true);
        editRow("computer pc", today, full, "computer", "\"pc\"", true);
        editRow("unread 0", today, full, "unread", "0", true);
        // A count may be written with a decimal point as long as its value is whole: 2.0 reads,
        // but 2.5 is refused and not rounded.
        editRow("unread 2.0", today, full, "unread", "2.0", true);
        editRow("unread 2.5", today, full, "unread", "2.5", false);
        // A task needs its due member even when nothing is overdue, so leaving it out spoils the
        // whole overview.
        editRow("due missing where not overdue", today, full, "tasks[1].due", "", false);
        editRow("weather without fahrenheit", today, full, "weather.fahrenheit", "", false);
        editRow("health with a further member", readerOf<HealthAckDTO>(), "health.push-full.json", "days", "[1,2]",
                true);
    }

private slots:
    void wholeNumbersReadAsNumbersAndBack()
    {
        // The two kinds of number meet each other's spelling: sleep takes a 7 without a decimal
        // point, and steps takes 8000.0 as the integer 8000.
        QCOMPARE(editedRecord<TodayDTO>("today.get-full.json", "checkIn.sleep", "7")->checkIn.sleep, 7.0);
        QCOMPARE(editedRecord<TodayDTO>("today.get-full.json", "checkIn.steps", "8000.0")->checkIn.steps, 8000);
        const auto ack = fixtureRecord<HealthAckDTO>("health.push-full.json");
        QCOMPARE(ack.steps, 14);
        QCOMPARE(ack.sleep, 12);
    }

    void listEntriesAreIdentifiedByTheirId()
    {
        const auto today = fixtureRecord<TodayDTO>("today.get-full.json");
        QCOMPARE(today.tasks.at(1).identity(), "T-102");
        QCOMPARE(today.habits.at(0).identity(), "H-1");
        QCOMPARE(today.events.at(1).identity(), "E-2");
        QCOMPARE(today.reminders.at(0).identity(), "R-1");
    }

    void fieldsThePhoneDoesNotReadStillTakePartInEquality()
    {
        const auto a = fixtureRecord<TodayDTO>("today.get-full.json");
        // Each change starts from a fresh copy of a, so every comparison differs in one place only
        // and a failure points to that field.
        TodayDTO b = a;
        b.focus.focusMinutes += 5;
        QVERIFY(!(a == b));
        b = a;
        b.events[0].calendar = "Home";
        QVERIFY(!(a == b));
        b = a;
        // First only the low inside the weather is missing, then the weather as a whole. Equality
        // must notice both.
        b.weather->low.reset();
        QVERIFY(!(a == b));
        b = a;
        b.weather.reset();
        QVERIFY(!(a == b));
    }
};

QTEST_GUILESS_MAIN(TodayRecordsTest)
#include "tst_today_records.moc"
