/*
 * Drives the polling and the published state around a record whose type the subclass knows.
 * start() launches a coroutine that alternates refreshWith() and a sleep until its token, a child
 * of m_life, is cancelled by stop() or the destructor. reload() and refresh() use m_life itself,
 * so stop() leaves them running. The coroutines hold the feed through a QPointer and look at it
 * again after each wait, since it may be deleted meanwhile.
 */
#include "client/Feed.h"

#include <cmath>

FeedBase::FeedBase(QString method, double interval, double timeout, QObject *parent)
    : QObject(parent), m_method(std::move(method)), m_timeout(timeout), m_interval(interval)
{
}

FeedBase::~FeedBase()
{
    m_life.cancel();
}

std::chrono::milliseconds FeedBase::sleepTime(double interval)
{
    constexpr double longest = 24 * 60 * 60;
    // std::clamp would pass NaN through, and converting that to an integer is undefined, so NaN
    // gets the minimum. An interval of 0.2 gives 500 ms, infinity 86,400,000 ms.
    const double seconds = std::isnan(interval) ? minimumInterval : std::clamp(interval, minimumInterval, longest);
    return std::chrono::milliseconds(qint64(seconds * 1000));
}

void FeedBase::start()
{
    if (m_loop)
        return;
    m_loop = m_life.child();
    loop(QPointer<FeedBase>(this), sleepTime(m_interval), m_sleeper, *m_loop);
}

void FeedBase::stop()
{
    if (!m_loop)
        return;
    const CancelToken loopToken = *m_loop;
    // Cancelling runs the registered actions at once, so m_loop is emptied first: isPolling() is
    // false by then, and a start() made from one of them begins a new loop.
    m_loop.reset();
    loopToken.cancel();
}

void FeedBase::reload()
{
    if (m_reloading)
        return;
    setReloading(true);
    reloadOnce(QPointer<FeedBase>(this));
}

QCoro::Task<void> FeedBase::reloadOnce(QPointer<FeedBase> feed)
{
    co_await feed->refresh();
    if (feed)
        feed->setReloading(false);
}

void FeedBase::setReloading(bool reloading)
{
    if (m_reloading == reloading)
        return;
    m_reloading = reloading;
    emit reloadingChanged();
}

QCoro::Task<void> FeedBase::refresh()
{
    return refreshWith(m_life);
}

QCoro::Task<void> FeedBase::loop(QPointer<FeedBase> feed, std::chrono::milliseconds sleep, Sleeper sleeper,
                                 CancelToken cancel)
{
    while (!cancel.isCancelled() && feed) {
        co_await feed->refreshWith(cancel);
        if (!feed || cancel.isCancelled())
            co_return;
        try {
            auto nap = sleeper(sleep, cancel);
            co_await std::move(nap);
        } catch (const Cancelled &) {
            // The loop condition ends it.
        }
    }
}

void FeedBase::releaseFirstRecord()
{
    if (!m_holdsFirst)
        return;
    // Cleared before the record is applied, so slots run by that see the hold as over.
    m_holdsFirst = false;
    applyHeld();
}

void FeedBase::clearNotice()
{
    if (!m_notice)
        return;
    m_notice.reset();
    emit noticeChanged();
}

void FeedBase::setProblem(std::optional<QString> problem)
{
    if (m_problem == problem)
        return;
    m_problem = std::move(problem);
    emit problemChanged();
}

void FeedBase::setNotice(QString notice)
{
    // Told every time, so a second failure with the same text still reaches the alert.
    m_notice = std::move(notice);
    emit noticeChanged();
}

void FeedBase::setLoaded()
{
    if (m_hasLoaded)
        return;
    m_hasLoaded = true;
    emit hasLoadedChanged();
}
