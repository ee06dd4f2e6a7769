#include "WeatherArea.h"

#include "TestComputer.h"

#include <QJsonArray>

#include <cmath>

namespace peer {

namespace {

// Lisbon in August: 88 °F (31 °C, "stay cool") today, rain likely and a strong sun tomorrow.
QJsonObject lisbon(QJsonObject forecast)
{
    forecast.insert(QStringLiteral("place"), QStringLiteral("Lisbon"));
    forecast.insert(QStringLiteral("fahrenheit"), true);
    forecast.insert(QStringLiteral("temp"), 84.2);
    forecast.insert(QStringLiteral("feelsLike"), 86.9);
    forecast.insert(QStringLiteral("code"), 0);
    forecast.insert(QStringLiteral("summary"), QStringLiteral("Sunny and hot; storms tomorrow afternoon."));
    forecast.insert(QStringLiteral("uv"), 8.4);
    forecast.insert(QStringLiteral("visibility"), 15500);
    forecast.insert(QStringLiteral("humidity"), 48);
    forecast.insert(QStringLiteral("dewPoint"), 61.3);
    forecast.insert(QStringLiteral("yesterdayHigh"), 82.4);
    forecast.insert(QStringLiteral("yesterdayFeelsHigh"), 84.0);
    forecast.remove(QStringLiteral("rainSoon"));
    QJsonArray days = forecast.value(QStringLiteral("days")).toArray();
    for (qsizetype i = 0; i < days.size(); ++i) {
        QJsonObject day = days.at(i).toObject();
        day.insert(QStringLiteral("high"), 88.0 - double(i));
        day.insert(QStringLiteral("low"), 66.0);
        day.insert(QStringLiteral("feelsHigh"), 90.0 - double(i));
        day.insert(QStringLiteral("code"), i == 1 ? 95 : 0);
        day.insert(QStringLiteral("rainChance"), i == 1 ? 60 : 0);
        day.insert(QStringLiteral("uv"), 8.0);
        days.replace(i, day);
    }
    forecast.insert(QStringLiteral("days"), days);
    QJsonArray hours = forecast.value(QStringLiteral("hours")).toArray();
    for (qsizetype i = 0; i < hours.size(); ++i) {
        QJsonObject hour = hours.at(i).toObject();
        hour.insert(QStringLiteral("temp"), 84.0 + double(i % 12) / 3);
        hour.insert(QStringLiteral("code"), 0);
        hour.remove(QStringLiteral("rainChance"));
        hours.replace(i, hour);
    }
    forecast.insert(QStringLiteral("hours"), hours);
    return forecast;
}

// Home at night with only the fields every forecast has.
QJsonObject home()
{
    return QJsonObject{
        {"place", "Home"}, {"fahrenheit", false}, {"temp", -0.4},          {"feelsLike", -3.6},    {"code", 2},
        {"isDay", false},  {"summary", ""},       {"hours", QJsonArray()}, {"days", QJsonArray()}, {"fetched", 0}};
}

} // namespace

QList<QString> WeatherArea::places() const
{
    QList<QString> names;
    for (const QJsonObject &forecast : forecasts)
        names.append(forecast.value(QStringLiteral("place")).toString());
    return names;
}

void WeatherArea::install(TestComputer &computer)
{
    const QJsonObject manchester = computer.fixture(QStringLiteral("weather.get")).value_or(QJsonValue()).toObject();
    forecasts = {manchester, lisbon(manchester), home()};
    computer.handle(QStringLiteral("weather.get"), [this](const Call &call) {
        if (gathering > 0) {
            --gathering;
            return Outcome::refusal(QStringLiteral("Still getting that forecast."), QStringLiteral("duplicate"));
        }
        if (forecasts.isEmpty())
            return Outcome::refusal(QStringLiteral("No places are set up."));
        const double asked = call.params.value(QStringLiteral("place")).toDouble(-1);
        const bool known = asked >= 0 && asked < double(forecasts.size()) && std::trunc(asked) == asked;
        QJsonObject forecast = forecasts.at(known ? qsizetype(asked) : 0);
        forecast.insert(QStringLiteral("places"), QJsonArray::fromStringList(places()));
        return Outcome::success(forecast);
    });
}

} // namespace peer
