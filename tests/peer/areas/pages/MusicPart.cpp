/*
 * Plays a music player whose position is worked out when asked for, with no timer. `music` is a
 * snapshot that was true at `since`; current() adds the time passed on `clock` and walks through
 * `playlist` where tracks have ended. "music.do" first makes that result the new snapshot, then
 * applies the action. Both calls reply through answered(), which turns bare artwork paths into
 * full addresses. install() has to run first, as it sets the clock, the playlist and the computer
 * the others rely on.
 */
#include "MusicPart.h"

#include "TestComputer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace peer {

namespace {

const QString trackKey = QStringLiteral("track");
const QString positionKey = QStringLiteral("position");
const QString durationKey = QStringLiteral("duration");
const QString playingKey = QStringLiteral("playing");

// How far into a track "previous" rewinds it rather than going back a track.
constexpr double rewindAfter = 3;

// Counts from the steady clock's own start, so only the difference between two readings means
// anything; changing the system time doesn't move a track.
double steadyNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A square cover: a diagonal of two colours and a circle, as album art might be.
QByteArray coverPng(QColor color)
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color.darker(160));
    painter.drawPolygon(QPolygon({{0, 300}, {300, 0}, {300, 300}}));
    painter.setBrush(color.lighter(150));
    painter.drawEllipse(QPoint(150, 150), 70, 70);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The computer's own address for `path`.
QString addressOf(const TestComputer &computer, const QByteArray &path)
{
    const QList<QString> hosts = computer.hostsWith(Role::Computer);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // The list of hosts may be empty, and first() needs an entry, so host 0 stands in.
    url.setHost(hosts.isEmpty() ? computer.host(0) : hosts.first());
    url.setPort(computer.port());
    url.setPath(QString::fromLatin1(path));
    return url.toString();
}

// The fixture's artwork, on the computer.
QJsonObject withArtworkPaths(QJsonObject music)
{
    const QList<QByteArray> &paths = MusicPart::artworkPaths();
    QJsonObject track = music.value(trackKey).toObject();
    track.insert(QStringLiteral("artworkURL"), QString::fromLatin1(paths.first()));
    music.insert(trackKey, track);
    QJsonArray recent = music.value(QStringLiteral("recent")).toArray();
    for (qsizetype i = 0; i < recent.size(); ++i) {
        QJsonObject play = recent.at(i).toObject();
        // The loaded track has the first cover, so the plays begin with the second and wrap: with
        // three covers, plays 0 to 3 get covers 2, 3, 1 and 2.
        play.insert(QStringLiteral("artworkURL"), QString::fromLatin1(paths.at((i + 1) % paths.size())));
        recent.replace(i, play);
    }
    music.insert(QStringLiteral("recent"), recent);
    return music;
}

// The fields in which an added track differs from the fixture's; `duration` is in seconds.
struct Tune
{
    const char *id, *name, *artist, *album;
    double duration;
};

// The fixture's track and two more after it, each with the next artwork.
QList<QJsonObject> playlistAfter(const QJsonObject &first)
{
    static constexpr Tune more[] = {{"4B7E20A9C1", "Avril 14th", "Aphex Twin", "Drukqs", 125},
                                    {"9D03F6B25E", "Nuvole Bianche", "Ludovico Einaudi", "Una Mattina", 357}};
    const QList<QByteArray> &paths = MusicPart::artworkPaths();
    QList<QJsonObject> tracks{first};
    for (const Tune &tune : more) {
        // Starting from a copy keeps the other fields of the fixture's track, so each entry has
        // the same shape.
        QJsonObject track = first;
        track.insert(QStringLiteral("id"), QLatin1String(tune.id));
        track.insert(QStringLiteral("name"), QLatin1String(tune.name));
        track.insert(QStringLiteral("artist"), QLatin1String(tune.artist));
        track.insert(QStringLiteral("album"), QLatin1String(tune.album));
        // `tracks` already holds the fixture's track, so its size is 1 and then 2 here, which
        // picks covers 2 and 3.
        track.insert(QStringLiteral("artworkURL"), QString::fromLatin1(paths.at(tracks.size() % paths.size())));
        track.insert(durationKey, tune.duration);
        tracks.append(track);
    }
    return tracks;
}

// Only an address beginning with "/" is completed. A full address passes unchanged, and a missing
// one stays missing.
void placeArtwork(QJsonObject &record, const TestComputer &computer)
{
    const QString address = record.value(QStringLiteral("artworkURL")).toString();
    if (address.startsWith(QLatin1Char('/')))
        record.insert(QStringLiteral("artworkURL"), addressOf(computer, address.toLatin1()));
}

} // namespace

const QList<QByteArray> &MusicPart::artworkPaths()
{
    static const QList<QByteArray> paths{"/music/cover-1.png", "/music/cover-2.png", "/music/cover-3.png"};
    return paths;
}

// Works on copies and leaves `music` and `since` alone, so asking twice doesn't count the time
// twice. A paused or missing track is returned as stored, however long ago `since` was.
QJsonObject MusicPart::current() const
{
    QJsonObject now = music;
    QJsonObject track = now.value(trackKey).toObject();
    if (track.isEmpty() || !track.value(playingKey).toBool())
        return now;
    double moved = track.value(positionKey).toDouble() + (clock() - since);
    // Track after track while the time covers them; a track without length ends at once.
    for (qsizetype played = 0; played <= playlist.size(); ++played) {
        // Time left over carries into the next track: 120 seconds into the 125-second one, 10
        // seconds later, `moved` is 130, so the next track stands at 5.
        const double duration = track.value(durationKey).toDouble();
        if (moved < duration)
            break;
        // The player stops at a track without length, at the last one unless repeating, or once as
        // many tracks have been passed as the playlist holds. That last limit bounds the walk when
        // a repeating list meets a long gap: of three tracks, three can be passed and the fourth
        // stop is final. It also ends a track when the playlist is empty.
        if (duration <= 0 || (isLast(track) && !track.value(QStringLiteral("repeating")).toBool())
            || played == playlist.size()) {
            // The position rests at the track's end rather than beyond it; a negative length
            // counts as 0.
            moved = std::max(duration, 0.0);
            track.insert(playingKey, false);
            break;
        }
        moved -= duration;
        track = stepped(track, 1);
    }
    track.insert(positionKey, moved);
    now.insert(trackKey, track);
    return now;
}

QJsonObject MusicPart::stepped(const QJsonObject &track, int step) const
{
    const QJsonValue id = track.value(QStringLiteral("id"));
    const auto at = std::find_if(playlist.begin(), playlist.end(),
                                 [&id](const QJsonObject &entry) { return entry.value(QStringLiteral("id")) == id; });
    // Returning here also keeps an empty playlist away from the division by its size below.
    if (at == playlist.end()) {
        QJsonObject again = track;
        again.insert(positionKey, 0.0);
        return again;
    }
    const qsizetype size = playlist.size();
    // In C++ the remainder of a negative number is negative, hence the added `size`: from the
    // first of three tracks, step -1 gives -1, then 2, the last track. Step 1 from the last gives
    // 3 % 3, the first.
    QJsonObject next = playlist.at(((at - playlist.begin() + step) % size + size) % size);
    // The playlist's entries still hold the settings from when they were made, so the player's
    // present ones replace them.
    for (const char *kept : {"playing", "volume", "shuffling", "repeating"})
        next.insert(QLatin1String(kept), track.value(QLatin1String(kept)));
    next.insert(positionKey, 0.0);
    return next;
}

bool MusicPart::isLast(const QJsonObject &track) const
{
    // last() needs an entry, so an empty playlist is ruled out first.
    return !playlist.isEmpty() && playlist.last().value(QStringLiteral("id")) == track.value(QStringLiteral("id"));
}

// Full addresses go into the answer only; `music` keeps the bare paths, and each answer builds
// them from the computer's present host and port.
QJsonObject MusicPart::answered() const
{
    QJsonObject now = current();
    QJsonObject track = now.value(trackKey).toObject();
    // Writing back an empty track would turn a null or missing one into an empty object.
    if (!track.isEmpty()) {
        placeArtwork(track, *m_computer);
        now.insert(trackKey, track);
    }
    QJsonArray recent = now.value(QStringLiteral("recent")).toArray();
    for (qsizetype i = 0; i < recent.size(); ++i) {
        QJsonObject play = recent.at(i).toObject();
        placeArtwork(play, *m_computer);
        recent.replace(i, play);
    }
    now.insert(QStringLiteral("recent"), recent);
    return now;
}

// Time played since the old `since` is dropped, and the track changed is the one in the snapshot,
// even if current() would already be on a later one. It needs `clock`, so install() comes first.
void MusicPart::setPosition(double seconds)
{
    QJsonObject track = music.value(trackKey).toObject();
    track.insert(QStringLiteral("position"), seconds);
    music.insert(trackKey, track);
    since = clock();
}

void MusicPart::install(TestComputer &computer)
{
    // Puts the steady clock back, so a test sets its own clock after install(). `since` then still
    // holds a steady clock reading and must be set on the new scale too, as setPosition() does.
    clock = steadyNow;
    since = clock();
    m_computer = &computer;
    // Without a fixture the player starts from an empty object.
    music = withArtworkPaths(computer.fixture(QStringLiteral("music.get")).value_or(QJsonValue()).toObject());
    m_queued = music.value(trackKey).toObject();
    playlist = playlistAfter(m_queued);
    const QList<QColor> colors{QColor(0x2A78D6), QColor(0xD1408F), QColor(0x16996A)};
    for (qsizetype i = 0; i < artworkPaths().size(); ++i) {
        // There must be a colour for each artwork path, as at() needs a valid index. The picture
        // is drawn once and the route keeps its own copy.
        const QByteArray png = coverPng(colors.at(i));
        computer.route(artworkPaths().at(i), [&computer, png](const HttpRequest &, HttpResponder responder) {
            responder.reply(200, png, computer.replyHeaders("image/png"));
        });
    }
    computer.handle(QStringLiteral("music.get"), [this](const Call &) { return Outcome::success(answered()); });
    computer.handle(QStringLiteral("music.do"), [this](const Call &call) {
        // The time played so far has to be settled before the action: pausing 5 seconds after
        // position 10 must store 15, not 10. `since` moves along with it, or those seconds would
        // be counted again.
        music = current();
        since = clock();
        QJsonObject track = music.value(trackKey).toObject();
        const QString action = call.params.value(QStringLiteral("action")).toString();
        const QJsonValue value = call.params.value(QStringLiteral("value"));
        // The order of the tests matters: "play" with nothing loaded comes before the branch that
        // switches playing on or off, and "previous" past `rewindAfter` before the plain one. At
        // exactly 3 seconds "previous" goes back a track.
        if (action == QLatin1String("connect") || action == QLatin1String("open"))
            music.insert(QStringLiteral("status"), QStringLiteral("paused"));
        else if (action == QLatin1String("play") && track.isEmpty())
            track = m_queued;
        else if (action == QLatin1String("toggle") || action == QLatin1String("play"))
            track.insert(QStringLiteral("playing"), !track.value(QStringLiteral("playing")).toBool());
        else if (action == QLatin1String("seek"))
            track.insert(QStringLiteral("position"), value.toDouble());
        else if (action == QLatin1String("next"))
            track = stepped(track, 1);
        else if (action == QLatin1String("previous") && track.value(positionKey).toDouble() > rewindAfter)
            track.insert(positionKey, 0.0);
        else if (action == QLatin1String("previous"))
            track = stepped(track, -1);
        else if (action == QLatin1String("shuffle"))
            track.insert(QStringLiteral("shuffling"), value.toBool());
        else if (action == QLatin1String("repeat"))
            track.insert(QStringLiteral("repeating"), value.toBool());
        else if (action == QLatin1String("volume"))
            track.insert(QStringLiteral("volume"), value.toDouble());
        else
            return Outcome::refusal(QStringLiteral("Spotify can't do that."));
        if (!track.isEmpty())
            music.insert(trackKey, track);
        return Outcome::success(answered());
    });
}

} // namespace peer
