/*
 * Shows the computer's player from polled records and sends the user's actions back through the
 * same feed. Each new value goes through take(), which copies the track and stamps its arrival; a
 * timer then moves only the current time, and position() adds the difference to the track's own
 * position. Scrubbing and volume dragging each have a flag between their begin and end calls,
 * which keeps take() from overwriting the held value. Commands all leave through send().
 */
#include "pages/MusicScreenModel.h"

#include "client/LinkClient.h"
#include "kit/Format.h"
#include "link/Words.h"
#include "platform/Haptics.h"
#include "platform/SteadyClock.h"

#include <cmath>

namespace {

// A shorter history comes back whole, as mid() stops at the end of the list.
QList<PlayDTO> firstRecent(const MusicDTO &music)
{
    return music.recent.mid(0, MusicScreenModel::recentShown);
}

} // namespace

MusicScreenModel::MusicScreenModel(QObject *parent) : ScreenModel(parent)
{
    // Equal stamps mean that no time has passed, so the estimate starts at the record's own
    // position.
    m_received = m_now = steadyNow();
    m_recent.follow(*m_feed, firstRecent);
    releaseWhenAway(m_recent);
    // artwork() depends on being away but announces itself through changed(), so coming and going
    // must raise it too.
    connect(this, &ScreenModel::awayChanged, this, &MusicScreenModel::changed);
    m_tick.setInterval(tickInterval);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &MusicScreenModel::tick);
    connect(m_feed.get(), &FeedBase::valueChanged, this, &MusicScreenModel::take);
    // The hint texts depend on both the state and the computer's name. Chaining the signals
    // refreshes them for either, while a new name alone leaves the other properties untouched.
    connect(this, &MusicScreenModel::changed, this, &MusicScreenModel::textsChanged);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &MusicScreenModel::textsChanged);
}

QString MusicScreenModel::clockText(double seconds)
{
    // Cutting keeps a second from showing before it is complete: 59.9 is passed on as 59.
    return TimeText::clock(std::trunc(seconds));
}

void MusicScreenModel::setClock(platform::SteadyClock clock)
{
    ScreenModel::setClock(std::move(clock));
    // Both stamps must come from the same clock. Keeping an old one would add the gap between the
    // two clocks to the position.
    m_received = m_now = steadyNow();
    emit positionChanged();
}

QString MusicScreenModel::state() const
{
    if (!m_feed->value())
        return {};
    const QString &status = m_feed->value()->status;
    if (status == QLatin1String("notConnected") || status == QLatin1String("denied")
        || status == QLatin1String("notRunning"))
        return status;
    // Any other status is judged by the track alone, so an unfamiliar one still gives a usable
    // state.
    return m_track ? QStringLiteral("player") : QStringLiteral("nothingQueued");
}

QString MusicScreenModel::hintSymbol() const
{
    return state() == QLatin1String("denied") ? QStringLiteral("hand.raised.fill") : QStringLiteral("music.note");
}

QString MusicScreenModel::hintTitle() const
{
    const QString now = state();
    if (now == QLatin1String("notConnected"))
        return QStringLiteral("Connect Spotify");
    if (now == QLatin1String("denied"))
        return QStringLiteral("The ") + Words::computer() + QStringLiteral(" is blocking this");
    if (now == QLatin1String("notRunning"))
        return QStringLiteral("Spotify isn't open");
    return QStringLiteral("Nothing queued");
}

QString MusicScreenModel::hintMessage() const
{
    const QString now = state();
    const QString word = Words::computer();
    if (now == QLatin1String("notConnected"))
        return QStringLiteral("Kestrel controls the Spotify app on your ") + word + QStringLiteral(". The ") + word
            + QStringLiteral(" will ask once whether to allow it.");
    // Names the Mac and its settings whatever the computer is.
    if (now == QLatin1String("denied"))
        return QStringLiteral("On your Mac, open System Settings, Privacy & Security, Automation, and let Kestrel "
                              "control Spotify.");
    if (now == QLatin1String("notRunning"))
        return QStringLiteral("Open it on your ") + word + QStringLiteral(" to see what's playing.");
    return QStringLiteral("Spotify is open on your ") + word + QStringLiteral(" but nothing is playing.");
}

QString MusicScreenModel::hintButton() const
{
    // "denied", "player" and the empty state before the first record have no button. The states
    // named here must match those in hintAction(), or a button would show that does nothing.
    const QString now = state();
    if (now == QLatin1String("notConnected"))
        return QStringLiteral("Connect Spotify");
    if (now == QLatin1String("notRunning"))
        return QStringLiteral("Open Spotify on the ") + Words::computer();
    if (now == QLatin1String("nothingQueued"))
        return QStringLiteral("Play");
    return {};
}

QVariant MusicScreenModel::trackVariant() const
{
    return m_track ? wire::toVariant(*m_track) : QVariant();
}

double MusicScreenModel::position() const
{
    // The finger comes first, so neither ticks nor new records move a held slider.
    if (m_scrubbing)
        return m_scrub;
    if (!m_track)
        return 0;
    if (!m_track->playing)
        return m_track->position;
    // A record at 100 s that arrived at clock time 50 gives 103 at clock time 53. With a duration
    // of 102 it stops at 102 until a new record comes.
    const double x = m_track->position + (m_now - m_received);
    return x < m_track->duration ? x : m_track->duration;
}

double MusicScreenModel::scrubRange() const
{
    // At least 1, so the slider keeps a real range without a track or with a duration of 0.
    return m_track ? std::max(m_track->duration, 1.0) : 1.0;
}

QString MusicScreenModel::total() const
{
    return clockText(m_track ? m_track->duration : 0);
}

void MusicScreenModel::hintAction()
{
    const QString now = state();
    if (now == QLatin1String("notConnected"))
        send(QStringLiteral("connect"));
    else if (now == QLatin1String("notRunning"))
        send(QStringLiteral("open"));
    else if (now == QLatin1String("nothingQueued"))
        send(QStringLiteral("play"));
}

void MusicScreenModel::previous()
{
    transport(QStringLiteral("previous"));
}

void MusicScreenModel::next()
{
    transport(QStringLiteral("next"));
}

void MusicScreenModel::toggle()
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    // The feed's record is changed rather than m_track, because take() replaces m_track with the
    // feed's track at the next valueChanged.
    m_feed->adjust([](MusicDTO &music) {
        if (music.track)
            music.track->playing = !music.track->playing;
    });
    send(QStringLiteral("toggle"));
}

void MusicScreenModel::shuffle()
{
    // The wanted setting is sent as a value, the opposite of the one last received, so without a
    // track there is nothing to work it out from.
    if (m_track)
        transport(QStringLiteral("shuffle"), JSONValue(!m_track->shuffling));
}

void MusicScreenModel::repeat()
{
    if (m_track)
        transport(QStringLiteral("repeat"), JSONValue(!m_track->repeating));
}

void MusicScreenModel::beginScrub()
{
    // Must be read before the flag is set: once scrubbing, position() returns m_scrub itself,
    // which may be left from an earlier moment.
    m_scrub = position();
    m_scrubbing = true;
    emit positionChanged();
}

void MusicScreenModel::scrubTo(double seconds)
{
    // Values arriving outside a drag are ignored, so a slider that merely follows position()
    // cannot change m_scrub.
    if (!m_scrubbing || m_scrub == seconds)
        return;
    m_scrub = seconds;
    emit positionChanged();
}

void MusicScreenModel::endScrub()
{
    if (!m_scrubbing)
        return;
    // The flag drops before the signal, so readers of position() get the estimate again, while
    // m_scrub still holds the finger's last place for the seek. A second call finds the flag down
    // and sends nothing.
    m_scrubbing = false;
    emit positionChanged();
    send(QStringLiteral("seek"), JSONValue(m_scrub));
}

void MusicScreenModel::beginVolume()
{
    m_draggingVolume = true;
}

void MusicScreenModel::setVolume(double volume)
{
    // take() uses this as well as the slider, so it needs no drag. Stopping at an equal value
    // keeps the two from signalling each other in a loop.
    if (m_volume == volume)
        return;
    m_volume = volume;
    emit volumeChanged();
}

void MusicScreenModel::endVolume()
{
    if (!m_draggingVolume)
        return;
    m_draggingVolume = false;
    // The computer gets a whole number, so 42.6 goes out as 43; a value that cannot be rounded
    // sends nothing.
    if (const std::optional<qint64> whole = Number::rounded(m_volume))
        send(QStringLiteral("volume"), JSONValue(*whole));
}

void MusicScreenModel::tick()
{
    // m_received stays put; only the distance to it grows, so a late or lost tick causes no
    // lasting drift.
    m_now = steadyNow();
    emit positionChanged();
}

// Every change of the track (any field, or its coming and going) restarts the estimate from
// the record; the sliders take the record's values unless the user holds them.
void MusicScreenModel::take()
{
    const std::optional<TrackDTO> next = m_feed->value() ? m_feed->value()->track : std::nullopt;
    // An unchanged track leaves both stamps alone, so the estimate runs on instead of jumping back
    // to the same recorded position.
    if (next != m_track) {
        m_received = steadyNow();
        m_now = steadyNow();
        m_track = next;
        if (m_track && !m_draggingVolume)
            setVolume(double(m_track->volume));
        if (m_track && !m_scrubbing)
            m_scrub = m_track->position;
        // Comes after m_track is replaced, since the decision to run reads the new track.
        updateTick();
        emit positionChanged();
    }
    // Sent even when the track is the same, because the status and hasRecord() are read from the
    // feed and may have changed by themselves.
    emit changed();
}

void MusicScreenModel::updateTick()
{
    const bool run = isOnScreen() && m_track && m_track->playing;
    // Starting a running QTimer would begin its interval afresh, so repeated calls leave it alone.
    if (run && !m_tick.isActive())
        m_tick.start();
    else if (!run)
        m_tick.stop();
}

// Adds the light tap to send(); actions that tap for themselves or need no tap call send()
// directly.
void MusicScreenModel::transport(const QString &action, std::optional<JSONValue> value)
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    send(action, std::move(value));
}

void MusicScreenModel::send(const QString &action, std::optional<JSONValue> value)
{
    JSONObject params;
    params.emplace(QStringLiteral("action"), action);
    // Actions without an argument leave the key out altogether rather than sending a null.
    if (value)
        params.emplace(QStringLiteral("value"), std::move(*value));
    m_feed->send(QStringLiteral("music.do"), std::move(params), actionTimeout);
}
