#pragma once

#include "link/LinkFailure.h"
#include "platform/Shared.h"
#include "sensors/SleepMath.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

class DesktopHealthStore;

// A failure of the health store, with its text for the user. `noData` is the store's own "there
// is nothing in that range", which readers count as nothing found.
class HealthStoreError : public UserFacingError
{
public:
    explicit HealthStoreError(QString text, bool noData = false) : m_text(std::move(text)), m_noData(noData) {}

    static HealthStoreError nothingFound() { return HealthStoreError(QStringLiteral("No data available."), true); }

    QString userText() const override { return m_text; }
    bool noData() const { return m_noData; }

private:
    QString m_text;
    bool m_noData;
};

// The phone's health store, read only: step counts and asleep spans. Calls may throw
// HealthStoreError. The desktop has none (`DesktopHealthStore`); tests put a fake in place.
class HealthStore : public platform::Shared<HealthStore, DesktopHealthStore>
{
public:
    // The step sum of one day-long interval, by the interval's start; nothing when none was counted.
    struct DaySum
    {
        QDateTime start;
        std::optional<double> steps;
    };

    virtual ~HealthStore() = default;

    virtual bool available() const = 0;
    // Asks the user for read access to steps and sleep. Completes whatever the user chose; throws
    // only when the request itself fails.
    virtual QCoro::Task<void> requestReadAccess() = 0;
    // The raw step sums of the days from `from` to now, in intervals of one calendar day of `zone`
    // anchored at the start of the day `from` lies in, starting no earlier than `from`.
    virtual QCoro::Task<QList<DaySum>> dailyStepSums(QDateTime from, QTimeZone zone) = 0;
    // Every asleep span (in bed and awake are not sleep) from `from` on.
    virtual QCoro::Task<QList<SleepMath::Span>> asleepSpans(QDateTime from) = 0;
};

// A desktop keeps no health data: nothing is available and nothing is ever read.
class DesktopHealthStore final : public HealthStore
{
public:
    bool available() const override { return false; }
    QCoro::Task<void> requestReadAccess() override { co_return; }
    QCoro::Task<QList<DaySum>> dailyStepSums(QDateTime, QTimeZone) override { co_return {}; }
    QCoro::Task<QList<SleepMath::Span>> asleepSpans(QDateTime) override { co_return {}; }
};
