// The parcel looks: expected days and event times read from the carriers' texts at a fixed
// moment, zone and calendar, the delivery line, status symbols and carrier keys.

#include "parcels/ParcelLook.h"

#include <QtTest>

namespace {

// A compile-time constant, so it is ready when partNow is built during static initialisation,
// before main runs.
constexpr char zone[] = "Australia/Sydney";

// The look at `now`, local time in Sydney, in the Gregorian calendar.
ParcelLook lookAt(const QDateTime &now)
{
    // The lambda holds its own copy of the moment, so the look stays valid after the argument is
    // gone, and each reading of the clock gives the same time.
    return ParcelLook({[now] { return now; }, zone, "gregorian"});
}

QDateTime sydney(int year, int month, int day, int hour)
{
    // The zone matters to the day: 10:00 in Sydney on 20 December is 23:00 UTC on the 19th, so
    // counting days in UTC would move "Today" and "Tomorrow" by one.
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone(zone));
}

// Wednesday 20 December 2028, 10:00.
const QDateTime partNow = sydney(2028, 12, 20, 10);

// Sets only the status, the expected day and the status title. The default title is the text that
// deliveryLine() rows show when neither the status nor an expected day decides the line.
ParcelDTO parcelWith(const QString &status, std::optional<QString> expected, const QString &statusTitle = "In transit")
{
    ParcelDTO parcel;
    parcel.status = status;
    parcel.expected = std::move(expected);
    parcel.statusTitle = statusTitle;
    return parcel;
}

} // namespace

class ParcelLookTest : public QObject
{
    Q_OBJECT

private slots:
    void friendlyDay_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("comma dropped, two days on") << partNow << "Friday, 22 December"
                                                    << "Friday";
        QTest::newRow("tomorrow") << partNow << "Thursday 21 December"
                                  << "Tomorrow";
        QTest::newRow("today, short") << partNow << "20 Dec"
                                      << "Today";
        // A day without a year is first read in the current one. 5 January 2028 lies 350 days
        // back, past the limit of 60, so it becomes 5 January 2029, 16 days ahead and shown as a
        // date.
        QTest::newRow("past 60 days: next year") << partNow << "5 January"
                                                 << "5 Jan";
        // 35 days back is within the limit, so the day stays in the current year.
        QTest::newRow("within 60 days back") << partNow << "15 November"
                                             << "15 Nov";
        // Read month first, this would be 2 January.
        QTest::newRow("day first, year given") << partNow << "1/2/2029"
                                               << "1 Feb";
        QTest::newRow("six days on: a weekday") << partNow << "Tue 26 Dec"
                                                << "Tuesday";
        // 27 December is a Wednesday like the current day, so a bare weekday would be ambiguous;
        // names stop at six days ahead.
        QTest::newRow("seven days on: a date") << partNow << "Wed 27 Dec"
                                               << "27 Dec";
        QTest::newRow("month first") << partNow << "December 23"
                                     << "Saturday";
        QTest::newRow("weekday, month first") << partNow << "Saturday December 23"
                                              << "Saturday";
        QTest::newRow("year given") << partNow << "Friday 22 December 2028"
                                    << "Friday";
        // 22 December 2028 is a Friday. The weekday shown is worked out from the date, and the one
        // in the text is ignored.
        QTest::newRow("a wrong weekday never fails") << partNow << "Monday 22 December"
                                                     << "Friday";
        QTest::newRow("blanks and tabs around") << partNow << " \t22 Dec\t "
                                                << "Friday";
        QTest::newRow("29 February read in a leap year") << sydney(2028, 2, 10, 10) << "29 February"
                                                         << "29 Feb";
        // 2027 has no 29 February, yet the text is still shortened as a day. Rolling over to 1
        // March, two days ahead, would show "Monday" instead.
        QTest::newRow("29 February kept without one") << sydney(2027, 2, 27, 10) << "29 February"
                                                      << "29 Feb";
        QTest::newRow("unreadable") << partNow << "soon"
                                    << "soon";
        QTest::newRow("empty") << partNow << ""
                               << "";
        QTest::newRow("text after the day") << partNow << "22 Dec please"
                                            << "22 Dec please";
        // Unlike 29 February, this day exists in no year, so the text comes back unchanged, not
        // even shortened to "31 Feb".
        QTest::newRow("no such day") << partNow << "31 February"
                                     << "31 February";
    }

    void friendlyDay()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(lookAt(now).friendlyDay(text), shown);
    }

    void when_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The dot becomes a colon and pm becomes 24-hour time: 3.45pm gives 15:45. Five days back
        // still shows the weekday.
        QTest::newRow("dots and pm cleaned") << partNow << "Fri 15 Dec 3.45pm"
                                             << "Friday 15:45";
        QTest::newRow("yesterday") << partNow << "Tue 19 Dec 9:05 am"
                                   << "Yesterday, 09:05";
        QTest::newRow("24-hour, today") << partNow << "Wed 20 Dec 08:10"
                                        << "Today, 08:10";
        // Nine days back is too far for a weekday, so the date is shown, and the year is left out
        // even though the text gives it.
        QTest::newRow("year given, a week back") << partNow << "Mon 11 Dec 2028 7:30 am"
                                                 << "11 Dec, 07:30";
        QTest::newRow("long names") << partNow << "Monday 18 December 11:20 PM"
                                    << "Monday 23:20";
        QTest::newRow("day first with year") << partNow << "1/12/2028 6:00 AM"
                                             << "1 Dec, 06:00";
        QTest::newRow("no weekday, with year") << partNow << "12 Dec 2028, 1:15 PM"
                                               << "12 Dec, 13:15";
        QTest::newRow("double blank once") << partNow << "Fri 15 Dec  3:45pm"
                                           << "Friday 15:45";
        // Read in 2028, 28 December would be 353 days ahead. Events lie in the past, so beyond 30
        // days ahead the year before is taken: 28 December 2027, 13 days back.
        QTest::newRow("later than 30 days: last year") << sydney(2028, 1, 10, 10) << "Thu 28 Dec 9:00 pm"
                                                       << "28 Dec, 21:00";
        QTest::newRow("a bare word") << partNow << "Pending"
                                     << "Pending";
        // The fallback is the text as received, not its cleaned form, which would read 3:45pm.
        QTest::newRow("no day: as it came") << partNow << "3.45pm"
                                            << "3.45pm";
        QTest::newRow("as it came, commas kept") << partNow << "Fri, 15 Dec, later"
                                                 << "Fri, 15 Dec, later";
    }

    void when()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(lookAt(now).when(text), shown);
    }

    void deliveryLine_data()
    {
        QTest::addColumn<QString>("status");
        // A QVariant column lets a row tell no expected day, an invalid variant, from an empty
        // one, a valid variant holding "".
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("line");
        QTest::newRow("delivered") << "delivered" << QVariant("Saturday 23 December") << "Delivered";
        // The status is looked at before the expected day: "ready" and "delivered" settle the line
        // even when a day is given.
        QTest::newRow("ready, whatever is expected")
            << "ready" << QVariant("Saturday 23 December") << "Ready to collect";
        QTest::newRow("out") << "out" << QVariant() << "Out for delivery";
        QTest::newRow("expected") << "transit" << QVariant("Saturday 23 December") << "Delivery by: Saturday";
        // A day that cannot be read is still shown, since friendlyDay() hands such text back as it
        // is.
        QTest::newRow("expected, unreadable") << "transit" << QVariant("Soon-ish") << "Delivery by: Soon-ish";
        // An empty day counts as none; otherwise the line would end after "Delivery by:".
        QTest::newRow("expected empty") << "transit" << QVariant("") << "In transit";
        QTest::newRow("no expected") << "transit" << QVariant() << "In transit";
        // The capital keeps this from matching "delivered", and with no expected day the line
        // falls back to the parcel's status title.
        QTest::newRow("codes are case-sensitive") << "Delivered" << QVariant() << "In transit";
    }

    void deliveryLine()
    {
        QFETCH(QString, status);
        QFETCH(QVariant, expected);
        QFETCH(QString, line);
        const std::optional<QString> day = expected.isValid() ? std::optional(expected.toString()) : std::nullopt;
        QCOMPARE(lookAt(partNow).deliveryLine(parcelWith(status, day)), line);
    }

    void symbol_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("ordered") << "ordered"
                                 << "tag.fill";
        QTest::newRow("transit") << "transit"
                                 << "box.truck.fill";
        QTest::newRow("out") << "out"
                             << "box.truck.fill";
        QTest::newRow("ready") << "ready"
                               << "building.2.fill";
        QTest::newRow("delivered") << "delivered"
                                   << "checkmark.seal.fill";
        QTest::newRow("problem") << "problem"
                                 << "exclamationmark.triangle.fill";
        // A status without a symbol of its own gets the plain box, so a new code from the computer
        // still shows something.
        QTest::newRow("unknown") << "returned"
                                 << "shippingbox.fill";
        QTest::newRow("capital") << "Delivered"
                                 << "shippingbox.fill";
    }

    void symbol()
    {
        QFETCH(QString, status);
        QFETCH(QString, symbol);
        QCOMPARE(ParcelLook::symbol(status), symbol);
    }

    // Goes from a carrier's name to its id, matching the name exactly. Whatever is no name in the
    // table, an id included, gives "other".
    void carrierID_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("a name") << "Australia Post"
                                << "auspost";
        QTest::newRow("the last real row") << "International post"
                                           << "intlpost";
        QTest::newRow("lower case") << "australia post"
                                    << "other";
        QTest::newRow("an id") << "auspost"
                               << "other";
        QTest::newRow("empty") << ""
                               << "other";
    }

    void carrierID()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QCOMPARE(ParcelLook::carrierID(name), id);
    }
};

// Runs without an application object; the clock, zone and calendar are all handed in through
// lookAt().
QTEST_APPLESS_MAIN(ParcelLookTest)
#include "tst_parcel_look.moc"
