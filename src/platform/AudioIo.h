#pragma once

#include "platform/AudioFormat.h"
#include "platform/Shared.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace platform {

// Live sound out of the speaker, as it arrives: 16 kHz mono signed 16-bit little-endian samples,
// played in the order given while the output runs. Main thread only. The microphone is
// `AudioInputs`' business. Tests put a fake in place.
class AudioIo : public Shared<AudioIo>
{
public:
    // The samples play() takes.
    static AudioFormat format() { return {16000, 1, SampleKind::Int16}; }
    // The most that waits to play: two seconds.
    static constexpr qsizetype maxQueued = 16000 * 2 * 2;

    virtual ~AudioIo() = default;

    // Opens the output; the failure's text, or nothing once it runs (also when it ran already).
    virtual std::optional<QString> start() = 0;
    // Closes the output; what was queued is dropped.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Queues whole samples after those queued before (an odd last byte is dropped). Samples given
    // while the output is closed are dropped, and so are the oldest waiting beyond `maxQueued`,
    // so sound that comes faster than it plays neither grows nor lags without end.
    virtual void play(QByteArray samples) = 0;
    // Drops what is queued and not yet played; the output stays open.
    virtual void clear() = 0;
    // From 0 (silent, still playing) to 1.
    virtual void setVolume(double volume) = 0;
};

// The default output through the audio engine's sink (Qt Multimedia's QAudioSink), pushed: what
// the sink has room for is written every 10 ms into its buffer of a quarter of a second (in pull
// mode Qt 6.4's PulseAudio sink stops reading for good once it runs dry). Silenced when the
// program is about to quit, since Qt may abort at exit over a stream closed just before. Without
// the engine there is no speaker.
class QtAudioIo final : public QObject, public AudioIo
{
    Q_OBJECT

public:
    explicit QtAudioIo(QObject *parent = nullptr);
    ~QtAudioIo() override;

    std::optional<QString> start() override;
    void stop() override;
    bool isRunning() const override { return m_sink != nullptr; }
    void play(QByteArray samples) override;
    void clear() override;
    void setVolume(double volume) override;
    // What waits to be handed to the sink.
    qsizetype queued() const { return m_queued.size(); }

private:
    void feed();

    // The engine's sink while it runs.
    void *m_sink = nullptr;
    QByteArray m_queued;
    QTimer m_feeding;
    double m_volume = 1;
};

} // namespace platform
