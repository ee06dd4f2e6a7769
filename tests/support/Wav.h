/*
 * Builds WAV files in memory: a 44-byte header, then the samples as they lie in memory, with a
 * sine tone made on top of that.
 */
#pragma once

#include <QByteArray>
#include <QList>

#include <cmath>

namespace testsupport {

// A WAV file of 16-bit samples, `channels` interleaved.
inline QByteArray wavFile(const QList<qint16> &samples, int rate, int channels = 1)
{
    const auto u32 = [](QByteArray &out, quint32 v) { out.append(reinterpret_cast<const char *>(&v), 4); };
    const auto u16 = [](QByteArray &out, quint16 v) { out.append(reinterpret_cast<const char *>(&v), 2); };
    // The helpers and the last append copy numbers as the machine holds them, and WAV is
    // little-endian.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    const quint32 data = quint32(samples.size() * 2);
    QByteArray out("RIFF");
    // The RIFF size leaves out its own first 8 bytes: WAVE (4), the fmt chunk (24) and the data
    // header (8) make 36.
    u32(out, 36 + data);
    out += "WAVEfmt ";
    u32(out, 16);
    u16(out, 1); // PCM
    u16(out, quint16(channels));
    u32(out, quint32(rate));
    u32(out, quint32(rate * channels * 2));
    u16(out, quint16(channels * 2));
    u16(out, 16);
    out += "data";
    u32(out, data);
    out.append(reinterpret_cast<const char *>(samples.constData()), data);
    return out;
}

// A short mono tone: `ms` milliseconds of `hz` at `rate`.
inline QByteArray wavTone(int ms, double hz = 440, int rate = 16000)
{
    QList<qint16> samples;
    // 250 ms at 16000 Hz gives 4000 samples.
    const int count = rate * ms / 1000;
    for (int i = 0; i < count; ++i)
        samples << qint16(std::lround(8000 * std::sin(2 * M_PI * hz * i / rate)));
    return wavFile(samples, rate);
}

} // namespace testsupport
