// Day keys, merged sleep spans and hours by night, in two time zones.

#include "sensors/SleepMath.h"

#include <QtTest>

using SleepMath::Span;

namespace {

const QTimeZone sydney("Australia/Sydney");
const QTimeZone london("Europe/London");

// An instant at a wall-clock time of 2025 in `zone`.
QDateTime at(int month, int day, int hour, int minute, const QTimeZone &zone = london)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), zone);
}

Span span(const QDateTime &start, const QDateTime &end)
{
    return {start, end};
}

using Nights = QMap<QString, double>;

} // namespace

// QFETCH passes values through QVariant, so a column's type must be a known metatype. `Nights` is
// an alias because the comma in QMap<QString, double> would split the macro's argument in two.
Q_DECLARE_METATYPE(QList<Span>)
Q_DECLARE_METATYPE(Nights)

class SleepMathTest : public QObject
{
    Q_OBJECT

private slots:
    void dayKey_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QString>("key");
        // 22:30 on 9 March in London is 09:30 on 10 March in Sydney, so the zone passed in must
        // decide the day, not the one the instant carries.
        const QDateTime lateInLondon = at(3, 9, 22, 30);
        QTest::newRow("padded") << at(3, 9, 12, 0) << london << "2025-03-09";
        QTest::newRow("the same instant in London") << lateInLondon << london << "2025-03-09";
        QTest::newRow("the same instant in Sydney, a day on") << lateInLondon << sydney << "2025-03-10";
        // This is 13:00 on 30 December in UTC; a key taken from the UTC date would be a day early.
        QTest::newRow("midnight starts the day") << at(12, 31, 0, 0, sydney) << sydney << "2025-12-31";
        // The year is padded to four digits, which keeps text order the same as date order: an
        // unpadded 987 would sort after 2025 in a map of keys.
        QTest::newRow("a year of three digits")
            << QDateTime(QDate(987, 1, 2), QTime(12, 0), Qt::UTC) << QTimeZone::utc() << "0987-01-02";
    }

    void dayKey()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QTimeZone, zone);
        QFETCH(QString, key);
        QCOMPARE(LinkDay::key(instant, zone), key);
    }

    void merged_data()
    {
        QTest::addColumn<QList<Span>>("spans");
        QTest::addColumn<QList<Span>>("expected");
        QTest::newRow("nothing") << QList<Span>{} << QList<Span>{};
        QTest::newRow("empty and backwards spans vanish")
            << QList<Span>{span(at(3, 9, 1, 0), at(3, 9, 1, 0)), span(at(3, 9, 5, 0), at(3, 9, 4, 0))} << QList<Span>{};
        // The later start is given first, so joining can't rely on the order of the input: 23:00
        // to 03:00 and 01:00 to 07:00 become 23:00 to 07:00.
        QTest::newRow("overlapping, given out of order")
            << QList<Span>{span(at(3, 9, 1, 0), at(3, 9, 7, 0)), span(at(3, 8, 23, 0), at(3, 9, 3, 0))}
            << QList<Span>{span(at(3, 8, 23, 0), at(3, 9, 7, 0))};
        QTest::newRow("touching ones join")
            << QList<Span>{span(at(3, 8, 23, 0), at(3, 9, 2, 0)), span(at(3, 9, 2, 0), at(3, 9, 6, 30))}
            << QList<Span>{span(at(3, 8, 23, 0), at(3, 9, 6, 30))};
        // A joined span keeps the later of the two ends. Taking the end of the last one read would
        // cut 07:30 back to 07:00.
        QTest::newRow("one inside another adds nothing")
            << QList<Span>{span(at(3, 8, 23, 0), at(3, 9, 7, 30)), span(at(3, 8, 23, 30), at(3, 9, 7, 0))}
            << QList<Span>{span(at(3, 8, 23, 0), at(3, 9, 7, 30))};
        QTest::newRow("a gap keeps two") << QList<Span>{span(at(3, 9, 18, 10), at(3, 9, 18, 40)),
                                                        span(at(3, 8, 23, 0), at(3, 9, 7, 30))}
                                         << QList<Span>{span(at(3, 8, 23, 0), at(3, 9, 7, 30)),
                                                        span(at(3, 9, 18, 10), at(3, 9, 18, 40))};
    }

    void merged()
    {
        QFETCH(QList<Span>, spans);
        QFETCH(QList<Span>, expected);
        QCOMPARE(SleepMath::merged(spans), expected);
    }

    void hoursByNight_data()
    {
        QTest::addColumn<QList<Span>>("spans");
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<Nights>("expected");
        const QDateTime bed = at(3, 8, 23, 0);
        QTest::newRow("nothing") << QList<Span>{} << london << Nights{};
        QTest::newRow("a night is keyed by the morning it ends")
            << QList<Span>{span(bed, at(3, 9, 7, 30))} << london << Nights{{"2025-03-09", 8.5}};
        // 4 hours and 6 hours share the two from 01:00 to 03:00, so the night is 8 and not 10.
        QTest::newRow("overlaps count once")
            << QList<Span>{span(bed, at(3, 9, 3, 0)), span(at(3, 9, 1, 0), at(3, 9, 7, 0))} << london
            << Nights{{"2025-03-09", 8.0}};
        // The end decides the key: 07:30 stays on its own day, 18:40 counts for the day after.
        QTest::newRow("the 18:10 nap joins the next night")
            << QList<Span>{span(bed, at(3, 9, 7, 30)), span(at(3, 9, 18, 10), at(3, 9, 18, 40))} << london
            << Nights{{"2025-03-09", 8.5}, {"2025-03-10", 0.5}};
        QTest::newRow("a late nap and the night after it are summed")
            << QList<Span>{span(at(3, 9, 18, 10), at(3, 9, 18, 40)), span(at(3, 9, 23, 0), at(3, 10, 6, 0))} << london
            << Nights{{"2025-03-10", 7.5}};
        // 02:00 to 10:00 in London is 13:00 to 21:00 on the same date in Sydney. The evening end
        // there moves the sleep to the next key, so the zone changes the night but not the hours.
        const Span sleptInLondon = span(at(3, 9, 2, 0), at(3, 9, 10, 0));
        QTest::newRow("a sleep ending at 10:00 in London")
            << QList<Span>{sleptInLondon} << london << Nights{{"2025-03-09", 8.0}};
        QTest::newRow("the same sleep ends at 21:00 in Sydney")
            << QList<Span>{sleptInLondon} << sydney << Nights{{"2025-03-10", 8.0}};
        QTest::newRow("12 minutes are left out") << QList<Span>{span(bed, bed.addSecs(12 * 60))} << london << Nights{};
        // The lower limit lies between the 0.2 hours above and this 0.25, which is let in itself.
        // The half is then rounded up.
        QTest::newRow("0.25 hours are in, as 0.3")
            << QList<Span>{span(bed, bed.addSecs(15 * 60))} << london << Nights{{"2025-03-09", 0.3}};
        // 23:00 plus 20 hours is 19:00 on 9 March, an evening end, hence the key of the 10th.
        QTest::newRow("20 hours are in") << QList<Span>{span(bed, bed.addSecs(20 * 3600))} << london
                                         << Nights{{"2025-03-10", 20.0}};
        QTest::newRow("20.05 hours are left out")
            << QList<Span>{span(bed, bed.addSecs(20 * 3600 + 180))} << london << Nights{};
        QTest::newRow("7.25 hours round up to 7.3")
            << QList<Span>{span(bed, bed.addSecs(7 * 3600 + 15 * 60))} << london << Nights{{"2025-03-09", 7.3}};
        QTest::newRow("7.24 hours round down to 7.2")
            << QList<Span>{span(bed, bed.addSecs(7 * 3600 + 864))} << london << Nights{{"2025-03-09", 7.2}};
    }

    void hoursByNight()
    {
        QFETCH(QList<Span>, spans);
        QFETCH(QTimeZone, zone);
        QFETCH(Nights, expected);
        QCOMPARE(SleepMath::hoursByNight(spans, zone), expected);
    }
};

QTEST_GUILESS_MAIN(SleepMathTest)
#include "tst_sleep_math.moc"
