#pragma once

#include "support/ManualSleeper.h"

#include <QList>
#include <QString>
#include <QtTest>

#include <QCoroTask>

#include <utility>
#include <vector>

namespace testsupport {

// The ends of holds to talk (a dictation's finish(), a listener's stop()): the texts they return,
// in the order they come, each task kept until cleared.
class HoldEndings
{
public:
    QList<QString> texts;

    void keep(QCoro::Task<QString> ending) { m_tasks.push_back(collect(std::move(ending))); }

    void clear()
    {
        m_tasks.clear();
        texts.clear();
    }

    // A release: `end()` waits on `sleeper` for the last words, the steps in `during` run for
    // the wait (and are used up), and the wait ends. An ending that does not wait returns at once.
    template<class End, class Run>
    void release(ManualSleeper &sleeper, End end, QList<QString> &during, Run run)
    {
        const qsizetype asked = sleeper.asked().size();
        keep(end());
        if (sleeper.asked().size() == asked)
            return;
        const QList<QString> steps = std::exchange(during, {});
        for (const QString &step : steps)
            run(step);
        const qsizetype returned = texts.size();
        QVERIFY(sleeper.wake());
        QTRY_VERIFY(texts.size() > returned);
    }

private:
    QCoro::Task<void> collect(QCoro::Task<QString> ending) { texts << co_await std::move(ending); }

    std::vector<QCoro::Task<void>> m_tasks;
};

} // namespace testsupport
