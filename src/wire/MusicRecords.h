/*
 * Describes as plain data the music player's state: a status word, the loaded track if there is
 * one, and the recently played tracks. MusicDTO is the outer record and holds the other two. Times
 * come in two forms, lengths within a track and moments since 1970, both as seconds in a double.
 */
#pragma once

#include "wire/Record.h"

// The track loaded in the computer's player.
struct TrackDTO : wire::Record<TrackDTO>
{
    // An ordinary field here, unlike in PlayDTO: the loaded track is a single value and not an
    // item of a list.
    QString id;
    QString name;
    QString artist;
    QString album;
    QString artworkURL;
    double duration = 0; // seconds
    // Goes stale while `playing` is true. To show the present place, add the time since the answer
    // and stop at `duration`: 200 read 5 seconds ago is now 205, or 203 in a track of 203 seconds.
    double position = 0; // seconds, when the computer answered
    bool playing = false;
    qint64 volume = 0; // percent
    bool shuffling = false;
    bool repeating = false;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("id", &TrackDTO::id),
                          wire::field("name", &TrackDTO::name),
                          wire::field("artist", &TrackDTO::artist),
                          wire::field("album", &TrackDTO::album),
                          wire::field("artworkURL", &TrackDTO::artworkURL),
                          wire::field("duration", &TrackDTO::duration),
                          wire::field("position", &TrackDTO::position),
                          wire::field("playing", &TrackDTO::playing),
                          wire::field("volume", &TrackDTO::volume),
                          wire::field("shuffling", &TrackDTO::shuffling),
                          wire::field("repeating", &TrackDTO::repeating)};
    }
};

// One recently played track.
struct PlayDTO : wire::Record<PlayDTO>
{
    // The date is no part of the identity, so two plays with the same id count as the same item.
    QString id;
    QString name;
    QString artist;
    QString artworkURL;
    double date = 0; // seconds since 1970

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &PlayDTO::id), wire::field("name", &PlayDTO::name),
                          wire::field("artist", &PlayDTO::artist), wire::field("artworkURL", &PlayDTO::artworkURL),
                          wire::field("date", &PlayDTO::date)};
    }
};

// The music player on the computer ("music.get", "music.do").
struct MusicDTO : wire::Record<MusicDTO>
{
    QString status; // "notConnected", "denied", "notRunning"; any other word: the player is reachable
    // May be absent even when the status word says the player is reachable, so test both.
    std::optional<TrackDTO> track;
    QList<PlayDTO> recent;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("status", &MusicDTO::status), wire::field("track", &MusicDTO::track),
                          wire::field("recent", &MusicDTO::recent)};
    }
};
