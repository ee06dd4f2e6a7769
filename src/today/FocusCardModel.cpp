/*
 * Shows a focus timer that counts down by itself between the feed's records. take() keeps a
 * record's focus and the moment it was taken, tick() moves only the present moment, and what the
 * card shows is worked out from these whenever it is read. The buttons send a "focus.do" and leave
 * the held focus as it is; a later record changes it through take().
 */
#include "today/FocusCardModel.h"

#include "kit/Format.h"
#include "platform/Haptics.h"

#include <algorithm>
#include <cmath>

namespace {

bool isBreak(const FocusDTO &focus)
{
    return focus.phase == QLatin1String("break");
}

bool is(const FocusDTO &focus, const char *status)
{
    return focus.status == QLatin1String(status);
}

// Sends one "focus.do"; the feed lives until the reply is in.
QCoro::Task<void> focusDo(std::shared_ptr<Feed<TodayDTO>> feed, QString action)
{
    JSONObject params;
    params.emplace(QStringLiteral("action"), action);
    co_await feed->send(QStringLiteral("focus.do"), params, 20);
}

} // namespace

double FocusCardModel::timeLeft(const FocusDTO &focus, double received, double now)
{
    // Only a running timer counts down: 1500 s remaining, received at 100 and read at 130, gives
    // 1470. Otherwise the record's own remaining time stands.
    if (!is(focus, "running"))
        return focus.remaining;
    const double elapsed = now - received;
    return std::max(focus.remaining - elapsed, 0.0);
}

double FocusCardModel::progress(const FocusDTO &focus, double timeLeft)
{
    // Written as a negation so that a NaN total is caught along with zero and negative ones,
    // before the division.
    if (is(focus, "idle") || !(focus.total > 0))
        return 0;
    const double done = 1 - timeLeft / focus.total;
    // std::clamp would hand a NaN on, and a NaN time left can get this far.
    if (std::isnan(done))
        return 0;
    return std::clamp(done, 0.0, 1.0);
}

QString FocusCardModel::title(const FocusDTO &focus)
{
    if (is(focus, "running"))
        return isBreak(focus) ? QStringLiteral("On a break") : QStringLiteral("Focusing");
    if (is(focus, "paused"))
        return QStringLiteral("Paused");
    return isBreak(focus) ? QStringLiteral("Break time") : QStringLiteral("Ready when you are");
}

QString FocusCardModel::primaryLabel(const FocusDTO &focus)
{
    if (is(focus, "running"))
        return QStringLiteral("Pause");
    if (is(focus, "paused"))
        return QStringLiteral("Resume");
    return isBreak(focus) ? QStringLiteral("Start break") : QStringLiteral("Start focus");
}

std::optional<QString> FocusCardModel::secondaryLabel(const FocusDTO &focus)
{
    // An idle focus has nothing to skip or finish, so it has no second button; an idle break can
    // still be skipped.
    if (is(focus, "idle"))
        return isBreak(focus) ? std::optional<QString>(QStringLiteral("Skip break")) : std::nullopt;
    return isBreak(focus) ? QStringLiteral("Skip") : QStringLiteral("Finish");
}

std::optional<QString> FocusCardModel::secondaryAction(const FocusDTO &focus)
{
    // Asks secondaryLabel(), so the label and the action exist in the same states.
    if (!secondaryLabel(focus))
        return std::nullopt;
    return isBreak(focus) ? QStringLiteral("skipBreak") : QStringLiteral("finish");
}

QString FocusCardModel::minutesText(const FocusDTO &focus)
{
    if (focus.minutesToday == 0)
        return QStringLiteral("No focus time yet today");
    return QString::number(focus.minutesToday) + QStringLiteral(" min focused today");
}

FocusCardModel::FocusCardModel(std::shared_ptr<Feed<TodayDTO>> feed, QObject *parent)
    : ScreenModel(parent), m_feed(std::move(feed))
{
    m_received = m_now = steadyNow();
    m_tick.setInterval(tickInterval);
    connect(&m_tick, &QTimer::timeout, this, &FocusCardModel::tick);
    connect(m_feed.get(), &FeedBase::valueChanged, this, &FocusCardModel::take);
    // The feed may already hold a record, for which no valueChanged would come.
    take();
}

void FocusCardModel::setClock(platform::SteadyClock clock)
{
    ScreenModel::setClock(std::move(clock));
    // Readings of two clocks can't be compared, so both moments are taken anew and the count
    // restarts from the held remaining time.
    m_received = m_now = steadyNow();
    emit changed();
}

QString FocusCardModel::clock() const
{
    return TimeText::clock(timeLeft());
}

void FocusCardModel::primary()
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    sendAction(QStringLiteral("toggle"));
}

void FocusCardModel::secondary()
{
    if (const auto action = secondaryAction(m_focus))
        sendAction(*action);
}

void FocusCardModel::tick()
{
    if (!is(m_focus, "running"))
        return;
    m_now = steadyNow();
    emit changed();
}

// The card appears with the first record; from then on a record whose focus differs from the
// one held restarts the count from its `remaining`, and an equal one leaves it running.
void FocusCardModel::take()
{
    const auto &today = m_feed->value();
    // m_hasFocus lets the first record through even when its focus equals the default one held so
    // far.
    if (!today || (m_hasFocus && today->focus == m_focus))
        return;
    m_received = m_now = steadyNow();
    m_focus = today->focus;
    m_hasFocus = true;
    updateTick();
    emit changed();
}

void FocusCardModel::updateTick()
{
    // Time off screen is not lost: m_received stays, so the first tick after the return takes the
    // whole span off.
    const bool run = isOnScreen() && is(m_focus, "running");
    // Starting an active QTimer begins its interval again, so one already running is left alone.
    if (run && !m_tick.isActive())
        m_tick.start();
    else if (!run)
        m_tick.stop();
}

void FocusCardModel::sendAction(const QString &action)
{
    focusDo(m_feed, action);
}
