/*
 * Joins the polled status to the cards and runs their actions one at a time. Cards call back
 * through performer() into perform(), which marks the tab busy and starts runAction(); that sends
 * mac.do and shows the problem, or shows the answer, refreshes the feed and then frees the tab.
 * Changes of the feed and of the computer's name arrive as one statusChanged, on which the page
 * reads its texts again.
 */
#include "control/MacScreenModel.h"

#include "client/LinkClient.h"
#include "control/MacScreenTexts.h"
#include "link/CallOutcome.h"
#include "link/Words.h"
#include "platform/Haptics.h"

using platform::Haptics;

MacScreenModel::MacScreenModel(QObject *parent) : ScreenModel(parent)
{
    connect(m_feed.get(), &FeedBase::valueChanged, this, &MacScreenModel::statusChanged);
    connect(m_feed.get(), &FeedBase::problemChanged, this, &MacScreenModel::statusChanged);
    connect(m_feed.get(), &FeedBase::hasLoadedChanged, this, &MacScreenModel::statusChanged);
    connect(&m_volume, &VolumeCardModel::failed, this, [this](const QString &text) { setProblem(text); });
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &MacScreenModel::statusChanged);
    releaseWhenAway(*m_modes.rows());
    releaseWhenAway(*m_apps.rows());
}

MacPerform MacScreenModel::performer()
{
    // Captures this unguarded, which holds because the cards that keep the function are members of
    // the model.
    return [this](const QString &action, const QVariantMap &params, const QString &label) {
        perform(action, params, label);
    };
}

void MacScreenModel::appeared()
{
    m_wake.setPageShown(true);
}

void MacScreenModel::disappeared()
{
    m_wake.setPageShown(false);
}

QString MacScreenModel::title() const
{
    return m_feed->value() ? m_feed->value()->name : LinkClient::shared().macName();
}

bool MacScreenModel::showsWakeCard() const
{
    // A problem alone is not enough: while a record is still held, the wake card stays away.
    return !m_feed->value() && m_feed->hasLoaded() && m_feed->problem().has_value();
}

QString MacScreenModel::screenSubtitle() const
{
    const bool see = m_feed->value() && m_feed->value()->canSeeScreen;
    const bool control = m_feed->value() && m_feed->value()->canControl;
    return MacScreenText::screenSubtitle(see, control, Words::computer());
}

QString MacScreenModel::trackpadSubtitle() const
{
    return MacScreenText::trackpadSubtitle(Words::computer());
}

QString MacScreenModel::cameraSubtitle() const
{
    return MacScreenText::cameraSubtitle(Words::computer());
}

QString MacScreenModel::workComputerSubtitle() const
{
    return MacScreenText::workComputerSubtitle(Words::computer());
}

void MacScreenModel::perform(const QString &action, const QVariantMap &params, const QString &label)
{
    if (m_busy)
        return;
    // Set before the request starts, so a second tap is dropped from here on; an empty label
    // counts as busy too.
    setBusy(label);
    Haptics::shared().impact(Haptics::Impact::Light);
    JSONObject request;
    for (auto it = params.begin(); it != params.end(); ++it)
        request.insert_or_assign(it.key(), JSONValue(it.value().toString()));
    // Written after the parameters, so one named "action" can't replace the action itself.
    request.insert_or_assign(QStringLiteral("action"), JSONValue(action));
    runAction(QPointer<MacScreenModel>(this), std::move(request), sleeper());
}

QCoro::Task<void> MacScreenModel::runAction(QPointer<MacScreenModel> self, JSONObject params, Sleeper hold)
{
    const CallOutcome<QString> ran = co_await outcomeOf(
        LinkClient::shared().run(QStringLiteral("mac.do"), params, actionTimeout));
    // The model may be destroyed during the wait, so self is tested before its next use.
    if (!self || ran.cancelled)
        co_return;
    if (ran.failure) {
        self->setProblem(*ran.failure);
        self->setBusy(std::nullopt);
        co_return;
    }
    self->setResult(*ran.value);
    // Awaited before the pause starts, so the answer's time on screen isn't used up by the
    // refresh.
    co_await self->m_feed->refresh();
    co_await pauseWith(hold, answerShown, CancelToken());
    if (!self)
        co_return;
    // The answer goes before busy does, so the next action can't start with an old answer still
    // up.
    self->setResult(std::nullopt);
    self->setBusy(std::nullopt);
}

void MacScreenModel::setBusy(std::optional<QString> label)
{
    if (m_busy == label)
        return;
    const bool was = m_busy.has_value();
    m_busy = std::move(label);
    // Only the step between idle and busy is announced; a new label alone emits nothing.
    if (was != m_busy.has_value())
        emit busyChanged();
}

void MacScreenModel::setResult(std::optional<QString> text)
{
    if (m_result == text)
        return;
    m_result = std::move(text);
    emit resultChanged();
}

void MacScreenModel::dismissProblem()
{
    clearProblem();
}
