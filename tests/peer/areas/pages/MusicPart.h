#pragma once

#include <QJsonObject>

#include <functional>

namespace peer {

class TestComputer;

// The Music tab's player: "music.get" and "music.do", each answering the whole player. A playing
// track's position moves on `clock`; the artwork of the track and of the recent plays is served
// by the computer itself, as PNG pictures under "/music/".
struct MusicPart
{
    using Clock = std::function<double()>;

    // The player as of `since`; starts as its fixture. An artwork address that is a bare path
    // ("/music/cover-1.png") is answered as that path on the computer.
    QJsonObject music;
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

    const TestComputer *m_computer = nullptr;
    QJsonObject m_queued; // the track "play" starts when nothing is loaded
};

} // namespace peer
