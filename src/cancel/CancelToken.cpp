#include "cancel/CancelToken.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QTimer>

struct CancelToken::Registration::Impl
{
    std::weak_ptr<State> state;
    int id = 0;
};

CancelToken::Registration::Registration(Registration &&) noexcept = default;

CancelToken::Registration &CancelToken::Registration::operator=(Registration &&other) noexcept
{
    if (this != &other) {
        Registration old(std::move(*this));
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

CancelToken::Registration::~Registration()
{
    if (!m_impl)
        return;
    if (auto state = m_impl->state.lock())
        state->actions.erase(m_impl->id);
}

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

CancelToken CancelToken::child() const
{
    CancelToken token;
    std::weak_ptr<State> childState = token.m_state;
    token.m_parentLink = std::make_shared<Registration>(onCancel([childState] {
        if (auto state = childState.lock()) {
            CancelToken handle;
            handle.m_state = state;
            handle.cancel();
        }
    }));
    return token;
}

void CancelToken::cancel() const
{
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    // An action may register or unregister others; take them out first.
    auto actions = std::move(m_state->actions);
    m_state->actions.clear();
    for (auto &[id, action] : actions)
        action();
}

void CancelToken::check() const
{
    if (m_state->cancelled)
        throw Cancelled();
}

CancelToken::Registration CancelToken::onCancel(std::function<void()> action) const
{
    Registration registration;
    if (m_state->cancelled) {
        action();
        return registration;
    }
    const int id = m_state->nextId++;
    m_state->actions.emplace(id, std::move(action));
    registration.m_impl = std::make_unique<Registration::Impl>(Registration::Impl{m_state, id});
    return registration;
}

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancelToken cancel)
{
    cancel.check();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    const auto registration = cancel.onCancel([&timer] {
        // Fire at once; the check below tells the two endings apart. A timer that has fired
        // already must not fire again before the waiting coroutine has resumed.
        if (timer.isActive())
            timer.start(0);
    });
    timer.start(duration);
    // The timer's own awaiter, not qCoro(): Qt passes timeout()'s private tag as a null pointer,
    // which qCoro() binds to a reference.
    co_await timer;
    cancel.check();
}

void resumeFromEventLoop(std::coroutine_handle<> waiter)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<bool> pauseWith(Sleeper sleeper, std::chrono::milliseconds duration, CancelToken cancel)
{
    try {
        co_await sleeper(duration, std::move(cancel));
    } catch (const Cancelled &) {
        co_return false;
    }
    co_return true;
}
