/*
 * Tests what the forecast records add to the common rules. Edit rows change one member of a full
 * fixture and say whether it must still read. The other test checks that hours and days hash in
 * agreement with their equality, which a QSet depends on to find them.
 */
#include "support/RecordChecks.h"
#include "wire/WeatherRecords.h"

#include <QSet>
#include <QtTest>

using namespace testsupport;

static_assert(Hashable<ForecastHourDTO> && Hashable<ForecastDayDTO> && !Hashable<ForecastDTO>);
static_assert(!wire::HasIdentity<ForecastDTO> && !wire::HasIdentity<ForecastHourDTO>
              && !wire::HasIdentity<ForecastDayDTO>);

class WeatherRecordsTest : public RecordGroupTest
{
    Q_OBJECT

    void editRows() override
    {
        const auto forecast = readerOf<ForecastDTO>();
        const QString full = "weather.get-full.json";
        editRow("humidity 71.0", forecast, full, "humidity", "71.0", true);
        editRow("humidity 71.5", forecast, full, "humidity", "71.5", false);
        // A rain chance may be absent, but one that is present must be whole: 12.5 is refused, not
        // treated as missing. Using the last hour shows that the list is checked to its end.
        editRow("rain chance 12.5 in the last hour", forecast, full, "hours[23].rainChance", "12.5", false);
        editRow("a weather code beyond the table", forecast, full, "code", "140", true);
        editRow("one place", forecast, full, "places", "[\"Home\"]", true);
        editRow("a day without sunrise", forecast, full, "days[2].sunrise", "", true);
        editRow("a day without high", forecast, full, "days[2].high", "", false);
        editRow("temperature as text", forecast, full, "days[0].low", "\"5\"", false);
    }

private slots:
    void hoursAndDaysHashLikeTheyCompare()
    {
        const auto forecast = fixtureRecord<ForecastDTO>("weather.get-full.json");
        const ForecastDayDTO day = forecast.days.at(1);
        // Encoding and reading back gives an equal day that was built separately, so its hash must
        // come from the values. It is compared with the default seed and with 7.
        const ForecastDayDTO same = wire::decodeResult<ForecastDayDTO>(JSONValue::read(wire::encode(day)));
        QVERIFY(day == same);
        QCOMPARE(qHash(day), qHash(same));
        QCOMPARE(qHash(day, 7), qHash(same, 7));

        ForecastHourDTO hour = forecast.hours.at(1);
        ForecastHourDTO without = hour;
        // The fixture's second hour must have a rain chance, or this reset would change nothing.
        without.rainChance.reset();
        QVERIFY(!(hour == without));
        ForecastHourDTO zero = hour;
        zero.temp = 0.0;
        ForecastHourDTO negativeZero = hour;
        // 0.0 and -0.0 compare equal although their bits differ, so hashing the raw bits would
        // break the rule that equal hours have equal hashes.
        negativeZero.temp = -0.0;
        QVERIFY(zero == negativeZero);
        QCOMPARE(qHash(zero), qHash(negativeZero));

        const QSet<ForecastHourDTO> hours(forecast.hours.begin(), forecast.hours.end());
        // A set drops duplicates, so the sizes match only while all hours in the fixture differ.
        QCOMPARE(hours.size(), forecast.hours.size());
        QVERIFY(
            hours.contains(wire::decodeResult<ForecastHourDTO>(JSONValue::read(wire::encode(forecast.hours.at(5))))));
    }
};

QTEST_GUILESS_MAIN(WeatherRecordsTest)
#include "tst_weather_records.moc"
