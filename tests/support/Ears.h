#pragma once

#include <QAudioDevice>
#include <QAudioSource>
#include <QByteArray>
#include <QList>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>

namespace testsupport {

// Everything an input (the default one unless named) hears from the moment it is made, as its own
// format's samples.
class Ears
{
public:
    explicit Ears(const QAudioDevice &device = QMediaDevices::defaultAudioInput())
        : m_source(device, device.preferredFormat())
    {
        m_device = m_source.start();
    }
    ~Ears() { m_source.stop(); }

    QAudioFormat format() const { return m_source.format(); }
    // Reads what came and answers the loudest of it, from 0 to 1.
    float loudest()
    {
        m_heard += m_device->readAll();
        float peak = 0;
        const int step = format().bytesPerFrame();
        for (qsizetype at = 0; at + step <= m_heard.size(); at += step)
            peak = std::max(peak, std::abs(format().normalizedSampleValue(m_heard.constData() + at)));
        return peak;
    }
    // The pitch of the loud part heard, from its first channel's sign changes.
    double pitch() const
    {
        QList<float> values;
        const int step = format().bytesPerFrame();
        for (qsizetype at = 0; at + step <= m_heard.size(); at += step)
            values << format().normalizedSampleValue(m_heard.constData() + at);
        const auto loud = [](float value) { return std::abs(value) > 0.1f; };
        const auto first = std::find_if(values.cbegin(), values.cend(), loud);
        const auto last = std::find_if(values.crbegin(), values.crend(), loud).base();
        if (first >= last)
            return 0;
        int crossings = 0;
        for (auto at = first + 1; at != last; ++at)
            crossings += (*at > 0) != (*(at - 1) > 0);
        return crossings / 2.0 / (double(last - first) / format().sampleRate());
    }
    void forget() { m_heard.clear(); }

private:
    QAudioSource m_source;
    QIODevice *m_device = nullptr;
    QByteArray m_heard;
};

} // namespace testsupport
