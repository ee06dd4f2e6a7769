#pragma once

#include <QByteArray>
#include <QMutex>
#include <QWaitCondition>

#include <vector>

namespace platform {

// Speech on its way from its synthesis on a worker to its player on the main thread: 16-bit mono
// samples, at most `capacity` bytes of them at a time, so a text of any length takes the same
// memory. The worker waits while the stream is full; the player never waits. Both sides hold it
// (in a shared pointer), so either may go first.
class SpeechStream
{
public:
    // About a second and a half of espeak-ng's voice.
    static constexpr qsizetype defaultCapacity = 64 * 1024;

    explicit SpeechStream(qsizetype capacity = defaultCapacity);

    // The synthesis: the sample rate first, then the samples as they are made, then the end.
    void begin(int rate);
    // Waits until every sample found room; false, at once, once the stream is stopped.
    bool put(const qint16 *samples, qsizetype count);
    // The speech is whole, or its synthesis gave up.
    void end();

    // The player: the rate, 0 until the synthesis began.
    int rate() const;
    // Bytes that came and were not taken yet.
    qsizetype available() const;
    // Up to `maxBytes` of them, in whole samples; never waits.
    QByteArray take(qsizetype maxBytes);
    // The synthesis has ended: nothing more will come.
    bool ended() const;
    // Ended, and everything taken.
    bool atEnd() const;
    // Nothing more is wanted: a waiting put() gives up at once, and so does every later one.
    void stop();

    qsizetype capacity() const { return qsizetype(m_ring.size()); }

private:
    mutable QMutex m_lock;
    QWaitCondition m_room;
    std::vector<char> m_ring;
    qsizetype m_first = 0; // where the bytes not taken begin
    qsizetype m_held = 0;
    int m_rate = 0;
    bool m_ended = false;
    bool m_stopped = false;
};

} // namespace platform
