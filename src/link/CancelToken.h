#pragma once

#include <QCoroTask>

#include <chrono>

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
        Registration(Registration &&) noexcept = default;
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
