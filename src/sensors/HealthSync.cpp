#include "sensors/HealthSync.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "platform/Defaults.h"
#include "sensors/HealthStore.h"
#include "sensors/SleepMath.h"
#include "wire/TodayRecords.h"

#include <QPointer>

#include <cmath>

namespace {

// The day sums above 0 as whole counts (halves away from zero), by day key.
JSONObject stepsByDay(const QList<HealthStore::DaySum> &sums, const QTimeZone &zone)
{
    JSONObject days;
    for (const HealthStore::DaySum &sum : sums) {
        if (sum.steps && *sum.steps > 0)
            days.insert_or_assign(LinkDay::key(sum.start, zone), std::round(*sum.steps));
    }
    return days;
}

JSONObject sleepByNight(const QList<SleepMath::Span> &spans, const QTimeZone &zone)
{
    JSONObject nights;
    const QMap<QString, double> hours = SleepMath::hoursByNight(spans, zone);
    for (auto night = hours.cbegin(); night != hours.cend(); ++night)
        nights.emplace(night.key(), night.value());
    return nights;
}

// What a read finds, a store's "no data" counted as nothing found.
template<class T>
QCoro::Task<T> orNothing(QCoro::Task<T> read)
{
    try {
        co_return co_await std::move(read);
    } catch (const HealthStoreError &error) {
        if (!error.noData())
            throw;
    }
    co_return T{};
}

} // namespace

HealthSync::HealthSync(QObject *parent) : QObject(parent)
{
    const auto defaults = platform::standardDefaults();
    m_isOn = platform::storedBool(*defaults, onKey).value_or(false);
    const double last = platform::storedDouble(*defaults, lastSyncKey).value_or(0);
    constexpr double year10000 = 253402300800; // no later time is a date
    if (last > 0 && last < year10000)
        m_lastSync = QDateTime::fromMSecsSinceEpoch(std::llround(last * 1000), Qt::UTC);
    m_summary = defaults->value(summaryKey).toString();
}

bool HealthSync::healthDataAvailable() const
{
    return HealthStore::shared().available();
}

QCoro::Task<void> HealthSync::turnOn()
{
    setProblem({});
    if (!healthDataAvailable()) {
        setProblem(notAvailable);
        co_return;
    }
    QPointer<HealthSync> self(this);
    try {
        co_await HealthStore::shared().requestReadAccess();
    } catch (const std::exception &error) {
        if (self)
            setProblem("Couldn't ask for Health access: " + failureText(error));
        co_return;
    }
    if (!self)
        co_return;
    // On whatever the user chose: declined access shows as nothing to share.
    if (!m_isOn) {
        m_isOn = true;
        emit isOnChanged();
    }
    platform::standardDefaults()->setValue(onKey, true);
    co_await sync(true);
}

QCoro::Task<void> HealthSync::syncIfDue()
{
    if (!m_isOn || m_isSyncing)
        co_return;
    // A last sync in the future gives a negative wait, which is not due either.
    if (m_lastSync.isValid() && double(m_lastSync.msecsTo(m_clock())) / 1000 < dueAfter)
        co_return;
    co_await sync(!m_lastSync.isValid());
}

QCoro::Task<void> HealthSync::sync(bool full)
{
    if (!m_isOn || !healthDataAvailable() || m_isSyncing)
        co_return;
    setSyncing(true);
    setProblem({});
    // Calendar days back from the start of today: a day across a clock change is not 86 400 s.
    const QDate today = m_clock().toTimeZone(m_zone).date();
    const QDateTime start = today.addDays(-(full ? fullDays : recentDays)).startOfDay(m_zone);
    if (!start.isValid()) {
        setSyncing(false);
        co_return;
    }
    QPointer<HealthSync> self(this);
    const CallOutcome<std::optional<HealthAckDTO>> outcome = co_await outcomeOf(push(start));
    if (!self)
        co_return;
    if (outcome.value && *outcome.value)
        accepted(**outcome.value);
    else if (outcome.value)
        setProblem(nothingToShare);
    else if (outcome.alreadyDone)
        setLastSync(m_clock()); // for this run only: a restart goes by the stored time
    else if (outcome.failure)
        setProblem(*outcome.failure);
    setSyncing(false);
}

QCoro::Task<std::optional<HealthAckDTO>> HealthSync::push(QDateTime start)
{
    const QTimeZone zone = m_zone;
    HealthStore &store = HealthStore::shared();
    const JSONObject steps = stepsByDay(co_await orNothing(store.dailyStepSums(start, zone)), zone);
    // From 12 hours earlier: the night that ends on the window's first morning began before it.
    const JSONObject sleep = sleepByNight(co_await orNothing(store.asleepSpans(start.addSecs(-12 * 3600))), zone);
    if (steps.empty() && sleep.empty())
        co_return std::nullopt;
    const JSONObject params{{QStringLiteral("steps"), steps}, {QStringLiteral("sleep"), sleep}};
    co_return co_await LinkClient::shared().call<HealthAckDTO>(QStringLiteral("health.push"), params, pushTimeout);
}

void HealthSync::accepted(const HealthAckDTO &ack)
{
    setLastSync(m_clock());
    const QString summary =
        QStringLiteral("Sent %1 days of steps and %2 nights of sleep.").arg(ack.steps).arg(ack.sleep);
    if (summary != m_summary) {
        m_summary = summary;
        emit summaryChanged();
    }
    const auto defaults = platform::standardDefaults();
    defaults->setValue(lastSyncKey, double(m_lastSync.toMSecsSinceEpoch()) / 1000);
    defaults->setValue(summaryKey, m_summary);
}

void HealthSync::setSyncing(bool syncing)
{
    if (m_isSyncing == syncing)
        return;
    m_isSyncing = syncing;
    emit isSyncingChanged();
}

void HealthSync::setLastSync(const QDateTime &when)
{
    m_lastSync = when;
    emit lastSyncChanged();
}

void HealthSync::setProblem(const QString &problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    emit problemChanged();
}
