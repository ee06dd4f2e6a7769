#pragma once

#include "sensors/HealthStore.h"

#include <exception>

// A health store holding what the test gives it, in place for its lifetime. It writes down where
// each read began, and throws a failure the test sets in place of a read's result.
class FakeHealthStore final : public HealthStore
{
public:
    bool isAvailable = true;
    std::exception_ptr accessFailure; // thrown by requestReadAccess()
    std::exception_ptr stepsFailure;  // thrown by dailyStepSums()
    std::exception_ptr sleepFailure;  // thrown by asleepSpans()
    QList<DaySum> sums;
    QList<SleepMath::Span> spans;

    int accessRequests = 0;
    QList<QDateTime> stepsFrom; // the `from` of each step read
    QList<QDateTime> sleepFrom;

    bool available() const override { return isAvailable; }
    QCoro::Task<void> requestReadAccess() override
    {
        ++accessRequests;
        if (accessFailure)
            std::rethrow_exception(accessFailure);
        co_return;
    }
    QCoro::Task<QList<DaySum>> dailyStepSums(QDateTime from, QTimeZone) override
    {
        stepsFrom.append(from);
        if (stepsFailure)
            std::rethrow_exception(stepsFailure);
        co_return sums;
    }
    QCoro::Task<QList<SleepMath::Span>> asleepSpans(QDateTime from) override
    {
        sleepFrom.append(from);
        if (sleepFailure)
            std::rethrow_exception(sleepFailure);
        co_return spans;
    }

private:
    const Scope m_scope{*this};
};
