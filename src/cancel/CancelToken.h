#pragma once

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <optional>

#include <exception>
#include <functional>
#include <map>
#include <memory>

// The error a cancelled task ends with. Nothing shows it to the user.
struct Cancelled : std::exception
{
    const char *what() const noexcept override { return "cancelled"; }
};

// Explicit cancellation for coroutines: whoever starts a task keeps a token and may cancel it;
// the task checks it and registers what to abort (a network reply, a timer, child tasks).
// Tokens are cheap handles to shared state; copies cancel together. Main thread only.
class CancelToken
{
public:
    CancelToken();

    // A token that is cancelled with this one, and may also be cancelled on its own.
    CancelToken child() const;

    void cancel() const;
    bool isCancelled() const { return m_state->cancelled; }
    // Throws Cancelled when the token was cancelled.
    void check() const;

    // Runs `action` once when the token is cancelled (at once if it already is), until the
    // returned registration is destroyed.
    class Registration
    {
    public:
        Registration() = default;
        Registration(Registration &&) noexcept;
        Registration &operator=(Registration &&) noexcept;
        ~Registration();

    private:
        friend class CancelToken;
        struct Impl;
        std::unique_ptr<Impl> m_impl;
    };
    [[nodiscard]] Registration onCancel(std::function<void()> action) const;

private:
    struct State
    {
        bool cancelled = false;
        int nextId = 0;
        std::map<int, std::function<void()>> actions;
    };
    std::shared_ptr<State> m_state;
    std::shared_ptr<Registration> m_parentLink; // keeps a child registered with its parent
};

// Waits `duration` on the main event loop; throws Cancelled as soon as `cancel` is cancelled.
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancelToken cancel);

// How a loop waits between its rounds: sleepFor, unless a test put a sleeper of its own in, which
// sees each sleep asked for and ends it when the test says so. Ends like sleepFor: at the end of
// the sleep, or with Cancelled.
using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds duration, CancelToken cancel)>;

// Waits `duration` through `sleeper`: true when the time ran out, false when `cancel` cut it short.
// Never throws Cancelled: what follows a pause decides for itself whether to go on.
QCoro::Task<bool> pauseWith(Sleeper sleeper, std::chrono::milliseconds duration, CancelToken cancel);

// Resumes `waiter` from the event loop, never from inside whoever called.
void resumeFromEventLoop(std::coroutine_handle<> waiter);

namespace detail {

template<class T>
struct Outrun
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    std::coroutine_handle<> waiter;
};

template<class T>
QCoro::Task<void> runToEnd(QCoro::Task<T> task, std::shared_ptr<Outrun<T>> state)
{
    try {
        T value = co_await std::move(task);
        state->value.emplace(std::move(value));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (const std::coroutine_handle<> waiter = std::exchange(state->waiter, nullptr))
        waiter.resume();
}

} // namespace detail

// Awaits `task`, or throws Cancelled as soon as `cancel` is cancelled, whichever comes first.
// For steps that cannot be aborted (a keychain read): the step runs on to its end unobserved.
template<class T>
QCoro::Task<T> unlessCancelled(QCoro::Task<T> task, CancelToken cancel)
{
    cancel.check();
    const auto state = std::make_shared<detail::Outrun<T>>();
    detail::runToEnd(std::move(task), state);
    struct Awaiter
    {
        std::shared_ptr<detail::Outrun<T>> state;
        CancelToken cancel;
        std::shared_ptr<CancelToken::Registration> registration;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> waiter)
        {
            state->waiter = waiter;
            registration = std::make_shared<CancelToken::Registration>(cancel.onCancel([shared = state] {
                if (const std::coroutine_handle<> waiting = std::exchange(shared->waiter, nullptr))
                    resumeFromEventLoop(waiting);
            }));
        }
        void await_resume() const noexcept {}
    };
    // A named awaiter: GCC 12 mishandles braced initialisers inside a co_await expression.
    Awaiter outcome{state, cancel, nullptr};
    co_await outcome;
    if (!state->done)
        throw Cancelled();
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(*state->value);
}
