#pragma once

#include <QJsonObject>
#include <QList>

#include <functional>

namespace peer {

class TestComputer;

// The Music tab's player: "music.get" and "music.do", each answering the whole player. A playing
// track's position moves on `clock` and, at the track's end, the player goes on to the next track
// of `playlist` (after the last, back to the first while repeating; otherwise it stops there).
// "next" and "previous" change the track; "previous" later than 3 seconds into one rewinds it.
// The artwork of the tracks and of the recent plays is served by the computer itself, as PNG
// pictures under "/music/".
struct MusicPart
{
    using Clock = std::function<double()>;

    // The player as of `since`; starts as its fixture. An artwork address that is a bare path
    // ("/music/cover-1.png") is answered as that path on the computer.
    QJsonObject music;
    // The tracks the player goes through, in order, told apart by "id": the fixture's track and
    // two more, each with its own artwork.
    QList<QJsonObject> playlist;
    Clock clock; // seconds; the steady clock unless a test sets it
    double since = 0; // when `music`'s position was true

    void install(TestComputer &computer);

    // The player as it stands now, its position brought up to the moment.
    QJsonObject current() const;
    // Sets the track's position, true as of now.
    void setPosition(double seconds);

    // The artwork addresses' paths, each a picture of its own colour.
    static const QList<QByteArray> &artworkPaths();

private:
    QJsonObject answered() const;
    // The track `step` places from `track` in the playlist (wrapping), keeping the player's
    // settings and starting at 0; `track` itself from its start when it is not in the playlist.
    QJsonObject stepped(const QJsonObject &track, int step) const;
    // Whether `track` is the playlist's last.
    bool isLast(const QJsonObject &track) const;

    const TestComputer *m_computer = nullptr;
    QJsonObject m_queued; // the track "play" starts when nothing is loaded
};

} // namespace peer
