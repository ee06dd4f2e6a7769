/*
 * Turns a forecast into the texts of the advice card, keeping no state between calls. advise()
 * takes one pair of highs from compare(), and the rest follows from it: the way from their
 * difference and the threshold, the headline from the way, the sentence from the compared value
 * and its day. The pair stays in the forecast's own unit, so the threshold counts degrees of that
 * unit too, while the clothing limits are Celsius.
 */
#include "weather/TempCompare.h"

#include "kit/Format.h"
#include "weather/Wx.h"

#include <QStringList>

namespace TempCompare {

namespace {

const ForecastDayDTO *dayAt(const ForecastDTO &forecast, qsizetype index)
{
    // The index must not be negative, as only the upper end is checked; advise() and compare()
    // pass 0 or 1.
    return index < forecast.days.size() ? &forecast.days.at(index) : nullptr;
}

std::optional<double> highOf(const ForecastDayDTO *day, bool useFeels)
{
    if (!day)
        return std::nullopt;
    // A missing felt high stays missing here instead of giving way to the plain high, so compare()
    // chooses the fallback.
    return useFeels ? day->feelsHigh : std::optional<double>(day->high);
}

QString differenceLine(const Comparison &compared, bool useFeels)
{
    const double difference = compared.value - compared.reference;
    // The plus depends on the rounded difference: 0.4 rounds to 0 and gets no sign, 1.8 rounds to
    // 2 and gets one.
    const std::optional<qint64> rounded = Number::rounded(difference);
    const QString sign = rounded && *rounded > 0 ? QStringLiteral("+") : QString();
    return sign + Number::whole(difference) + QStringLiteral("° · ") + Wx::t(compared.value) + QStringLiteral(" vs ")
        + Wx::t(compared.reference) + (useFeels ? QStringLiteral(" feels like") : QString());
}

// The clauses are judged in Celsius whatever unit the card shows.
QString sentence(const ForecastDTO &forecast, const ForecastDayDTO *day, double value, Way way)
{
    // 68 °F becomes (68 - 32) * 5 / 9 = 20 °C, which lies between the jumper and the heat limits
    // and adds no clause.
    const double celsius = forecast.fahrenheit ? (value - 32) * 5 / 9 : value;
    QStringList clauses;
    if (day && day->rainChance && *day->rainChance >= 50)
        clauses << QStringLiteral("take an umbrella");
    if (celsius < 14)
        clauses << QStringLiteral("wear a warm jacket");
    else if (celsius < 19)
        clauses << QStringLiteral("bring a jumper");
    else if (celsius >= 30)
        clauses << QStringLiteral("stay cool");
    if (day && day->uv && *day->uv >= 6)
        clauses << QStringLiteral("sunscreen");
    // The way has a say only when neither the weather nor the temperature gave a clause.
    if (clauses.isEmpty()) {
        switch (way) {
        case Way::Warmer:
            return QStringLiteral("Dress a bit lighter.");
        case Way::Colder:
            return QStringLiteral("Add a layer.");
        case Way::Same:
            break;
        }
        return QStringLiteral("Dress like yesterday.");
    }
    QString joined = clauses.join(QStringLiteral(", "));
    // There is at least one clause here, so a first letter exists to be raised.
    joined[0] = joined.at(0).toUpper();
    return joined + u'.';
}

} // namespace

QString headline(Way way, const QString &than)
{
    switch (way) {
    case Way::Warmer:
        return QStringLiteral("Warmer than ") + than;
    case Way::Colder:
        return QStringLiteral("Colder than ") + than;
    case Way::Same:
        break;
    }
    return QStringLiteral("About the same as ") + than;
}

Way wayOf(double difference, double threshold)
{
    if (threshold <= difference)
        return Way::Warmer;
    if (difference <= -threshold)
        return Way::Colder;
    return Way::Same;
}

QString name(Way way)
{
    switch (way) {
    case Way::Warmer:
        return QStringLiteral("warmer");
    case Way::Colder:
        return QStringLiteral("colder");
    case Way::Same:
        break;
    }
    return QStringLiteral("same");
}

QString symbol(Way way)
{
    switch (way) {
    case Way::Warmer:
        return QStringLiteral("arrow.up.circle.fill");
    case Way::Colder:
        return QStringLiteral("arrow.down.circle.fill");
    case Way::Same:
        break;
    }
    return QStringLiteral("equal.circle.fill");
}

Comparison compare(const ForecastDTO &forecast, bool tomorrow, bool useFeels)
{
    // With `useFeels` and no felt high, this is the current temperature even if the plain high is
    // known.
    const double today = highOf(dayAt(forecast, 0), useFeels).value_or(forecast.temp);
    // Without a second day both values are equal, so the difference is 0.
    if (tomorrow)
        return {highOf(dayAt(forecast, 1), useFeels).value_or(today), today};
    const std::optional<double> yesterday = useFeels ? forecast.yesterdayFeelsHigh : forecast.yesterdayHigh;
    return {today, yesterday.value_or(today)};
}

Advice advise(const ForecastDTO &forecast, bool tomorrow, double threshold, bool useFeels)
{
    const Comparison compared = compare(forecast, tomorrow, useFeels);
    Advice advice;
    advice.way = wayOf(compared.value - compared.reference, threshold);
    advice.headline = headline(advice.way, tomorrow ? QStringLiteral("today") : QStringLiteral("yesterday"));
    advice.difference = differenceLine(compared, useFeels);
    // The day must be the one whose high is compared, so that rain and UV belong to the same day
    // as the temperature; a missing day leaves just the temperature clauses.
    advice.sentence = sentence(forecast, dayAt(forecast, tomorrow ? 1 : 0), compared.value, advice.way);
    return advice;
}

} // namespace TempCompare
