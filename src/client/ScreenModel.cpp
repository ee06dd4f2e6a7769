/*
 * Tracks whether a page is on screen and, after a long enough absence, makes its registered lists
 * drop their rows. disappear() starts a cancellable wait, and appear() cancels it and restores the
 * rows before anything is signalled.
 */
#include "client/ScreenModel.h"

#include "client/KeyedList.h"
#include "platform/LargeBuffers.h"

ScreenModel::ScreenModel(QObject *parent) : QObject(parent) {}

ScreenModel::~ScreenModel()
{
    m_life.cancel();
}

void ScreenModel::appear()
{
    if (m_onScreen)
        return;
    m_onScreen = true;
    m_awayWait.cancel();
    setAway(false); // the rows back before the page shows
    emit onScreenChanged();
    appeared();
}

void ScreenModel::disappear()
{
    if (!m_onScreen)
        return;
    m_onScreen = false;
    emit onScreenChanged();
    disappeared();
    if (!m_awayLists.isEmpty()) {
        // A child of `m_life`, so the destructor's cancel ends this wait too, while appear() can
        // cancel it alone.
        m_awayWait = m_life.child();
        awayLater(this, m_awayWait);
    }
}

QCoro::Task<void> ScreenModel::awayLater(QPointer<ScreenModel> self, CancelToken cancel)
{
    const bool elapsed = co_await self->pause(awayAfter, cancel);
    // The model may have gone during the wait, so `self` is tested before `m_onScreen` is read
    // through it.
    if (!elapsed || !self || self->m_onScreen)
        co_return;
    self->setAway(true);
    // Once the views have deleted the rows' items, on a later turn of the event loop.
    const bool settled = co_await self->pause(std::chrono::milliseconds(0), cancel);
    if (settled)
        platform::giveBackFreeMemory();
}

void ScreenModel::setAway(bool away)
{
    if (away == m_away)
        return;
    m_away = away;
    for (KeyedListModel *list : std::as_const(m_awayLists))
        list->setAway(away);
    emit awayChanged();
}

void ScreenModel::setProblem(QString problem)
{
    if (problem == m_problem)
        return;
    m_problem = std::move(problem);
    emit problemChanged();
}

void ScreenModel::setNotice(QString notice)
{
    if (notice == m_notice)
        return;
    m_notice = std::move(notice);
    emit noticeChanged();
}
