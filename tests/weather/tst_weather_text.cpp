// The weather page's pure parts: the weather codes, the temperature text, the advice card's
// comparison and sentence, the detail tiles, the hours and days and their range bars.

#include "weather/TempCompare.h"
#include "weather/WeatherText.h"
#include "weather/Wx.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// A forecast of the fewest fields, with `extra` (JSON text of an object) laid over it.
ForecastDTO forecastWith(const QByteArray &extra)
{
    // The base is Celsius, 20 degrees, clear, by day, with no hours and no days. Fields such as
    // yesterdayHigh, uv, wind and humidity are left out, so a row that doesn't name them tests
    // what happens when they are missing.
    QJsonObject object{{"place", "Here"},       {"places", QJsonArray()},
                       {"fahrenheit", false},   {"temp", 20},
                       {"feelsLike", 20},       {"code", 0},
                       {"isDay", true},         {"summary", ""},
                       {"hours", QJsonArray()}, {"days", QJsonArray()},
                       {"fetched", 0}};
    // Text that doesn't parse gives an empty object and so the plain base. A slip in a row's JSON
    // shows up only as unexpected texts, not as a parse error.
    const QJsonObject over = QJsonDocument::fromJson(extra).object();
    // insert() replaces the value of a key that is already there. A row's "days" or "hours"
    // therefore takes the place of the empty array as a whole, while keys new to the base are
    // added.
    for (auto it = over.begin(); it != over.end(); ++it)
        object.insert(it.key(), it.value());
    return wire::decodeValue<ForecastDTO>(object);
}

// NaN compares false with any number, so rows that use it show which branch is left when each
// comparison fails.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

// Most tests come in pairs: a slot ending in _data adds the rows, and Qt Test then runs the slot
// of the same name once for each row. Each QFETCH must name a column of that table with exactly
// its type, and values must be streamed in the order the columns were added. The tests share no
// fields; what they have in common is the default locale set in initTestCase().
class WeatherTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. A plain QLocale() below means this default, which fixes
    // the weekday names and the AM/PM clock whatever the machine is set to. The time zone isn't
    // set here, and the expected clock texts are those of UTC.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // The rows sit on the edges of each band of codes and just outside them: 51 and 57 are
    // drizzle, 50 and 58 fall back to the plain cloud. Day or night changes the symbol for the
    // clear and partly cloudy codes 0 to 2; code 3 has the same cloud in both.
    void symbols_data()
    {
        // The codes are written as qint64 here, in the row struct and in QFETCH alike. Qt Test
        // checks the type of a column when it is filled and when it is fetched, so changing one
        // place alone fails the test.
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("day");
        QTest::addColumn<QString>("symbol");
        const struct
        {
            qint64 code;
            bool day;
            const char *symbol;
        } rows[] = {
            {0, true, "sun.max.fill"},
            {0, false, "moon.stars.fill"},
            {1, true, "cloud.sun.fill"},
            {2, false, "cloud.moon.fill"},
            {3, true, "cloud.fill"},
            {3, false, "cloud.fill"},
            {45, true, "cloud.fog.fill"},
            {48, false, "cloud.fog.fill"},
            {50, true, "cloud.fill"},
            {51, true, "cloud.drizzle.fill"},
            {57, true, "cloud.drizzle.fill"},
            {58, true, "cloud.fill"},
            {61, true, "cloud.rain.fill"},
            {62, true, "cloud.rain.fill"},
            {67, false, "cloud.rain.fill"},
            {68, true, "cloud.fill"},
            {71, true, "cloud.snow.fill"},
            {77, true, "cloud.snow.fill"},
            {78, true, "cloud.fill"},
            {85, true, "cloud.snow.fill"},
            {86, false, "cloud.snow.fill"},
            {80, true, "cloud.heavyrain.fill"},
            {82, true, "cloud.heavyrain.fill"},
            {83, true, "cloud.fill"},
            {95, true, "cloud.bolt.rain.fill"},
            {99, false, "cloud.bolt.rain.fill"},
            {100, true, "cloud.fill"},
            {4, true, "cloud.fill"},
            {-1, false, "cloud.fill"},
        };
        // Codes 0 and 3 appear twice, so day or night is part of the row's name to keep the names
        // apart. Streaming the const char pointer stores a QString, which is the type of the
        // column.
        for (const auto &row : rows)
            QTest::addRow("%lld %s", row.code, row.day ? "day" : "night") << row.code << row.day << row.symbol;
    }

    void symbols()
    {
        QFETCH(qint64, code);
        QFETCH(bool, day);
        QFETCH(QString, symbol);
        QCOMPARE(Wx::symbol(code, day), symbol);
    }

    // The words are pickier than the symbols. Codes 62 and 64 lie between the listed rain codes
    // and read "Cloudy" here, although 62 still gets the rain symbol in symbols_data().
    void texts_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("text");
        const struct
        {
            qint64 code;
            const char *text;
        } rows[] = {
            {0, "Clear"},         {1, "Mostly clear"},  {2, "Partly cloudy"}, {3, "Overcast"},
            {45, "Fog"},          {48, "Fog"},          {47, "Cloudy"},       {51, "Drizzle"},
            {56, "Drizzle"},      {57, "Drizzle"},      {61, "Rain"},         {62, "Cloudy"},
            {63, "Rain"},         {64, "Cloudy"},       {65, "Heavy rain"},   {67, "Heavy rain"},
            {71, "Snow"},         {77, "Snow"},         {80, "Showers"},      {82, "Showers"},
            {85, "Snow showers"}, {86, "Snow showers"}, {95, "Thunderstorm"}, {96, "Thunderstorm"},
            {99, "Thunderstorm"}, {4, "Cloudy"},        {100, "Cloudy"},      {-1, "Cloudy"},
        };
        // Each code appears once in this table, so the code alone is name enough.
        for (const auto &row : rows)
            QTest::addRow("%lld", row.code) << row.code << row.text;
    }

    void texts()
    {
        QFETCH(qint64, code);
        QFETCH(QString, text);
        QCOMPARE(Wx::text(code), text);
    }

    // Night is decided before the code is looked at, which is why a clear, a stormy and an unknown
    // code share one pair of colours there. By day the code picks among four pairs.
    void colours_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("day");
        QTest::addColumn<QList<double>>("components"); // top then bottom, red green blue
        const QList<double> night{0.10, 0.15, 0.29, 0.22, 0.24, 0.47};
        const QList<double> clear{0.16, 0.47, 0.84, 0.36, 0.69, 0.94};
        const QList<double> grey{0.37, 0.43, 0.51, 0.56, 0.61, 0.68};
        const QList<double> storm{0.23, 0.21, 0.31, 0.37, 0.35, 0.47};
        const QList<double> other{0.25, 0.38, 0.54, 0.43, 0.55, 0.70};
        QTest::newRow("night clear") << qint64(0) << false << night;
        QTest::newRow("night storm") << qint64(95) << false << night;
        QTest::newRow("night unknown") << qint64(-5) << false << night;
        QTest::newRow("0") << qint64(0) << true << clear;
        QTest::newRow("1") << qint64(1) << true << clear;
        QTest::newRow("2") << qint64(2) << true << grey;
        QTest::newRow("3") << qint64(3) << true << grey;
        QTest::newRow("45") << qint64(45) << true << grey;
        QTest::newRow("48") << qint64(48) << true << grey;
        QTest::newRow("95") << qint64(95) << true << storm;
        QTest::newRow("99") << qint64(99) << true << storm;
        QTest::newRow("61") << qint64(61) << true << other;
        // 94 and 100 stand just outside the storm codes 95 to 99 and must get the general pair.
        QTest::newRow("94") << qint64(94) << true << other;
        QTest::newRow("100") << qint64(100) << true << other;
        // A negative code belongs with the unknown ones. A bare "at most 1" test for clear sky
        // would wrongly take it in.
        QTest::newRow("negative") << qint64(-1) << true << other;
    }

    void colours()
    {
        QFETCH(qint64, code);
        QFETCH(bool, day);
        QFETCH(QList<double>, components);
        const std::array<QColor, 2> pair = Wx::colors(code, day);
        // Both colours are flattened in the order of the components column, so that one index
        // serves both lists.
        const QList<double> got{pair[0].redF(), pair[0].greenF(), pair[0].blueF(),
                                pair[1].redF(), pair[1].greenF(), pair[1].blueF()};
        // One step of a component is 1/65535, about 0.000015. The tolerance of 0.0001 lets that
        // rounding pass and still tells apart components that differ by 0.01, the finest step in
        // the table.
        for (qsizetype i = 0; i < got.size(); ++i)
            // QColor keeps 16 bits a component.
            QVERIFY2(std::abs(got.at(i) - components.at(i)) < 1e-4, qPrintable(QString::number(i)));
        // The float literal is needed because QCOMPARE wants the same type on both sides and
        // alphaF() gives a float here.
        QCOMPARE(pair[0].alphaF(), 1.0f);
        QCOMPARE(pair[1].alphaF(), 1.0f);
    }

    // Halves round away from zero, so 21.5 gives 22 and -0.5 gives -1. A value that rounds to zero
    // loses its minus sign, thousands get no separator, and anything that isn't finite or doesn't
    // fit a 64-bit integer (1e19 is above 2^63, about 9.22e18) becomes a dash.
    void temperatures_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("21.5") << 21.5 << "22°";
        QTest::newRow("21.49") << 21.49 << "21°";
        QTest::newRow("-0.5") << -0.5 << "-1°";
        QTest::newRow("-0.4") << -0.4 << "0°";
        QTest::newRow("0") << 0.0 << "0°";
        QTest::newRow("-0") << -0.0 << "0°";
        QTest::newRow("-12.6") << -12.6 << "-13°";
        QTest::newRow("thousands") << 12345.0 << "12345°";
        QTest::newRow("notANumber") << notANumber << "–";
        QTest::newRow("infinite") << infinity << "–";
        QTest::newRow("beyond 64 bits") << 1e19 << "–";
    }

    void temperatures()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Wx::t(value), text);
    }

    // The threshold itself counts as a change in both directions. Warmer wins when both would
    // hold, as 0 of 0 shows, and NaN meets neither comparison and so ends as Same.
    void ways_data()
    {
        QTest::addColumn<double>("difference");
        QTest::addColumn<double>("threshold");
        // The enum travels as an int, which Qt Test can store, compare and print without further
        // help.
        QTest::addColumn<int>("way");
        QTest::newRow("2 of 2") << 2.0 << 2.0 << int(TempCompare::Way::Warmer);
        QTest::newRow("1.9 of 2") << 1.9 << 2.0 << int(TempCompare::Way::Same);
        QTest::newRow("-2 of 2") << -2.0 << 2.0 << int(TempCompare::Way::Colder);
        QTest::newRow("-1.9 of 2") << -1.9 << 2.0 << int(TempCompare::Way::Same);
        QTest::newRow("3 of 3") << 3.0 << 3.0 << int(TempCompare::Way::Warmer);
        QTest::newRow("2 of 3") << 2.0 << 3.0 << int(TempCompare::Way::Same);
        QTest::newRow("0 of 0") << 0.0 << 0.0 << int(TempCompare::Way::Warmer);
        QTest::newRow("not a number") << notANumber << 2.0 << int(TempCompare::Way::Same);
    }

    void ways()
    {
        QFETCH(double, difference);
        QFETCH(double, threshold);
        QFETCH(int, way);
        QCOMPARE(int(TempCompare::wayOf(difference, threshold)), way);
    }

    void headlines()
    {
        QCOMPARE(TempCompare::headline(TempCompare::Way::Warmer, "yesterday"), "Warmer than yesterday");
        QCOMPARE(TempCompare::headline(TempCompare::Way::Colder, "today"), "Colder than today");
        // Only this case joins the day with "as"; the other two use "than".
        QCOMPARE(TempCompare::headline(TempCompare::Way::Same, "yesterday"), "About the same as yesterday");
    }

    // The card's texts for a forecast and the state of its controls.
    void advice_data()
    {
        QTest::addColumn<QByteArray>("forecast");
        QTest::addColumn<bool>("tomorrow");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<bool>("useFeels");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("difference");
        QTest::addColumn<QString>("sentence");
        // The threshold comes last here so that it can default to 2, but it is the third column.
        // The stream below puts it back in its place.
        const auto row = [](const char *name, const char *forecast, bool tomorrow, bool useFeels, const char *headline,
                            const char *difference, const char *sentence, double threshold = 2) {
            // This order must follow the addColumn calls above, not the lambda's parameters. Two
            // neighbours of the same type, such as headline and difference, could be swapped
            // without Qt Test noticing a wrong type.
            QTest::newRow(name) << QByteArray(forecast) << tomorrow << threshold << useFeels << headline << difference
                                << sentence;
        };
        // With no yesterdayHigh, today's high is compared with itself: 20 against 20 gives no
        // difference.
        row("no yesterday", R"({"days":[{"time":0,"code":0,"low":10,"high":20}]})", false, false,
            "About the same as yesterday", "0° · 20° vs 20°", "Dress like yesterday.");
        row("warmer at exactly 2", R"({"yesterdayHigh":20,"days":[{"time":0,"code":0,"low":10,"high":22}]})", false,
            false, "Warmer than yesterday", "+2° · 22° vs 20°", "Dress a bit lighter.");
        // The way is chosen from the exact difference and only the text is rounded. 1.9 is below
        // the threshold of 2, so the headline says the same, while the line beneath shows +2.
        row("1.9 is the same, shown +2", R"({"yesterdayHigh":20,"days":[{"time":0,"code":0,"low":10,"high":21.9}]})",
            false, false, "About the same as yesterday", "+2° · 22° vs 20°", "Dress like yesterday.");
        row("colder at exactly -2", R"({"yesterdayHigh":21,"days":[{"time":0,"code":0,"low":10,"high":19}]})", false,
            false, "Colder than yesterday", "-2° · 19° vs 21°", "Add a layer.");
        // 20 - 20.4 is -0.4, which rounds to zero and is shown with neither a plus nor a minus.
        row("-0.4 has no sign", R"({"yesterdayHigh":20.4,"days":[{"time":0,"code":0,"low":10,"high":20}]})", false,
            false, "About the same as yesterday", "0° · 20° vs 20°", "Dress like yesterday.");
        // 2.5 would be warmer at the default threshold but stays below 3. The shown difference
        // rounds up to +3 all the same.
        row("a larger threshold", R"({"yesterdayHigh":20,"days":[{"time":0,"code":0,"low":10,"high":22.5}]})", false,
            false, "About the same as yesterday", "+3° · 23° vs 20°", "Dress like yesterday.", 3);
        // Without days the current temperature stands in for today's high: 10 - 12 = -2. The
        // jacket for a cold day takes the place of "Add a layer", which a colder day would
        // otherwise get.
        row("no days: the temperature now", R"({"temp":10,"yesterdayHigh":12})", false, false, "Colder than yesterday",
            "-2° · 10° vs 12°", "Wear a warm jacket.");
        // The plain highs, 19 against 30, would say colder. The felt ones, 21 against 18, say
        // warmer, so the row fails if the two kinds are mixed up.
        row("felt highs", R"({"yesterdayHigh":30,"yesterdayFeelsHigh":18,
              "days":[{"time":0,"code":0,"low":10,"high":19,"feelsHigh":21}]})",
            false, true, "Warmer than yesterday", "+3° · 21° vs 18° feels like", "Dress a bit lighter.");
        // The value used is temp 9, neither the felt 2 nor the day's high of 15: 9 - 7 = +2. The
        // sentence follows the same 9, since 15 would have asked for a jumper.
        row("felt high missing: the felt temperature is not used, temp is",
            R"({"temp":9,"feelsLike":2,"yesterdayFeelsHigh":7,"days":[{"time":0,"code":0,"low":5,"high":15}]})", false,
            true, "Warmer than yesterday", "+2° · 9° vs 7° feels like", "Wear a warm jacket.");
        // With no second day, today's 12 stands on both sides. Today's rain chance of 80 and UV of
        // 7 are not carried over to tomorrow, so the sentence has neither umbrella nor sunscreen.
        row("tomorrow with one day", R"({"days":[{"time":0,"code":0,"low":5,"high":12,"rainChance":80,"uv":7}]})", true,
            false, "About the same as today", "0° · 12° vs 12°", "Wear a warm jacket.");
        // The comparison is with today's 15 and not yesterday's 40: 12 - 15 = -3. Rain and UV come
        // from the second day, and both sit exactly on their limits of 50 and 6.
        row("tomorrow against today",
            R"({"yesterdayHigh":40,"days":[{"time":0,"code":0,"low":5,"high":15,"rainChance":90},
                {"time":1,"code":0,"low":5,"high":12,"rainChance":50,"uv":6}]})",
            true, false, "Colder than today", "-3° · 12° vs 15°", "Take an umbrella, wear a warm jacket, sunscreen.");
        // The difference of 0.5 rounds to +1 and 20.5 to 21, yet it is far below the threshold.
        // The sentence used when no clause applies is the same for both days.
        row("tomorrow the same still says yesterday",
            R"({"days":[{"time":0,"code":0,"low":5,"high":20},{"time":1,"code":0,"low":5,"high":20.5}]})", true, false,
            "About the same as today", "+1° · 21° vs 20°", "Dress like yesterday.");
        // Tomorrow's missing felt high is filled with today's 24, not with tomorrow's own high of
        // 9. The sentence goes by that 24 as well and so asks for no jacket.
        row("tomorrow's felt high missing",
            R"({"days":[{"time":0,"code":0,"low":5,"high":25,"feelsHigh":24},{"time":1,"code":0,"low":5,"high":9}]})",
            true, true, "About the same as today", "0° · 24° vs 24° feels like", "Dress like yesterday.");
        // The clauses keep a fixed order: umbrella, clothing, sunscreen. They are joined by
        // commas, and only the first letter of the sentence is a capital.
        row("every clause",
            R"({"yesterdayHigh":15,"days":[{"time":0,"code":0,"low":5,"high":15,"rainChance":60,"uv":6}]})", false,
            false, "About the same as yesterday", "0° · 15° vs 15°", "Take an umbrella, bring a jumper, sunscreen.");
        row("rain 50 counts", R"({"yesterdayHigh":20,"days":[{"time":0,"code":0,"low":5,"high":20,"rainChance":50}]})",
            false, false, "About the same as yesterday", "0° · 20° vs 20°", "Take an umbrella.");
        row("rain 49 does not",
            R"({"yesterdayHigh":20,"days":[{"time":0,"code":0,"low":5,"high":20,"rainChance":49}]})", false, false,
            "About the same as yesterday", "0° · 20° vs 20°", "Dress like yesterday.");
        row("uv 6 counts", R"({"yesterdayHigh":20,"days":[{"time":0,"code":0,"low":5,"high":20,"uv":6}]})", false,
            false, "About the same as yesterday", "0° · 20° vs 20°", "Sunscreen.");
        row("uv 5.9 does not", R"({"yesterdayHigh":20,"days":[{"time":0,"code":0,"low":5,"high":20,"uv":5.9}]})", false,
            false, "About the same as yesterday", "0° · 20° vs 20°", "Dress like yesterday.");
        // Below their limits, rain and sun add nothing, and 20 °C asks for no clothing of its own.
        // That leaves the way itself to be put into words, here "Add a layer."
        row("20 °C, light rain, low sun, colder", R"({"yesterdayHigh":23,
              "days":[{"time":0,"code":0,"low":5,"high":20,"rainChance":10,"uv":3}]})",
            false, false, "Colder than yesterday", "-3° · 20° vs 23°", "Add a layer.");
        // The limit of 14 is held against the exact value. 13.99 is shown as 14° but still gets
        // the jacket; the next row, at exactly 14, gets the jumper.
        row("13.99 °C is cold", R"({"yesterdayHigh":13.99,"days":[{"time":0,"code":0,"low":5,"high":13.99}]})", false,
            false, "About the same as yesterday", "0° · 14° vs 14°", "Wear a warm jacket.");
        row("14 °C is a jumper", R"({"yesterdayHigh":14,"days":[{"time":0,"code":0,"low":5,"high":14}]})", false, false,
            "About the same as yesterday", "0° · 14° vs 14°", "Bring a jumper.");
        // The jumper ends just below 19, and from there up to just below 30 the temperature adds
        // no clause.
        row("19 °C needs nothing", R"({"yesterdayHigh":19,"days":[{"time":0,"code":0,"low":5,"high":19}]})", false,
            false, "About the same as yesterday", "0° · 19° vs 19°", "Dress like yesterday.");
        // Shown as 30° but judged as 29.9, so it isn't hot yet. The next row, at exactly 30, is.
        row("29.9 °C needs nothing", R"({"yesterdayHigh":29.9,"days":[{"time":0,"code":0,"low":5,"high":29.9}]})",
            false, false, "About the same as yesterday", "0° · 30° vs 30°", "Dress like yesterday.");
        row("30 °C stays cool", R"({"yesterdayHigh":30,"days":[{"time":0,"code":0,"low":5,"high":30}]})", false, false,
            "About the same as yesterday", "0° · 30° vs 30°", "Stay cool.");
        // The clothing limits are in Celsius, so the high is converted first: (57 - 32) × 5 / 9 is
        // about 13.9, just under 14.
        row("57 °F is 13.9 °C",
            R"({"fahrenheit":true,"yesterdayHigh":57,"days":[{"time":0,"code":0,"low":40,"high":57}]})", false, false,
            "About the same as yesterday", "0° · 57° vs 57°", "Wear a warm jacket.");
        // (86 - 32) × 5 / 9 is exactly 30. "Stay cool" takes the place of the "Dress a bit
        // lighter" that a warmer day would otherwise get.
        row("86 °F is 30 °C",
            R"({"fahrenheit":true,"yesterdayHigh":82,"days":[{"time":0,"code":0,"low":60,"high":86}]})", false, false,
            "Warmer than yesterday", "+4° · 86° vs 82°", "Stay cool.");
        // Neither the difference nor the threshold is converted. 1.5 °F is held against 2 as it is
        // and shown as +2; in Celsius it would be about 0.8 and read +1.
        row("a Fahrenheit difference stays in Fahrenheit",
            R"({"fahrenheit":true,"yesterdayHigh":70,"days":[{"time":0,"code":0,"low":60,"high":71.5}]})", false, false,
            "About the same as yesterday", "+2° · 72° vs 70°", "Dress like yesterday.");
    }

    void advice()
    {
        QFETCH(QByteArray, forecast);
        QFETCH(bool, tomorrow);
        QFETCH(double, threshold);
        QFETCH(bool, useFeels);
        QFETCH(QString, headline);
        QFETCH(QString, difference);
        QFETCH(QString, sentence);
        // All three texts come from one call, so each row also checks that headline, difference
        // and sentence agree on which temperatures they use.
        const TempCompare::Advice advice = TempCompare::advise(forecastWith(forecast), tomorrow, threshold, useFeels);
        QCOMPARE(advice.headline, headline);
        QCOMPARE(advice.difference, difference);
        QCOMPARE(advice.sentence, sentence);
    }

    // Even a forecast with no details gives eight tiles in this order. The rows of tiles_data()
    // pick their tile by its position here, so moving a tile means renumbering them.
    void tileOrder()
    {
        QStringList titles;
        QStringList symbols;
        for (const WeatherText::Tile &tile : WeatherText::tiles(forecastWith("{}"), QLocale())) {
            titles << tile.title;
            symbols << tile.symbol;
        }
        QCOMPARE(titles,
                 (QStringList{"UV index", "Air quality", "Wind", "Humidity", "Rain today", "Visibility", "Sunrise",
                              "Sunset"}));
        QCOMPARE(symbols,
                 (QStringList{"sun.max", "aqi.medium", "wind", "humidity", "drop", "eye", "sunrise", "sunset"}));
    }

    void tiles_data()
    {
        QTest::addColumn<QByteArray>("forecast");
        // The tile's position in the order that tileOrder() checks: 0 is the UV index, 7 the
        // sunset.
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("note");
        const auto row = [](const char *name, const char *forecast, int tile, const char *value, const char *note) {
            QTest::newRow(name) << QByteArray(forecast) << tile << QString::fromUtf8(value) << QString::fromUtf8(note);
        };
        row("uv missing", "{}", 0, "–", "");
        // The word is chosen from the exact value and the number is rounded. 2.6 shows as 3 but is
        // still Low, while a true 3 is Moderate; 10.99 and 11 below differ in the same way.
        row("uv 2.6", R"({"uv":2.6})", 0, "3", "Low");
        row("uv 2.5 rounds away", R"({"uv":2.5})", 0, "3", "Low");
        row("uv 3", R"({"uv":3})", 0, "3", "Moderate");
        row("uv 6", R"({"uv":6})", 0, "6", "High");
        row("uv 8", R"({"uv":8})", 0, "8", "Very high");
        row("uv 10.99", R"({"uv":10.99})", 0, "11", "Very high");
        row("uv 11", R"({"uv":11})", 0, "11", "Extreme");
        // The number has no text once it no longer fits 64 bits, but it is still above 11, so the
        // word remains.
        row("uv beyond 64 bits", R"({"uv":1e300})", 0, "–", "Extreme");
        row("air missing", "{}", 1, "–", "");
        row("air", R"({"airQuality":42,"airText":"Fair"})", 1, "42", "Fair");
        row("air without words", R"({"airQuality":42})", 1, "42", "");
        row("wind missing", "{}", 2, "–", "");
        row("wind 12.5", R"({"wind":12.5,"gusts":20.4})", 2, "13 km/h", "Gusts 20");
        row("wind without gusts", R"({"wind":3.2})", 2, "3 km/h", "");
        // Gusts that are missing leave the note empty, as in the row above. Gusts that are there
        // but too large keep the word and show a dash.
        row("wind beyond 64 bits", R"({"wind":1e19,"gusts":1e19})", 2, "–", "Gusts –");
        row("humidity missing", "{}", 3, "–", "");
        // The dew point is rounded like the other temperatures, so -0.4 loses its minus sign.
        row("humidity", R"({"humidity":87,"dewPoint":-0.4})", 3, "87%", "Dew point 0°");
        row("rain with no days", "{}", 4, "–", "");
        // One decimal, with halves rounded away from zero: 0.25 is exact in binary and gives 0.3,
        // where rounding to even would give 0.2.
        row("rain today", R"({"days":[{"time":0,"code":0,"low":1,"high":2,"rain":0.25,"rainChance":35}]})", 4, "0.3 mm",
            "35% chance");
        // A measured zero is shown as an amount, unlike missing rain, which is a dash. Without a
        // rain chance the note stays empty.
        row("no rain today", R"({"days":[{"time":0,"code":0,"low":1,"high":2,"rain":0}]})", 4, "0.0 mm", "");
        row("rain of 12.36 mm", R"({"days":[{"time":0,"code":0,"low":1,"high":2,"rain":12.36}]})", 4, "12.4 mm", "");
        // -0.04 rounds to zero tenths and must not appear as "-0.0"; the row below keeps its minus
        // because tenths remain.
        row("a drizzle below a tenth", R"({"days":[{"time":0,"code":0,"low":1,"high":2,"rain":-0.04}]})", 4, "0.0 mm",
            "");
        row("rain below zero", R"({"days":[{"time":0,"code":0,"low":1,"high":2,"rain":-2.5}]})", 4, "-2.5 mm", "");
        // In tenths this is 9e18, still under 2^63 (about 9.22e18), so the digits are written out
        // in full.
        row("rain at the edge of 64 bits", R"({"days":[{"time":0,"code":0,"low":1,"high":2,"rain":9e17}]})", 4,
            "900000000000000000.0 mm", "");
        // Ten times 1e308 is more than a double can hold. The amount becomes a dash, while the
        // note, which depends on the chance alone, stays.
        row("rain beyond 64 bits", R"({"days":[{"time":0,"code":0,"low":1,"high":2,"rain":1e308,"rainChance":35}]})", 4,
            "–", "35% chance");
        // Only the first day counts. Neither the amount nor the chance is borrowed from the second
        // when the first has none.
        row("rain tomorrow is not today", R"({"days":[{"time":0,"code":0,"low":1,"high":2},
              {"time":1,"code":0,"low":1,"high":2,"rain":4,"rainChance":90}]})",
            4, "–", "");
        row("visibility missing", "{}", 5, "–", "");
        // Distances are cut off, not rounded: 999.9 stays 999 m instead of becoming 1000 m, 15500
        // m is 15 km, and 0.5 is 0 m. Kilometres start at exactly 1000.
        row("visibility 999.9", R"({"visibility":999.9})", 5, "999 m", "");
        row("visibility 1000", R"({"visibility":1000})", 5, "1 km", "");
        row("visibility 15500", R"({"visibility":15500})", 5, "15 km", "");
        row("visibility 0.5", R"({"visibility":0.5})", 5, "0 m", "");
        row("visibility beyond 64 bits", R"({"visibility":1e300})", 5, "–", "");
        row("sunrise missing", R"({"days":[{"time":0,"code":0,"low":1,"high":2}]})", 6, "–", "");
        // 1766074200 is 16:10 UTC, and the sunset in the same row, 1766101800, is 23:50 UTC. Both
        // rows carry both times, so a tile that read the wrong one would fail.
        row("sunrise", R"({"days":[{"time":0,"code":0,"low":1,"high":2,"sunrise":1766074200,"sunset":1766101800}]})", 6,
            "4:10 PM", "");
        row("sunset", R"({"days":[{"time":0,"code":0,"low":1,"high":2,"sunrise":1766074200,"sunset":1766101800}]})", 7,
            "11:50 PM", "");
        // 1e300 seconds lies beyond what a date and time can hold, so it is treated like a missing
        // time.
        row("sunset beyond a date", R"({"days":[{"time":0,"code":0,"low":1,"high":2,"sunset":1e300}]})", 7, "–", "");
        row("sunset with no days", "{}", 7, "–", "");
    }

    void tiles()
    {
        QFETCH(QByteArray, forecast);
        QFETCH(int, tile);
        QFETCH(QString, value);
        QFETCH(QString, note);
        const QList<WeatherText::Tile> tiles = WeatherText::tiles(forecastWith(forecast), QLocale());
        QCOMPARE(tiles.at(tile).value, value);
        QCOMPARE(tiles.at(tile).note, note);
    }

    void hours()
    {
        // The four hours cover a night and a day symbol, a half that rounds up (4.5), a value that
        // rounds to zero (-0.4), rain on both sides of the limit of 20, and an hour with no rain
        // chance.
        const QList<WeatherText::Hour> hours = WeatherText::hours(
            forecastWith(R"({"hours":[{"time":1766044800,"temp":4.5,"code":0,"isDay":false,"rainChance":80},
                {"time":1766048400,"temp":-0.4,"code":2,"isDay":true,"rainChance":19},
                {"time":1766052000,"temp":5,"code":61,"isDay":true,"rainChance":20},
                {"time":1766098800,"temp":5,"code":3,"isDay":true}]})"),
            QLocale());
        QCOMPARE(hours.size(), 4);
        QStringList labels, symbols, temps, rains;
        for (const WeatherText::Hour &hour : hours) {
            labels << hour.label;
            symbols << hour.symbol;
            temps << hour.temp;
            rains << hour.rain;
        }
        // ICU's English puts a narrow no-break space before the am/pm marker.
        QCOMPARE(labels, (QStringList{"Now", u"9\u202FAM"_qs, u"10\u202FAM"_qs, u"11\u202FPM"_qs}));
        // Codes 0 and 2 depend on isDay: the first hour is at night and gets the moon, the second
        // is by day and gets the sun.
        QCOMPARE(symbols, (QStringList{"moon.stars.fill", "cloud.sun.fill", "cloud.rain.fill", "cloud.fill"}));
        QCOMPARE(temps, (QStringList{"5°", "0°", "5°", "5°"}));
        // 19 and a missing chance both give a single space, not an empty text; 20 is the first
        // chance shown. The days use an empty text for the same cases.
        QCOMPARE(rains, (QStringList{"80%", " ", "20%", " "}));
        // Another locale writes its own hours.
        QCOMPARE(WeatherText::hours(forecastWith(R"({"hours":[{"time":0,"temp":1,"code":0,"isDay":true},
                     {"time":1766098800,"temp":1,"code":0,"isDay":true}]})"),
                                    QLocale(QStringLiteral("de_DE")))
                     .at(1)
                     .label,
                 "23 Uhr");
    }

    void days()
    {
        // 1766044800 is Thursday 18 December 2025, 8:00 UTC.
        const QList<WeatherText::Day> days =
            WeatherText::days(forecastWith(R"({"days":[{"time":1766044800,"code":61,"low":5,"high":12,"rainChance":19},
                {"time":1766131200,"code":0,"low":-1,"high":9,"rainChance":20},
                {"time":1766217600,"code":95,"low":3,"high":15}]})"),
                              QLocale());
        QStringList labels, symbols, rains, lows, highs;
        for (const WeatherText::Day &day : days) {
            labels << day.label;
            symbols << day.symbol;
            rains << day.rain;
            lows << day.low;
            highs << day.high;
        }
        // The first day is "Today" by its position, since these dates are fixed and the clock
        // moves on. The others are named by weekday, each 86400 seconds after the one before.
        QCOMPARE(labels, (QStringList{"Today", "Fri", "Sat"}));
        // A day has no isDay field and takes the daytime symbol, so code 0 is the sun.
        QCOMPARE(symbols, (QStringList{"cloud.rain.fill", "sun.max.fill", "cloud.bolt.rain.fill"}));
        // The limit is 20, as for the hours: 19 and a missing chance show nothing.
        QCOMPARE(rains, (QStringList{"", "20%", ""}));
        QCOMPARE(lows, (QStringList{"5°", "-1°", "3°"}));
        QCOMPARE(highs, (QStringList{"12°", "9°", "15°"}));
        QVERIFY(days.at(0).today);
        QVERIFY(!days.at(1).today);
        // Shares of the span from the lowest low (-1) to the highest high (15).
        QCOMPARE(days.at(0).from, 6.0 / 16);
        // Today's low of 5 and high of 12 lie 6 and 13 above the lowest low, out of a span of 15 -
        // (-1) = 16.
        QCOMPARE(days.at(0).to, 13.0 / 16);
        // QCOMPARE allows doubles a relative difference, which is nothing at zero. The day with
        // the lowest low must therefore start at exactly 0.
        QCOMPARE(days.at(1).from, 0.0);
        QCOMPARE(days.at(2).to, 1.0);
    }

    // The same low and high on every day: the span is 1 and every bar is 6 wide at the start.
    void flatDays()
    {
        // Here highest minus lowest is 0, and dividing by it would give NaN. With the span taken
        // as 1, both ends are (7 - 7) / 1 = 0, and bar() then widens the empty bar to 6.
        const QList<WeatherText::Day> days = WeatherText::days(
            forecastWith(R"({"days":[{"time":0,"code":0,"low":7,"high":7},{"time":86400,"code":0,"low":7,"high":7}]})"),
            QLocale());
        for (const WeatherText::Day &day : days) {
            const WeatherText::Bar bar = WeatherText::bar(day.from, day.to, 200);
            QCOMPARE(bar.offset, 0.0);
            QCOMPARE(bar.width, 6.0);
        }
    }

    // Highs and lows as far apart as numbers go: the span does not overflow, and every bar has
    // a finite offset and at least the least width.
    void daysAtTheEndsOfNumbers_data()
    {
        QTest::addColumn<QByteArray>("days");
        QTest::addColumn<QList<double>>("froms");
        QTest::addColumn<QList<double>>("tos");
        // 1e308 - (-1e308) is above the largest double, about 1.8e308, so a plain subtraction
        // would give infinity. The shares must still come out as 0, one half and 1.
        QTest::newRow("both ends") << QByteArray(R"([{"time":0,"code":0,"low":-1e308,"high":1e308},
            {"time":86400,"code":0,"low":0,"high":1e308}])")
                                   << QList<double>{0.0, 0.5} << QList<double>{1.0, 1.0};
        // Against a span this wide, 5 can't be told from the middle, so both ends of the second
        // day are 0.5.
        QTest::newRow("the largest number") << QByteArray(R"([{"time":0,"code":0,"low":-1.7976931348623157e308,
            "high":1.7976931348623157e308},{"time":86400,"code":0,"low":5,"high":5}])")
                                            << QList<double>{0.0, 0.5} << QList<double>{1.0, 0.5};
        // Equal ends count as a flat span however large the numbers are, so both shares are 0.
        QTest::newRow("one day, flat at the top") << QByteArray(R"([{"time":0,"code":0,"low":1e308,"high":1e308}])")
                                                  << QList<double>{0.0} << QList<double>{0.0};
    }

    void daysAtTheEndsOfNumbers()
    {
        QFETCH(QByteArray, days);
        QFETCH(QList<double>, froms);
        QFETCH(QList<double>, tos);
        const QList<WeatherText::Day> rows = WeatherText::days(forecastWith("{\"days\":" + days + "}"), QLocale());
        // Checked first because the loop uses the index of rows on froms and tos too.
        QCOMPARE(rows.size(), froms.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // An absolute tolerance is used because some expected shares are 0, where the relative
            // comparison of QCOMPARE would accept only an exact zero.
            QVERIFY2(std::abs(rows[i].from - froms[i]) < 1e-12, qPrintable(QString::number(rows[i].from)));
            QVERIFY2(std::abs(rows[i].to - tos[i]) < 1e-12, qPrintable(QString::number(rows[i].to)));
            const WeatherText::Bar bar = WeatherText::bar(rows[i].from, rows[i].to, 200);
            QVERIFY(std::isfinite(bar.offset));
            QVERIFY2(bar.width >= 6.0 && std::isfinite(bar.width), qPrintable(QString::number(bar.width)));
            // A bar that starts at the very end of the track is still 6 wide, so it may reach 6
            // past the 200.
            QVERIFY(bar.offset + bar.width <= 200 + 6);
        }
    }

    // The offset is from × width, and the bar is (to - from) × width but at least 6. The middle
    // row gives 0.25 × 200 = 50 and 0.5 × 200 = 100.
    void bars_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("barWidth");
        QTest::newRow("whole track") << 0.0 << 1.0 << 200.0 << 0.0 << 200.0;
        QTest::newRow("middle") << 0.25 << 0.75 << 200.0 << 50.0 << 100.0;
        // 0.01 × 200 is only 2, so the bar grows to 6. It grows to the right; the offset stays at
        // 100.
        QTest::newRow("narrow widens to 6") << 0.5 << 0.51 << 200.0 << 100.0 << 6.0;
        QTest::newRow("exactly 6") << 0.0 << 0.03 << 200.0 << 0.0 << 6.0;
        // Even with no width to fill, the bar keeps its least width.
        QTest::newRow("no track") << 0.3 << 0.9 << 0.0 << 0.0 << 6.0;
        // Only the width depends on the end, so it drops to the least width while the start keeps
        // its place at 0.2 × 200 = 40.
        QTest::newRow("an end that is not a number") << 0.2 << qQNaN() << 200.0 << 40.0 << 6.0;
        // A start that isn't a number counts as 0, which leaves a bar of 0.5 × 200 = 100 from the
        // left edge.
        QTest::newRow("a start that is not a number") << qQNaN() << 0.5 << 200.0 << 0.0 << 100.0;
        // An infinite end isn't cut back to the whole track but gives the least width, as NaN
        // does.
        QTest::newRow("an endless end") << 0.0 << qInf() << 200.0 << 0.0 << 6.0;
    }

    void bars()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, width);
        QFETCH(double, offset);
        QFETCH(double, barWidth);
        const WeatherText::Bar bar = WeatherText::bar(from, to, width);
        QCOMPARE(bar.offset, offset);
        // Differences such as 0.51 - 0.5 aren't exact in binary, hence the small tolerance.
        QVERIFY2(std::abs(bar.width - barWidth) < 1e-9, qPrintable(QString::number(bar.width)));
    }

    void highLow()
    {
        // With no days there is no line at all, not one made of dashes.
        QCOMPARE(WeatherText::highLow(forecastWith("{}")), "");
        // Only the first day is read; the second has both a lower low and a higher high to prove
        // it. 12.5 rounds to 13 and -0.4 to 0 without a minus.
        QCOMPARE(WeatherText::highLow(forecastWith(R"({"days":[{"time":0,"code":0,"low":-0.4,"high":12.5},
                     {"time":1,"code":0,"low":-9,"high":30}]})")),
                 "H 13°  L 0°");
    }
};

// Makes a main() with a QCoreApplication, so the tests run without a display; QColor is a plain
// value and needs no window system. The .moc file has to be included after the class because
// Q_OBJECT is used in a .cpp file and not in a header.
QTEST_GUILESS_MAIN(WeatherTextTest)
#include "tst_weather_text.moc"
