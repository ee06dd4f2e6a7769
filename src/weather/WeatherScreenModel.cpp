/*
 * Fetches the chosen place's forecast and gives the page its texts, lists and advice. Each load
 * runs as its own coroutine under the shared token m_loads, and its outcome ends in show(), which
 * replaces m_forecast, refills the row lists and then signals the change. The getters work from
 * m_forecast on each read, so it has to be in place before the signals go out. Changing the place
 * cancels the token and starts a new one, while m_running counts the overlapping loads for the
 * busy state. The advice also depends on two stored settings, read afresh each time.
 */
#include "weather/WeatherScreenModel.h"

#include "client/LinkClient.h"
#include "kit/Format.h"
#include "link/LinkFailure.h"
#include "platform/Defaults.h"
#include "platform/Haptics.h"
#include "weather/Wx.h"

#include <QLocale>
#include <QPointer>

#include <functional>
#include <limits>

namespace {

const QString placeKey = QStringLiteral("weather.place");
const QString thresholdKey = QStringLiteral("weather.threshold");
const QString feelsKey = QStringLiteral("weather.feels");

// The texts name the computer "Mac" whatever kind is paired.
const QString stillGathering = QStringLiteral("The Mac is still getting the weather. Try again in a moment.");
const QString unreachable = QStringLiteral("Couldn't reach the Mac.");

// Reads the place as a number and accepts it only within 0 and the largest int; a missing value,
// -1 or 3,000,000,000 gives the first place, 0. Whether the computer still has that many places is
// unknown until a forecast comes, and chosenPlace() allows for that.
int storedPlace()
{
    const std::optional<double> stored = platform::storedDouble(*platform::standardDefaults(), placeKey);
    const std::optional<qint64> index = stored ? Number::int64(*stored) : std::nullopt;
    return index && *index >= 0 && *index <= std::numeric_limits<int>::max() ? int(*index) : 0;
}

// Each text is made when a cell asks for it: a long list costs its cells on screen. Two rows made
// from the same hour hold the same texts (KeyedRows::setSameRows), so only a changed hour's texts
// are compared.
QList<KeyedRole<WeatherText::HourRow>> hourRoles()
{
    using Hour = WeatherText::HourRow;
    return {
        KeyedRole<Hour>::of("label", [](const Hour &row) { return WeatherText::label(row); }),
        KeyedRole<Hour>::of("symbol", [](const Hour &row) { return Wx::symbol(row.hour.code, row.hour.isDay); }),
        KeyedRole<Hour>::of("temp", [](const Hour &row) { return Wx::t(row.hour.temp); }),
        KeyedRole<Hour>::of("rain", [](const Hour &row) { return WeatherText::rain(row); }),
    };
}

// The symbol is always the daytime one, as a row stands for a whole day. "from" and "to" are
// shares of the range of all the days, which the page turns into points with barOffset() and
// barWidth().
QList<KeyedRole<WeatherText::DayRow>> dayRoles()
{
    using Day = WeatherText::DayRow;
    return {
        KeyedRole<Day>::of("today", [](const Day &row) { return row.today; }),
        KeyedRole<Day>::of("label", [](const Day &row) { return WeatherText::label(row); }),
        KeyedRole<Day>::of("symbol", [](const Day &row) { return Wx::symbol(row.day.code, true); }),
        KeyedRole<Day>::of("rain", [](const Day &row) { return WeatherText::rain(row); }),
        KeyedRole<Day>::of("low", [](const Day &row) { return Wx::t(row.day.low); }),
        KeyedRole<Day>::of("high", [](const Day &row) { return Wx::t(row.day.high); }),
        KeyedRole<Day>::of("from", [](const Day &row) { return row.from; }),
        KeyedRole<Day>::of("to", [](const Day &row) { return row.to; }),
    };
}

QList<KeyedRole<WeatherText::Tile>> tileRoles()
{
    using Tile = WeatherText::Tile;
    return {
        KeyedRole<Tile>::of("title", [](const Tile &tile) { return tile.title; }),
        KeyedRole<Tile>::of("symbol", [](const Tile &tile) { return tile.symbol; }),
        KeyedRole<Tile>::of("value", [](const Tile &tile) { return tile.value; }),
        KeyedRole<Tile>::of("note", [](const Tile &tile) { return tile.note; }),
    };
}

QList<KeyedRole<QString>> placeRoles()
{
    return {KeyedRole<QString>::of("name", [](const QString &place) { return place; })};
}

} // namespace

// The stored place is read here, before the first load asks for it. Rows are told apart by their
// key: the time for hours and days, the title for tiles, the name for places.
WeatherScreenModel::WeatherScreenModel(QObject *parent)
    : ScreenModel(parent)
    , m_call([](JSONObject params, double seconds, CancelToken cancel) {
        return LinkClient::shared().call<ForecastDTO>(QStringLiteral("weather.get"), std::move(params), seconds,
                                                      std::move(cancel));
    })
    , m_placeIndex(storedPlace())
    , m_hours(new KeyedRows<WeatherText::HourRow, double>([](const WeatherText::HourRow &row) { return row.hour.time; },
                                                          hourRoles(), this))
    , m_days(new KeyedRows<WeatherText::DayRow, double>([](const WeatherText::DayRow &row) { return row.day.time; },
                                                        dayRoles(), this))
    , m_tiles(new KeyedRows<WeatherText::Tile, QString>([](const WeatherText::Tile &tile) { return tile.title; },
                                                        tileRoles(), this))
    , m_places(new KeyedRows<QString, QString>([](const QString &place) { return place; }, placeRoles(), this))
{
    m_hours->setSameRows(std::equal_to<>());
    m_days->setSameRows(std::equal_to<>());
}

WeatherScreenModel::~WeatherScreenModel()
{
    // A load may still be waiting when the page goes; it is told to stop, and fetch() finds its
    // QPointer null instead of touching the dead model.
    m_loads.cancel();
}

void WeatherScreenModel::load()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. The token goes in as a copy, so the load keeps the one it began with after m_loads
    // is replaced.
    fetch(m_loads);
}

void WeatherScreenModel::choosePlace(int index)
{
    if (index == m_placeIndex)
        return;
    // Set before load(), because attempt() reads the index when it builds the request.
    m_placeIndex = index;
    platform::standardDefaults()->setValue(placeKey, index);
    emit placeIndexChanged();
    emit chosenPlaceChanged();
    // A forecast for the place left behind is never shown.
    m_loads.cancel();
    // The old token stays cancelled, so the next load needs a fresh one or it would be cancelled
    // from the start.
    m_loads = CancelToken();
    load();
}

QCoro::Task<void> WeatherScreenModel::fetch(CancelToken cancel)
{
    // The model can be destroyed during either wait below, so `self` is tested after each one
    // before a member is used.
    QPointer<WeatherScreenModel> self(this);
    setRunning(m_running + 1);
    CallOutcome<ForecastDTO> got = co_await attempt(timeout, cancel);
    if (self && got.alreadyDone) {
        // The computer is still gathering this forecast: one more try, for the place chosen now.
        got = co_await self->attempt(retryTimeout, cancel);
        // A failed second try shows this text whatever its own failure was, since the first answer
        // proved that the computer can be reached.
        if (!got.value)
            got.failure = stillGathering;
    }
    if (!self)
        co_return;
    // Runs for cancelled loads too, or the count would never return to 0 and the page would stay
    // busy.
    setRunning(m_running - 1);
    // A cancelled load changes neither the forecast nor the problem shown: another place's load
    // may already be under way.
    if (!got.cancelled)
        show(std::move(got));
}

QCoro::Task<CallOutcome<ForecastDTO>> WeatherScreenModel::attempt(double seconds, CancelToken cancel)
{
    // This is a plain function, not a coroutine, so the place is fixed at the moment of the call.
    // The second try therefore reads m_placeIndex anew.
    JSONObject params;
    params.emplace(QStringLiteral("place"), JSONValue(double(m_placeIndex)));
    return outcomeOf(m_call(std::move(params), seconds, std::move(cancel)), unreachable);
}

void WeatherScreenModel::show(CallOutcome<ForecastDTO> attempt)
{
    if (!attempt.value) {
        // A forecast on screen stays; the failure shows only while there is none.
        setProblem(attempt.failure.value_or(QString()));
        return;
    }
    emit recordCame();
    // Replaced before the rows and signals below, as the getters that answer those signals read
    // it.
    m_forecast = std::move(attempt.value);
    clearProblem();
    const QLocale locale;
    // The computer sends as many hours and days as it likes: a long list is listed and compared
    // with the one shown on the pool, and each cell's texts are made as it comes on screen.
    const ForecastDTO forecast = *m_forecast; // its lists shared, not copied
    // The work gets its own copies of the forecast and locale, so a later load can replace
    // m_forecast while the rows are still being made.
    m_hours->setRowsMade([forecast, locale] { return WeatherText::hourRows(forecast, locale); }, forecast.hours.size());
    m_days->setRowsMade([forecast, locale] { return WeatherText::dayRows(forecast, locale); }, forecast.days.size());
    m_tiles->setRows(WeatherText::tiles(*m_forecast, locale));
    // The computer may name any number of places: the sheet that lists them makes its rows lazily.
    m_places->setRowsMade(forecast.places);
    // Three signals, because the chosen place and the advice have their own: both also change
    // without a new forecast.
    emit forecastChanged();
    emit chosenPlaceChanged();
    emit adviceChanged();
}

void WeatherScreenModel::setRunning(int running)
{
    // Signals only when the count leaves or reaches 0: going from 1 to 2 loads is silent, from 1
    // to 0 is not.
    const bool was = loading();
    m_running = running;
    if (loading() != was)
        emit loadingChanged();
}

void WeatherScreenModel::swipe(double dx)
{
    // Both bounds are exclusive: -41 turns to Tomorrow, while exactly -40 or 40 does nothing. A
    // swipe towards the day already shown ends in setTomorrow() without effect.
    if (dx < -swipeDistance)
        setTomorrow(true);
    else if (dx > swipeDistance)
        setTomorrow(false);
}

double WeatherScreenModel::barOffset(double from, double width) const
{
    // Only the start matters here, so it serves as the end too: a share of 0.25 in a track of 200
    // gives 50.
    return WeatherText::bar(from, from, width).offset;
}

double WeatherScreenModel::barWidth(double from, double to, double width) const
{
    return WeatherText::bar(from, to, width).width;
}

QStringList WeatherScreenModel::places() const
{
    return m_forecast ? QStringList(m_forecast->places) : QStringList();
}

QStringList WeatherScreenModel::segmentPlaces() const
{
    return manyPlaces() ? QStringList() : places();
}

QString WeatherScreenModel::chosenPlace() const
{
    // Needs an index of 0 or more: without a forecast placeCount() is 0, so the test then fails
    // before m_forecast is read. A stored index past the end of a shortened list gives an empty
    // name.
    return m_placeIndex < placeCount() ? m_forecast->places.at(m_placeIndex) : QString();
}

QString WeatherScreenModel::place() const
{
    return m_forecast ? m_forecast->place : QString();
}

QString WeatherScreenModel::heroSymbol() const
{
    return m_forecast ? Wx::symbol(m_forecast->code, m_forecast->isDay) : QString();
}

QString WeatherScreenModel::temperature() const
{
    return m_forecast ? Wx::t(m_forecast->temp) : QString();
}

QString WeatherScreenModel::conditions() const
{
    if (!m_forecast)
        return {};
    return Wx::text(m_forecast->code) + QStringLiteral(" · feels like ") + Wx::t(m_forecast->feelsLike);
}

QString WeatherScreenModel::highLow() const
{
    return m_forecast ? WeatherText::highLow(*m_forecast) : QString();
}

QString WeatherScreenModel::summary() const
{
    return m_forecast ? m_forecast->summary : QString();
}

QColor WeatherScreenModel::heroTop() const
{
    return m_forecast ? Wx::colors(m_forecast->code, m_forecast->isDay).at(0) : QColor();
}

QColor WeatherScreenModel::heroBottom() const
{
    return m_forecast ? Wx::colors(m_forecast->code, m_forecast->isDay).at(1) : QColor();
}

QVariant WeatherScreenModel::rainSoon() const
{
    return m_forecast && m_forecast->rainSoon ? QVariant(*m_forecast->rainSoon) : QVariant();
}

void WeatherScreenModel::setTomorrow(bool on)
{
    // Returning early keeps a repeated choice from giving a haptic tick and making the card work
    // out its texts again.
    if (on == m_tomorrow)
        return;
    m_tomorrow = on;
    platform::Haptics::shared().selection();
    emit adviceChanged();
}

bool WeatherScreenModel::useFeels() const
{
    return platform::storedBool(*platform::standardDefaults(), feelsKey).value_or(false);
}

void WeatherScreenModel::setUseFeels(bool on)
{
    // Compared with the stored value, as no copy of the setting is kept in the model.
    if (on == useFeels())
        return;
    platform::standardDefaults()->setValue(feelsKey, on);
    emit adviceChanged();
}

double WeatherScreenModel::threshold()
{
    return platform::storedDouble(*platform::standardDefaults(), thresholdKey).value_or(defaultThreshold);
}

TempCompare::Advice WeatherScreenModel::advice() const
{
    // Without a forecast the advice has empty texts and the way Same, so waySymbol() still names
    // the equal sign.
    if (!m_forecast)
        return {};
    // way(), headline() and the other advice getters each come through here, so they agree as long
    // as the forecast, the day and the settings stay the same between reads.
    return TempCompare::advise(*m_forecast, m_tomorrow, threshold(), useFeels());
}
