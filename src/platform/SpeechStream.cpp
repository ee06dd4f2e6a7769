/*
 * Carries samples between two threads through a ring of bytes of fixed size. put() copies in and
 * sleeps while the ring is full; take() copies out and wakes it, as does stop(). One mutex guards
 * the state that changes, and the held bytes are described by their start and their count alone.
 */
#include "platform/SpeechStream.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Rounded down to an even size of at least 2 (7 becomes 6, 1 becomes 2), so a sample is never
// split at the ring's end.
SpeechStream::SpeechStream(qsizetype capacity) : m_ring(size_t(std::max<qsizetype>(capacity, 2) & ~qsizetype(1))) {}

void SpeechStream::begin(int rate)
{
    const QMutexLocker locked(&m_lock);
    m_rate = rate;
}

bool SpeechStream::put(const qint16 *samples, qsizetype count)
{
    const char *bytes = reinterpret_cast<const char *>(samples);
    qsizetype left = count * qsizetype(sizeof(qint16));
    QMutexLocker locked(&m_lock);
    while (left > 0) {
        // Checked again after each wake, since a wait may also end for stop() or for no reason.
        while (!m_stopped && m_held == capacity())
            m_room.wait(&m_lock);
        if (m_stopped)
            return false;
        // Into the free part after the held bytes, up to the ring's end; the rest goes round.
        const qsizetype at = (m_first + m_held) % capacity();
        // With capacity 8, first 4, held 2 and 6 bytes to put, 2 go in at 6, then 4 at 0.
        const qsizetype piece = std::min({left, capacity() - m_held, capacity() - at});
        std::memcpy(m_ring.data() + at, bytes, size_t(piece));
        m_held += piece;
        bytes += piece;
        left -= piece;
    }
    return !m_stopped;
}

void SpeechStream::end()
{
    const QMutexLocker locked(&m_lock);
    m_ended = true;
}

int SpeechStream::rate() const
{
    const QMutexLocker locked(&m_lock);
    return m_rate;
}

qsizetype SpeechStream::available() const
{
    const QMutexLocker locked(&m_lock);
    return m_held;
}

QByteArray SpeechStream::take(qsizetype maxBytes)
{
    const QMutexLocker locked(&m_lock);
    // Rounded down to whole samples: a limit of 5 takes 4 bytes.
    const qsizetype size = std::min(m_held, maxBytes) & ~qsizetype(1);
    if (size <= 0)
        return {};
    QByteArray out(size, Qt::Uninitialized);
    // The part up to the ring's end comes first, then what went round to its start, which may be
    // nothing.
    const qsizetype head = std::min(size, capacity() - m_first);
    std::memcpy(out.data(), m_ring.data() + m_first, size_t(head));
    std::memcpy(out.data() + head, m_ring.data(), size_t(size - head));
    m_first = (m_first + size) % capacity();
    m_held -= size;
    m_room.wakeAll();
    return out;
}

bool SpeechStream::ended() const
{
    const QMutexLocker locked(&m_lock);
    return m_ended;
}

bool SpeechStream::atEnd() const
{
    const QMutexLocker locked(&m_lock);
    return m_ended && m_held == 0;
}

void SpeechStream::stop()
{
    const QMutexLocker locked(&m_lock);
    m_stopped = true;
    m_room.wakeAll();
}

} // namespace platform
