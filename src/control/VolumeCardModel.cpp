#include "control/VolumeCardModel.h"

#include "client/LinkClient.h"
#include "control/MacScreenTexts.h"

VolumeCardModel::VolumeCardModel(Feed<MacDTO> &feed, MacPerform perform, QObject *parent)
    : QObject(parent), m_feed(feed), m_perform(std::move(perform))
{
    connect(&m_feed, &FeedBase::valueChanged, this, [this] { follow(m_feed.value()); });
    follow(m_feed.value());
}

void VolumeCardModel::follow(const std::optional<MacDTO> &record)
{
    const std::optional<qint64> volume = record ? record->volume : std::nullopt;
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
    return MacScreenText::whole(m_value);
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
    const std::optional<qint64> value = MacScreenText::rounded(m_value);
    if (!value)
        return;
    send(QPointer<VolumeCardModel>(this), *value);
}

QCoro::Task<void> VolumeCardModel::send(QPointer<VolumeCardModel> self, qint64 value)
{
    JSONObject params{{QStringLiteral("action"), JSONValue(QStringLiteral("volume"))},
                      {QStringLiteral("value"), JSONValue(value)}};
    std::optional<QString> failure;
    try {
        const QString answer = co_await LinkClient::shared().run(QStringLiteral("mac.do"), params, timeout);
        Q_UNUSED(answer);
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!self)
        co_return;
    if (failure)
        emit self->failed(*failure);
    co_await self->m_feed.refresh();
}
