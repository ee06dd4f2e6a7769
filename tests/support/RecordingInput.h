#pragma once

#include "platform/AudioInput.h"

#include <QByteArray>
#include <QList>
#include <QTimer>
#include <QtEndian>

#include <cstring>
#include <optional>
#include <utility>

namespace testsupport {

// 16-bit PCM from a WAV file as espeak-ng writes it, with its rate; nothing when it is not one.
inline std::optional<std::pair<QList<qint16>, int>> readWav(const QByteArray &file)
{
    if (!file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    int rate = 0;
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const auto size = qsizetype(qFromLittleEndian<quint32>(file.constData() + at + 4));
        const char *body = file.constData() + at + 8;
        if (id == "fmt ")
            rate = int(qFromLittleEndian<quint32>(body + 4));
        if (id == "data") {
            const qsizetype bytes = std::min(size, file.size() - at - 8);
            QList<qint16> samples(bytes / 2);
            memcpy(samples.data(), body, size_t(samples.size()) * 2);
            return std::pair{samples, rate};
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// A microphone that hears a recording in real time: one buffer of the tap's size every time so
// many frames would have been heard, in stereo, as a desktop's input often is.
class RecordingInput final : public platform::AudioInput
{
public:
    RecordingInput(QList<qint16> mono, int rate)
        : m_mono(std::move(mono)), m_format{rate, 2, platform::SampleKind::Int16}
    {
        QObject::connect(&m_clock, &QTimer::timeout, [this] { tick(); });
    }

    platform::AudioFormat format() const override { return m_format; }
    void installTap(int frames, Tap tap) override
    {
        m_frames = frames;
        m_tap = std::move(tap);
    }
    void removeTap() override { m_tap = nullptr; }
    std::optional<QString> start() override
    {
        m_clock.start(1000 * m_frames / m_format.rate);
        return std::nullopt;
    }
    void stop() override { m_clock.stop(); }
    bool isRunning() const override { return m_clock.isActive(); }

    bool heardItAll() const { return m_next + m_frames > m_mono.size(); }

private:
    void tick()
    {
        if (heardItAll() || !m_tap)
            return;
        QByteArray bytes(qsizetype(m_frames) * m_format.bytesPerFrame(), Qt::Uninitialized);
        auto *stereo = reinterpret_cast<qint16 *>(bytes.data());
        for (int i = 0; i < m_frames; ++i)
            stereo[2 * i] = stereo[2 * i + 1] = m_mono[m_next + i];
        m_next += m_frames;
        m_tap(platform::AudioBlock(bytes, m_format));
    }

    QList<qint16> m_mono;
    platform::AudioFormat m_format;
    QTimer m_clock;
    int m_frames = 0;
    qsizetype m_next = 0;
    Tap m_tap;
};

} // namespace testsupport
