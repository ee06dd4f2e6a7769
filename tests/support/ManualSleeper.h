#pragma once

#include "cancel/CancelToken.h"

#include <QList>
#include <QTimer>

#include <QCoroTimer>

#include <chrono>
#include <memory>

namespace testsupport {

// A sleep seam the test drives: every sleep asked for is written down and waits until the test
// wakes it or its token is cancelled (it then ends with Cancelled, as sleepFor does). Either way
// the sleeper resumes from the event loop, never inside the call that ended it. Sleeps still
// waiting when the sleeper goes away stay asleep until cancelled.
class ManualSleeper
{
public:
    // For FeedBase::setSleeper and the like.
    Sleeper sleeper() const
    {
        return [state = m_state](std::chrono::milliseconds duration, CancelToken cancel) {
            return sleep(state, duration, std::move(cancel));
        };
    }

    // Every duration asked for, in order.
    const QList<std::chrono::milliseconds> &asked() const { return m_state->asked; }
    // Sleeps waiting now.
    qsizetype waiting() const { return m_state->waiting.size(); }
    // Sleeps that ended by cancellation.
    int cancelled() const { return m_state->cancelled; }

    // Ends the oldest waiting sleep as if its time had passed. False when none waits.
    bool wake()
    {
        if (m_state->waiting.isEmpty())
            return false;
        m_state->waiting.takeFirst()->start(0);
        return true;
    }

private:
    struct State
    {
        QList<std::chrono::milliseconds> asked;
        QList<QTimer *> waiting;
        int cancelled = 0;
    };

    static QCoro::Task<void> sleep(std::shared_ptr<State> state, std::chrono::milliseconds duration, CancelToken cancel)
    {
        cancel.check();
        state->asked.append(duration);
        QTimer end;
        end.setSingleShot(true);
        state->waiting.append(&end);
        const auto registration = cancel.onCancel([state, &end] {
            if (state->waiting.removeOne(&end))
                end.start(0);
        });
        // Asleep "for a day" until woken or cancelled, which restart it at 0. The timer's own
        // awaiter, not qCoro(): Qt passes timeout()'s private tag as a null pointer.
        end.start(std::chrono::hours(24));
        co_await end;
        if (cancel.isCancelled()) {
            ++state->cancelled;
            throw Cancelled();
        }
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace testsupport
