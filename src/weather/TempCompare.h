#pragma once

#include "wire/WeatherRecords.h"

#include <QString>

// The advice card's question: dress differently from yesterday (or, for tomorrow, from today)?
namespace TempCompare {

enum class Way { Warmer, Colder, Same };

// The way's headline start followed directly by `than` ("Warmer than yesterday").
QString headline(Way way, const QString &than);
// Warmer from `threshold` up, colder from `-threshold` down, both bounds inclusive; otherwise,
// and for a difference that is not a number, the same.
Way wayOf(double difference, double threshold);
// "warmer", "colder" or "same": the card picks its colour by it.
QString name(Way way);
QString symbol(Way way);

// What the card compares, in the unit the computer sent.
struct Comparison
{
    double value = 0;
    double reference = 0;
};

// The compared high and what it is held against: today's high against yesterday's, or with
// `tomorrow` tomorrow's against today's; felt highs with `useFeels`. A missing high falls back
// to the current temperature (today) or to the value it is compared with.
Comparison compare(const ForecastDTO &forecast, bool tomorrow, bool useFeels);

// The card's texts for one state of its controls.
struct Advice
{
    Way way = Way::Same;
    QString headline;
    QString difference; // "+2° · 14° vs 12° feels like"
    QString sentence;   // "Take an umbrella, sunscreen." or the way's own
};

Advice advise(const ForecastDTO &forecast, bool tomorrow, double threshold, bool useFeels);

} // namespace TempCompare
