/*
 * Carries pad input to the computer through a single sending loop. Input methods put kept releases
 * back in the queue, add their own event or offset, and call pump(), which starts the loop unless
 * it already runs. The loop takes one event at a time from next() and awaits its answer, while new
 * input gathers behind it. On a failure dropBacklog() empties everything except the releases, and
 * retryKeptLater() arranges their next try. The coroutines hold a QPointer to the sender, because
 * it can be destroyed while they wait.
 */
#include "control/PadSender.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "platform/Defaults.h"
#include "wire/PairingRecords.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Inherits the call operator of each lambda, so std::visit picks one by the event's type. An event
// type without a lambda fails to compile.
template<class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Clang 16 does not deduce aggregates' arguments by itself.
template<class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

PadSender::PadSender(QObject *parent) : QObject(parent)
{
    const auto defaults = platform::standardDefaults();
    const double speed = platform::storedDouble(*defaults, speedKey).value_or(0);
    // A stored 0 is treated like a missing value and gives defaultSpeed.
    m_speed = speed == 0 ? defaultSpeed : speed;
    m_naturalScrolling = platform::storedBool(*defaults, naturalKey).value_or(true);
}

PadSender::~PadSender()
{
    if (m_retry)
        m_retry->cancel();
}

void PadSender::setSpeed(double speed)
{
    if (m_speed != speed) {
        m_speed = speed;
        emit speedChanged();
    }
    platform::standardDefaults()->setValue(speedKey, speed);
}

void PadSender::setNaturalScrolling(bool on)
{
    if (m_naturalScrolling != on) {
        m_naturalScrolling = on;
        emit naturalScrollingChanged();
    }
    platform::standardDefaults()->setValue(naturalKey, on);
}

void PadSender::Offset::add(double dx, double dy)
{
    // A step that is not a number, or one that would take the sum to infinity, would spoil the
    // sum for good: it could never be sent.
    const double nextX = x + dx;
    const double nextY = y + dy;
    if (!std::isfinite(nextX) || !std::isfinite(nextY))
        return;
    x = nextX;
    y = nextY;
}

void PadSender::move(double dx, double dy)
{
    takeKept();
    const double length = std::sqrt(dx * dx + dy * dy);
    // Longer steps are sped up more, up to 3.5 times the speed from 25 points on. At speed 2.2 a
    // step of (3, 4) has length 5 and factor 2.2 * 1.5 = 3.3, so (9.9, 13.2) is added.
    const double factor = m_speed * (1 + std::min(length / 10, 2.5));
    m_move.add(dx * factor, dy * factor);
    pump();
}

void PadSender::moveRaw(double dx, double dy)
{
    takeKept();
    m_move.add(dx, dy);
    pump();
}

void PadSender::scroll(double dx, double dy)
{
    takeKept();
    const double direction = m_naturalScrolling ? 1 : -1;
    m_scroll.add(2 * dx * direction, 2 * dy * direction);
    pump();
}

void PadSender::scrollRaw(double dx, double dy)
{
    takeKept();
    m_scroll.add(dx, dy);
    pump();
}

void PadSender::click(const QString &button, int count)
{
    takeKept();
    // The motion gathered so far is queued ahead of the click, so the click lands where the
    // pointer had got to. Without this, next() would send the click first. hold() and key() do the
    // same for their events.
    flushPending();
    m_queue.push_back(Click{button, count});
    pump();
}

void PadSender::hold(bool down)
{
    takeKept();
    flushPending();
    m_queue.push_back(Button{down});
    pump();
}

void PadSender::key(const QString &name, bool down)
{
    takeKept();
    flushPending();
    m_queue.push_back(Key{name, down});
    pump();
}

void PadSender::sendKeptReleases()
{
    takeKept();
    pump();
}

QCoro::Task<void> PadSender::type(QString text)
{
    if (text.isEmpty())
        co_return;
    co_await screenDo(QStringLiteral("type"), text, true);
}

QCoro::Task<void> PadSender::typeKey(QString name)
{
    co_await screenDo(QStringLiteral("key"), name, false);
}

// The strings are taken by value because the coroutine still needs them after its caller has moved
// on.
QCoro::Task<void> PadSender::screenDo(QString action, QString text, bool clearsProblem)
{
    QPointer<PadSender> self(this);
    JSONObject params;
    params.emplace(QStringLiteral("action"), action);
    params.emplace(QStringLiteral("text"), text);
    const CallOutcome<QString> done = co_await outcomeOf(
        LinkClient::shared().run(QStringLiteral("screen.do"), params, screenTimeout));
    if (!self)
        co_return;
    if (done.failure)
        setProblem(done.failure);
    else if (clearsProblem)
        setProblem(std::nullopt);
}

void PadSender::takeKept()
{
    if (m_kept.empty())
        return;
    // They go now: the wait for their own try is over, and a later failure starts its tries afresh.
    if (m_retry) {
        m_retry->cancel();
        m_retry.reset();
    }
    m_keptTries = 0;
    // Kept releases exist only after a failure ended the pump, so nothing is queued before them.
    while (!m_kept.empty()) {
        m_queue.push_front(std::move(m_kept.back()));
        m_kept.pop_back();
    }
}

// Offsets that cancel out to exactly zero count as absent and queue nothing.
void PadSender::flushPending()
{
    if (m_move.isPresent()) {
        m_queue.push_back(Move{m_move.x, m_move.y});
        m_move = {};
    }
    if (m_scroll.isPresent()) {
        m_queue.push_back(Scroll{m_scroll.x, m_scroll.y});
        m_scroll = {};
    }
}

std::optional<PadSender::Event> PadSender::next()
{
    // Queued events go before the pending offsets, which hold only motion newer than the last
    // flushPending().
    if (!m_queue.empty()) {
        Event event = std::move(m_queue.front());
        m_queue.pop_front();
        return event;
    }
    if (m_move.isPresent()) {
        const Move move{m_move.x, m_move.y};
        m_move = {};
        return move;
    }
    if (m_scroll.isPresent()) {
        const Scroll scroll{m_scroll.x, m_scroll.y};
        m_scroll = {};
        return scroll;
    }
    return std::nullopt;
}

void PadSender::pump()
{
    if (m_busy)
        return;
    // Set before the loop starts, since a QCoro task runs at once up to its first wait, and input
    // arriving from then on must not start a second loop.
    m_busy = true;
    pumpTask();
}

QCoro::Task<void> PadSender::pumpTask()
{
    // The sender may be gone after each answer; until then `this` is checked by `self`.
    QPointer<PadSender> self(this);
    while (true) {
        const std::optional<Event> event = next();
        if (!event) {
            m_busy = false;
            co_return;
        }
        const QString method = methodOf(*event);
        const JSONObject params = paramsOf(*event);
        const CallOutcome<NoteDTO> sent = co_await outcomeOf(
            LinkClient::shared().call<NoteDTO>(method, params, padTimeout));
        if (!self)
            co_return;
        // A success carries no failure and so clears the problem, including one left by typed text
        // or a single key.
        setProblem(sent.failure);
        if (sent.failure) {
            // The failed event has already left the queue, so it is handed over separately. With
            // the backlog gone, the loop ends at the next turn unless new events have come in.
            dropBacklog(*event);
            retryKeptLater();
        } else {
            m_keptTries = 0;
        }
    }
}

void PadSender::retryKeptLater()
{
    // A computer that stays away is not asked again and again for as long as the program runs:
    // after the last try the releases wait for the next input or for the screen to go.
    if (m_kept.empty() || m_keptTries >= keptRetries)
        return;
    if (m_retry)
        m_retry->cancel();
    m_retry.emplace();
    // The wait doubles with each try: 1, 2, 4, 8 and 16 seconds, after which m_keptTries is 5 and
    // no further try is planned.
    retryKept(this, keptRetry * (1 << m_keptTries), *m_retry);
}

QCoro::Task<void> PadSender::retryKept(QPointer<PadSender> self, std::chrono::milliseconds wait, CancelToken cancel)
{
    // Copied before the wait, so the coroutine does not depend on the sender's member while it
    // sleeps.
    const Sleeper sleeper = self->m_sleeper;
    const bool waited = co_await pauseWith(sleeper, wait, cancel);
    if (!waited || !self || cancel.isCancelled())
        co_return;
    self->m_retry.reset();
    // takeKept() sets the count back to zero, as it should for fresh input, so this try's number
    // is worked out before the call and put back after it.
    const int tries = self->m_keptTries + 1;
    self->takeKept();
    self->m_keptTries = tries;
    self->pump();
}

// Saves the releases in order, each once, then clears the rest. If "w" down fails with a move, "w"
// up, "a" up and "w" up queued, m_kept becomes "w" up, "a" up.
void PadSender::dropBacklog(const Event &failed)
{
    const auto keep = [this](const Event &event) {
        if (isRelease(event)
            && std::find_if(m_kept.begin(), m_kept.end(),
                            [&](const Event &kept) {
                                return paramsOf(kept) == paramsOf(event) && methodOf(kept) == methodOf(event);
                            })
                == m_kept.end())
            m_kept.push_back(event);
    };
    keep(failed);
    for (const Event &event : m_queue)
        keep(event);
    m_queue.clear();
    m_move = {};
    m_scroll = {};
}

void PadSender::setProblem(std::optional<QString> problem)
{
    // An unchanged problem sends no signal, so a run of successful requests does not make QML read
    // the text again each time.
    if (m_problem == problem)
        return;
    m_problem = std::move(problem);
    emit problemChanged();
}

QString PadSender::methodOf(const Event &event)
{
    return std::visit(Overloaded{
                          [](const Click &) { return QStringLiteral("pad.click"); },
                          [](const Button &) { return QStringLiteral("pad.button"); },
                          [](const Key &) { return QStringLiteral("pad.key"); },
                          [](const Move &) { return QStringLiteral("pad.move"); },
                          [](const Scroll &) { return QStringLiteral("pad.scroll"); },
                      },
                      event);
}

// dropBacklog() also compares these parameters to spot duplicates, so a field left out here would
// make different releases look the same.
JSONObject PadSender::paramsOf(const Event &event)
{
    JSONObject params;
    std::visit(Overloaded{
                   [&](const Click &click) {
                       params.emplace(QStringLiteral("button"), click.button);
                       params.emplace(QStringLiteral("count"), click.count);
                   },
                   [&](const Button &button) { params.emplace(QStringLiteral("down"), button.down); },
                   [&](const Key &key) {
                       params.emplace(QStringLiteral("key"), key.name);
                       params.emplace(QStringLiteral("down"), key.down);
                   },
                   [&](const Move &move) {
                       params.emplace(QStringLiteral("dx"), move.dx);
                       params.emplace(QStringLiteral("dy"), move.dy);
                   },
                   [&](const Scroll &scroll) {
                       params.emplace(QStringLiteral("dx"), scroll.dx);
                       params.emplace(QStringLiteral("dy"), scroll.dy);
                   },
               },
               event);
    return params;
}

// Clicks, moves and scrolls are not releases, so a failure drops them for good.
bool PadSender::isRelease(const Event &event)
{
    if (const auto *button = std::get_if<Button>(&event))
        return !button->down;
    if (const auto *key = std::get_if<Key>(&event))
        return !key->down;
    return false;
}
