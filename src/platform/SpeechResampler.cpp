/*
 * Mixes each block down to one float channel, runs it through the engine's rate converter and
 * rounds the result to 16-bit samples. The converter is opened at the first block, replaced when
 * the input rate changes and otherwise kept between calls, so blocks must come in order. flush()
 * sends an empty input marked as the last to draw out the rest.
 */
#include "platform/SpeechResampler.h"

#include "platform/EngineLibrary.h"
#include "platform/SamplerateEngine.h"

#include <algorithm>
#include <cmath>

namespace platform {

const SamplerateEngine *samplerateEngine()
{
    return engineTable<SamplerateEngine>(samplerateEngineFile, "kx_samplerate_engine");
}

SpeechResampler::SpeechResampler(int rate) : m_rate(rate) {}

SpeechResampler::~SpeechResampler()
{
    if (m_state)
        samplerateEngine()->close(m_state);
}

QList<qint16> SpeechResampler::convert(const AudioBlock &block)
{
    const AudioFormat format = block.format();
    const int channels = format.channels;
    const int bytesPerSample = format.bytesPerSample();
    if (!format.isValid() || channels <= 0 || bytesPerSample <= 0)
        return {};
    const SamplerateEngine *engine = samplerateEngine();
    if (!engine)
        return {};
    if (format.rate != m_inputRate || !m_state) {
        if (m_state)
            engine->close(m_state);
        m_state = engine->open();
        m_inputRate = format.rate;
    }
    const char *bytes = block.constData();
    const qsizetype frames = block.frameCount();
    QList<float> mono(frames);
    // Samples are interleaved: in 16-bit stereo, channel 1 of frame 3 starts at byte (3 * 2 + 1) *
    // 2 = 14. Averaging keeps the mix in range, so 0.5 and -0.1 give 0.2.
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
    // From 32000 to 16000, 480 frames get 240 + 64 = 304 places. The spare 64 also give flush()
    // room for output, as its input is empty.
    QList<float> out(qsizetype(double(mono.size()) * ratio) + 64);
    qsizetype used = 0;
    // A converter is only made with the engine there.
    const SamplerateEngine *engine = samplerateEngine();
    // One pass may not take all the input or fit all the output, so passes go on until one makes
    // nothing and no input is left.
    for (;;) {
        long took = 0;
        long made = 0;
        if (!engine->process(m_state, mono.constData() + used, long(mono.size() - used), out.data(), long(out.size()),
                             ratio, last, &took, &made))
            break;
        used += took;
        // Rate conversion can overshoot full scale; unclamped, 1.2 would not fit in 16 bits. Here
        // it becomes 32767.
        for (long i = 0; i < made; ++i)
            samples << qint16(std::lround(std::clamp(out[i], -1.0f, 1.0f) * 32767.0f));
        if (made == 0 && used >= mono.size())
            break;
    }
    return samples;
}

} // namespace platform
