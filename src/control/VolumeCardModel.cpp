/*
 * Keeps a slider position in step with the volume in the feed's record and sends that position to
 * the computer when the user lets go. Feed changes pass through follow(), which leaves the slider
 * alone during a drag. release() ends the drag and hands the rounded position to send(), which
 * refreshes the feed once the call is over, whether it succeeded or failed.
 */
#include "control/VolumeCardModel.h"

#include "client/LinkClient.h"
#include "kit/Format.h"
#include "link/CallOutcome.h"

VolumeCardModel::VolumeCardModel(Feed<MacDTO> &feed, MacPerform perform, QObject *parent)
    : ScreenModel(parent), m_feed(feed), m_perform(std::move(perform))
{
    connect(&m_feed, &FeedBase::valueChanged, this, [this] { follow(m_feed.value()); });
    follow(m_feed.value());
}

void VolumeCardModel::follow(const std::optional<MacDTO> &record)
{
    const std::optional<qint64> volume = record ? record->volume : std::nullopt;
    // The comparison is with the last reported volume, not the slider: after a report of 30 and a
    // move to 70, another 30 leaves the slider at 70.
    if (volume == m_reported)
        return;
    m_reported = volume;
    if (volume && !m_dragging)
        setValue(double(*volume));
}

void VolumeCardModel::setValue(double value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit changed();
}

QString VolumeCardModel::text() const
{
    return Number::whole(m_value);
}

void VolumeCardModel::setDragging(bool dragging)
{
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    emit changed();
}

void VolumeCardModel::mute()
{
    m_perform(QStringLiteral("mute"), {}, QStringLiteral("Mute"));
}

void VolumeCardModel::unmute()
{
    m_perform(QStringLiteral("unmute"), {}, QStringLiteral("Unmute"));
}

void VolumeCardModel::beginDrag()
{
    setDragging(true);
}

void VolumeCardModel::release()
{
    setDragging(false);
    const std::optional<qint64> value = Number::rounded(m_value);
    if (!value)
        return;
    send(QPointer<VolumeCardModel>(this), *value);
}

QCoro::Task<void> VolumeCardModel::send(QPointer<VolumeCardModel> self, qint64 value)
{
    JSONObject params{{QStringLiteral("action"), JSONValue(QStringLiteral("volume"))},
                      {QStringLiteral("value"), JSONValue(value)}};
    const CallOutcome<QString> sent = co_await outcomeOf(LinkClient::shared().run(QStringLiteral("mac.do"), params, timeout));
    // The card may be destroyed during the wait, so `self` is checked before it is used.
    if (!self || sent.cancelled)
        co_return;
    if (sent.failure)
        emit self->failed(*sent.failure);
    co_await self->m_feed.refresh();
}
