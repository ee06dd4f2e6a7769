#pragma once

#include "Area.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace peer {

struct Call;
struct Outcome;
class TestComputer;

// The computer's security camera. "camera.get" answers the newest frame, a JPEG of a yard drawn
// with a cat walking across it and the time stamped in its corner; a call whose "after" is the
// newest frame's number waits (held, as `TestComputer::release` lets it go) and is answered with
// a new frame drawn as it goes. "camera.do" arms, sounds the alarm and records; a recording and
// the alarm end by themselves, and a recording saves an event with its clip. "camera.events"
// lists the events after "since", "camera.clip" serves a clip in parts of `partSizes`,
// "camera.listen" a 440 Hz tone in chunks of `chunkSizes` (held like frames when the phone has
// the newest), and "camera.talk" keeps the sound it is sent. `pace()` lets the held answers go by
// itself, for a person watching.
class CameraArea : public Area
{
public:
    // "camera.get"
    bool armed = false; // starts as its fixture
    bool alarm = false;
    bool recording = false;
    bool numbered = true; // false: replies carry no "frame" and are answered at once
    std::optional<QString> jpegText; // sent as "jpeg" in place of the drawn frame (undecodable ones)
    qint64 frame = 0; // the newest frame's number; 0 before the first
    QSize frameSize{640, 480};
    std::chrono::milliseconds recordingLength = std::chrono::seconds(30);
    std::chrono::milliseconds alarmLength = std::chrono::minutes(3);

    // "camera.events": newest first; starts as its fixture. `answersNull`: the result is null.
    QJsonArray events;
    bool answersNull = false;
    bool filtersSince = true; // false: every event, whatever "since" says, as a computer may


    // "camera.clip": each event's clip by id. Part n is partSizes[n] bytes (the last entry past
    // the end), and empty when n is in `emptyParts`.
    enum class Total {
        Whole,   // the clip's size
        Growing, // as the clip is still being written: up to the end of the part after this one
        Zero,
    };
    QMap<QString, QByteArray> clips;
    QList<qint64> partSizes{100000};
    QSet<int> emptyParts;
    Total total = Total::Whole;
    QByteArray recordedClip; // what a recording saves; patterned bytes unless set

    // "camera.listen": the number of the newest sound answered, and the chunks of each answer.
    qint64 seq = 0;
    QList<qsizetype> chunkSizes{3200}; // 100 ms each

    // "camera.talk": the sound of each call, in order.
    QList<QByteArray> talks;

    void install(TestComputer &computer) override;

    // The yard at `at`, as the camera sees it.
    QByteArray frameJpeg(const QDateTime &at) const;
    // The newest frame answered.
    const QByteArray &newestJpeg() const { return m_jpeg; }
    // One second of the 440 Hz tone (16 kHz mono signed 16-bit little-endian); it loops seamlessly.
    static QByteArray tone();

    // Saves an event at `at` (seconds since 1970) with the yard's photo and, given one, a clip;
    // the event, now first in `events`.
    QJsonObject saveEvent(double at, std::optional<QByteArray> clip = {}, double clipSeconds = 0);
    // Ends the recording under way as its time would, saving its event.
    void endRecording();

    // Lets held frames go every `frames` and held sound every `sound` (0: only when a test says).
    void pace(std::chrono::milliseconds frames, std::chrono::milliseconds sound);

private:
    QImage frameImage(const QDateTime &at) const;
    QJsonObject state(bool withFrame);
    Outcome get(const Call &call);
    Outcome act(const Call &call);
    Outcome eventsSince(const Call &call) const;
    Outcome clipPart(const Call &call) const;
    Outcome listen(const Call &call);
    QJsonObject nextSound();
    Outcome talk(const Call &call);
    qint64 partSize(int index) const;

    TestComputer *m_computer = nullptr;
    QByteArray m_jpeg;
    double m_recordingSince = 0;
    qsizetype m_toneAt = 0;
    int m_saved = 0;
    QTimer m_recordingEnd;
    QTimer m_alarmEnd;
    QTimer m_frames;
    QTimer m_sound;
};

} // namespace peer
