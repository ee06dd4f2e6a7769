/*
 * Turns slider moves and button taps into "sound.do" requests and passes each new record on to the
 * page as changed(). A dragged volume lives in m_dragging and hides the record's volume until a
 * volume call has ended; mute and the choice of output keep nothing here and show only once a
 * record brings them.
 */
#include "pages/SoundScreenModel.h"

#include "kit/Format.h"
#include "platform/Haptics.h"

namespace {

const QString method = QStringLiteral("sound.do");

JSONObject action(const char *name)
{
    JSONObject params;
    params.emplace(QStringLiteral("action"), QString::fromLatin1(name));
    return params;
}

} // namespace

SoundScreenModel::SoundScreenModel(QObject *parent) : ScreenModel(parent)
{
    m_playing.follow(
        *m_feed, [](const SoundDTO &sound) { return NameRow::rowsOf(sound.playing); },
        [](const SoundDTO &sound) { return sound.playing.size(); });
    connect(m_feed.get(), &FeedBase::valueChanged, this, &SoundScreenModel::changed);
}

QString SoundScreenModel::percentOf(double volume)
{
    return Number::whole(volume * 100);
}

double SoundScreenModel::volume() const
{
    if (m_dragging)
        return *m_dragging;
    return m_feed->value() ? m_feed->value()->volume : 0;
}

void SoundScreenModel::drag(double value)
{
    // An empty optional equals no number, so the first move of a touch is taken even when it is to
    // 0.
    if (m_dragging == value)
        return;
    m_dragging = value;
    emit changed();
}

void SoundScreenModel::release()
{
    // The drag stays set while the call runs, so volume() does not jump back to the record's older
    // value in between.
    if (m_dragging)
        sendVolume(QPointer<SoundScreenModel>(this), *m_dragging);
}

// Whichever volume call ends first clears the drag, also while a newer drag is under way.
QCoro::Task<void> SoundScreenModel::sendVolume(QPointer<SoundScreenModel> self, double value)
{
    JSONObject params = action("volume");
    params.emplace(QStringLiteral("value"), value);
    co_await self->m_feed->send(method, params, actionTimeout);
    // During the wait the page may have been destroyed, or another volume call may have cleared
    // the drag already.
    if (!self || !self->m_dragging)
        co_return;
    self->m_dragging.reset();
    emit self->changed();
}

void SoundScreenModel::mute()
{
    act(action("mute"));
}

void SoundScreenModel::chooseOutput(qint64 id)
{
    JSONObject params = action("output");
    params.emplace(QStringLiteral("id"), id);
    act(std::move(params));
}

void SoundScreenModel::act(JSONObject params)
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    m_feed->send(method, std::move(params), actionTimeout);
}
