/*
 * Turns taps on the check-in card into edits of the feed's record. A tap reads the value shown,
 * works out the next one with the functions of CheckInRules, writes it into the record with
 * adjust(), then sends that one value as "checkin.set". The feed's valueChanged is passed on as
 * changed(), on which the view reads its properties again. Until the feed has a record, taps do
 * nothing.
 */
#include "today/CheckInCardModel.h"

#include "kit/Format.h"
#include "platform/Haptics.h"

#include <algorithm>

namespace CheckInRules {

int dotCount(qint64 count, qint64 target)
{
    // The spare dot lets a tap raise the count: a count of 3 with a target of 2 gives max(2, 4, 1)
    // = 4 dots. Comparing with maxDots before adding keeps a huge count from overflowing.
    const qint64 oneMore = count < maxDots ? count + 1 : maxDots;
    return int(std::min<qint64>(std::max({target, oneMore, qint64(1)}), maxDots));
}

int filledDots(qint64 count)
{
    return int(std::clamp<qint64>(count, 0, maxDots));
}

bool showsNumber(qint64 count)
{
    return count > maxDots;
}

qint64 afterTap(int dot, qint64 count)
{
    // Dots are numbered from 1: with a count of 3, dot 3 gives 2 and dot 5 gives 5. A count of 12
    // has no dot of its own, so dot 10 sets it to 10.
    return dot == count ? count - 1 : dot;
}

std::optional<int> chosen(const std::optional<qint64> &value)
{
    if (!value || *value < 1 || *value > 5)
        return std::nullopt;
    return int(*value);
}

std::optional<qint64> choose(const std::optional<qint64> &current, int value)
{
    // Compared through chosen(), so a stored value beyond the five choices, such as 7, counts as
    // none and the tap chooses instead of clearing.
    if (chosen(current) == value)
        return std::nullopt;
    return value;
}

int barHeight(int bar)
{
    // Bars rise evenly, from 15 for bar 1 to 35 for bar 5.
    return 5 * bar + 10;
}

bool barFilled(int bar, std::optional<int> energy)
{
    return energy && bar <= *energy;
}

std::optional<double> stepSleep(double hours, bool up)
{
    // The negated comparisons also hold for NaN, which therefore gives nothing. The clamp matters
    // off the half-hour grid: 15.8 up gives 16, and 18, which logLastNight() can store, steps down
    // to 16.
    if (up ? !(hours < sleepMost) : !(hours > 0))
        return std::nullopt;
    return std::clamp(hours + (up ? sleepStep : -sleepStep), 0.0, sleepMost);
}

QString sleepText(double hours)
{
    return trimmed(hours) + QStringLiteral(" h");
}

QString stepsText(qint64 steps, const QLocale &locale)
{
    return locale.toString(steps);
}

} // namespace CheckInRules

namespace {

// The parameters are taken by value because the coroutine can outlive its caller's arguments; its
// own pointer keeps the feed alive until the send is over.
QCoro::Task<void> checkInSet(std::shared_ptr<Feed<TodayDTO>> feed, QString key, JSONValue value)
{
    JSONObject params;
    params.emplace(key, value);
    co_await feed->send(QStringLiteral("checkin.set"), params, CheckInCardModel::timeout);
}

} // namespace

CheckInCardModel::CheckInCardModel(std::shared_ptr<Feed<TodayDTO>> feed, QObject *parent)
    : ScreenModel(parent), m_feed(std::move(feed))
{
    connect(m_feed.get(), &FeedBase::valueChanged, this, &CheckInCardModel::changed);
}

QStringList CheckInCardModel::moodSymbols()
{
    return {QStringLiteral("cloud.heavyrain.fill"), QStringLiteral("cloud.drizzle.fill"), QStringLiteral("cloud.fill"),
            QStringLiteral("cloud.sun.fill"), QStringLiteral("sun.max.fill")};
}

QStringList CheckInCardModel::moodNames()
{
    return {QStringLiteral("Rough"), QStringLiteral("Low"), QStringLiteral("Okay"), QStringLiteral("Good"),
            QStringLiteral("Great")};
}

CheckInDTO CheckInCardModel::shown() const
{
    return m_feed->value() ? m_feed->value()->checkIn : CheckInDTO();
}

QString CheckInCardModel::sleepText() const
{
    const auto sleep = shown().sleep;
    return sleep ? CheckInRules::sleepText(*sleep) : QString();
}

bool CheckInCardModel::canSleepLess() const
{
    const auto sleep = shown().sleep;
    return sleep && CheckInRules::stepSleep(*sleep, false);
}

bool CheckInCardModel::canSleepMore() const
{
    const auto sleep = shown().sleep;
    return sleep && CheckInRules::stepSleep(*sleep, true);
}

QString CheckInCardModel::stepsText() const
{
    const auto steps = shown().steps;
    return steps ? CheckInRules::stepsText(*steps, QLocale()) : QString();
}

bool CheckInCardModel::barFilled(int bar, int energy) const
{
    // An energy of 0, the view's form of none, becomes no value again in chosen(), so no bar is
    // filled.
    return CheckInRules::barFilled(bar, CheckInRules::chosen(energy));
}

QString CheckInCardModel::energyName(int bar) const
{
    return QStringLiteral("Energy %1 of 5").arg(bar);
}

QString CheckInCardModel::number(qint64 count)
{
    return CheckInRules::showsNumber(count) ? QString::number(count) : QString();
}

void CheckInCardModel::tapMood(int face)
{
    choose(QStringLiteral("mood"), &CheckInDTO::mood, face);
}

void CheckInCardModel::tapEnergy(int bar)
{
    choose(QStringLiteral("energy"), &CheckInDTO::energy, bar);
}

void CheckInCardModel::tapWater(int dot)
{
    count(QStringLiteral("water"), &CheckInDTO::water, dot);
}

void CheckInCardModel::tapCoffee(int dot)
{
    count(QStringLiteral("coffee"), &CheckInDTO::coffee, dot);
}

void CheckInCardModel::stepSleep(bool up)
{
    const auto sleep = shown().sleep;
    if (!m_feed->value() || !sleep)
        return;
    // At a bound there is no next value, so neither the record nor the computer is touched.
    if (const auto next = CheckInRules::stepSleep(*sleep, up))
        setSleep(*next);
}

// The hours aimed at, as the computer gave them: no limit applies to them.
void CheckInCardModel::logLastNight()
{
    if (m_feed->value())
        setSleep(shown().sleepTarget);
}

void CheckInCardModel::choose(const QString &key, std::optional<qint64> CheckInDTO::*field, int value)
{
    if (!m_feed->value())
        return;
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    // Worked out before adjust(), which changes the very record shown() reads. The same result is
    // then sent, so both sides get one value.
    const std::optional<qint64> next = CheckInRules::choose(shown().*field, value);
    m_feed->adjust([&](TodayDTO &day) { day.checkIn.*field = next; });
    // Null tells the computer that the choice was cleared.
    send(key, next ? JSONValue(*next) : JSONValue(nullptr));
}

void CheckInCardModel::count(const QString &key, qint64 CheckInDTO::*field, int dot)
{
    if (!m_feed->value())
        return;
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    const qint64 next = CheckInRules::afterTap(dot, shown().*field);
    m_feed->adjust([&](TodayDTO &day) { day.checkIn.*field = next; });
    send(key, JSONValue(next));
}

void CheckInCardModel::setSleep(double hours)
{
    m_feed->adjust([hours](TodayDTO &day) { day.checkIn.sleep = hours; });
    send(QStringLiteral("sleep"), JSONValue(hours));
}

void CheckInCardModel::send(const QString &key, JSONValue value)
{
    checkInSet(m_feed, key, std::move(value));
}
