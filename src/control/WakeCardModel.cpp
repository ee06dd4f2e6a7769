/*
 * Fetches and remembers the computer's wake data while the page is shown, and runs wake attempts
 * for the card. Showing the page, or a record appearing or vanishing, restarts the fetch; hiding
 * the page or destroying the model cancels it. A wake attempt runs apart from the fetch and
 * survives hiding the page. Both are coroutines that hold the model through a QPointer and check
 * it after waiting.
 */
#include "control/WakeCardModel.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "control/MacScreenTexts.h"
#include "link/Words.h"
#include "platform/Haptics.h"

using platform::Haptics;

WakeCardModel::WakeCardModel(Feed<MacDTO> &feed, QObject *parent) : ScreenModel(parent), m_feed(feed)
{
    connect(&m_feed, &FeedBase::valueChanged, this, &WakeCardModel::recordChanged);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &WakeCardModel::changed);
}

WakeCardModel::~WakeCardModel()
{
    stopFetch();
}

void WakeCardModel::setPageShown(bool shown)
{
    if (m_pageShown == shown)
        return;
    m_pageShown = shown;
    if (shown)
        startFetch();
    else
        stopFetch();
}

void WakeCardModel::recordChanged()
{
    // Only a change between having a record and having none counts, so ordinary record updates do
    // not ask for the wake data again.
    if (m_feed.value().has_value() == m_hadRecord)
        return;
    m_hadRecord = m_feed.value().has_value();
    if (m_pageShown)
        startFetch();
}

void WakeCardModel::startFetch()
{
    // The earlier request is cancelled before its token is replaced, so a late answer to it is
    // dropped in fetchInfo().
    stopFetch();
    m_fetch.emplace();
    fetchInfo(QPointer<WakeCardModel>(this), *m_fetch);
}

void WakeCardModel::stopFetch()
{
    if (m_fetch)
        m_fetch->cancel();
    m_fetch.reset();
}

QCoro::Task<void> WakeCardModel::fetchInfo(QPointer<WakeCardModel> self, CancelToken cancel)
{
    if (!self || !self->m_feed.value())
        co_return;
    // A failure shows nothing: the card keeps what it knew.
    const CallOutcome<std::optional<PowerInfoDTO>> got = co_await outcomeOf(
        LinkClient::shared().call<std::optional<PowerInfoDTO>>(QStringLiteral("power.info"), JSONObject(),
                                                               infoTimeout, cancel));
    // The token is checked as well as the outcome, since it may be cancelled when the answer is
    // already in.
    if (!self || got.cancelled || cancel.isCancelled() || !got.value || !*got.value)
        co_return;
    WakeMac::remember(**got.value);
    self->m_info = *got.value;
    emit self->infoChanged();
    emit self->changed();
}

QString WakeCardModel::button() const
{
    return MacScreenText::wakeButton(LinkClient::shared().macName(), m_waking);
}

QString WakeCardModel::hint() const
{
    return MacScreenText::wakeHint(m_note, m_info, Words::computer());
}

void WakeCardModel::wake()
{
    if (m_waking)
        return;
    // Set before the attempt starts, so a second tap returns above until runWake() clears it.
    m_waking = true;
    m_note.reset();
    emit changed();
    Haptics::shared().impact(Haptics::Impact::Light);
    runWake(QPointer<WakeCardModel>(this), m_plan);
}

QCoro::Task<void> WakeCardModel::runWake(QPointer<WakeCardModel> self, WakeMac::Plan plan)
{
    const bool answered = co_await WakeMac::wake(std::move(plan));
    if (!self)
        co_return;
    self->m_waking = false;
    if (answered) {
        Haptics::shared().notify(Haptics::Notice::Success);
        self->m_note.reset();
        emit self->changed();
        co_await self->m_feed.refresh();
        co_return;
    }
    Haptics::shared().notify(Haptics::Notice::Warning);
    self->m_note = MacScreenText::wakeFailure();
    emit self->changed();
}
