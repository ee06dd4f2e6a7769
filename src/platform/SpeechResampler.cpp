#include "platform/SpeechResampler.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace platform {

SpeechResampler::SpeechResampler(int rate) : m_rate(rate) {}

SpeechResampler::~SpeechResampler()
{
    if (m_state)
        src_delete(m_state);
}

QList<qint16> SpeechResampler::convert(const AudioBlock &block)
{
    const AudioFormat format = block.format();
    const int channels = format.channels;
    const int bytesPerSample = format.bytesPerSample();
    if (!format.isValid() || channels <= 0 || bytesPerSample <= 0)
        return {};
    if (format.rate != m_inputRate || !m_state) {
        if (m_state)
            src_delete(m_state);
        int error = 0;
        m_state = src_new(SRC_SINC_FASTEST, 1, &error);
        m_inputRate = format.rate;
    }
    const char *bytes = block.constData();
    const qsizetype frames = block.frameCount();
    QList<float> mono(frames);
    for (qsizetype frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum += format.normalizedSampleValue(bytes + (frame * channels + channel) * bytesPerSample);
        mono[frame] = sum / float(channels);
    }
    return run(std::move(mono), false);
}

QList<qint16> SpeechResampler::flush()
{
    return m_state ? run({}, true) : QList<qint16>();
}

QList<qint16> SpeechResampler::run(QList<float> mono, bool last)
{
    QList<qint16> samples;
    if (!m_state)
        return samples;
    const double ratio = double(m_rate) / double(m_inputRate);
    QList<float> out(qsizetype(double(mono.size()) * ratio) + 64);
    qsizetype used = 0;
    for (;;) {
        SRC_DATA data{};
        data.data_in = mono.constData() + used;
        data.input_frames = long(mono.size() - used);
        data.data_out = out.data();
        data.output_frames = long(out.size());
        data.end_of_input = last ? 1 : 0;
        data.src_ratio = ratio;
        if (src_process(m_state, &data) != 0)
            break;
        used += data.input_frames_used;
        for (long i = 0; i < data.output_frames_gen; ++i)
            samples << qint16(std::lround(std::clamp(out[i], -1.0f, 1.0f) * 32767.0f));
        if (data.output_frames_gen == 0 && used >= mono.size())
            break;
    }
    return samples;
}

} // namespace platform
