#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <limits>

namespace platform {

// How one sample is stored, as sound devices give it; UInt8 is centred on 128.
enum class SampleKind : quint8 { Unknown, UInt8, Int16, Int32, Float };

// The shape of interleaved samples: frames a second, samples a frame and how each is stored.
// Plain data, so the audio engine library takes and gives it as it is (AudioEngine.h).
struct AudioFormat
{
    int rate = 0;
    int channels = 0;
    SampleKind sample = SampleKind::Unknown;

    friend bool operator==(const AudioFormat &, const AudioFormat &) = default;

    bool isValid() const { return rate > 0 && channels > 0 && sample != SampleKind::Unknown; }
    int bytesPerSample() const
    {
        switch (sample) {
        case SampleKind::UInt8:
            return 1;
        case SampleKind::Int16:
            return 2;
        case SampleKind::Int32:
        case SampleKind::Float:
            return 4;
        case SampleKind::Unknown:
            break;
        }
        return 0;
    }
    int bytesPerFrame() const { return bytesPerSample() * channels; }
    // The bytes of whole frames that last `microseconds`, rounded down.
    int bytesForDuration(qint64 microseconds) const
    {
        return isValid() ? bytesPerFrame() * int(microseconds * rate / 1000000) : 0;
    }
    // The sample at `at` from -1 to 1, as Qt Multimedia scales them (an 8-bit one over 127).
    float normalizedSampleValue(const char *at) const
    {
        switch (sample) {
        case SampleKind::UInt8:
            return float(quint8(*at)) / float(std::numeric_limits<qint8>::max()) - 1.0f;
        case SampleKind::Int16:
            return float(read<qint16>(at)) / float(std::numeric_limits<qint16>::max());
        case SampleKind::Int32:
            return float(read<qint32>(at)) / float(std::numeric_limits<qint32>::max());
        case SampleKind::Float:
            return read<float>(at);
        case SampleKind::Unknown:
            break;
        }
        return 0;
    }

private:
    template<typename Value>
    static Value read(const char *at)
    {
        Value value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
};

// A run of interleaved samples in one format, as the microphone hands them on. An invalid format
// holds nothing.
class AudioBlock
{
public:
    AudioBlock() = default;
    AudioBlock(QByteArray bytes, AudioFormat format)
        : m_bytes(format.isValid() ? std::move(bytes) : QByteArray())
        , m_format(format.isValid() ? format : AudioFormat())
    {
    }

    const AudioFormat &format() const { return m_format; }
    const QByteArray &bytes() const { return m_bytes; }
    const char *constData() const { return m_bytes.constData(); }
    qsizetype byteCount() const { return m_bytes.size(); }
    // Whole frames only.
    qsizetype frameCount() const { return m_format.isValid() ? m_bytes.size() / m_format.bytesPerFrame() : 0; }
    qsizetype sampleCount() const { return frameCount() * m_format.channels; }

private:
    QByteArray m_bytes;
    AudioFormat m_format;
};

} // namespace platform
