#pragma once

#include "platform/AudioFormat.h"

#include <QList>

namespace platform {

// Turns audio of any rate, channel count and sample format into 16-bit mono at one rate, one
// block after another, keeping what it needs between blocks. Without the rate conversion engine it
// gives nothing.
class SpeechResampler
{
public:
    explicit SpeechResampler(int rate);
    ~SpeechResampler();
    SpeechResampler(const SpeechResampler &) = delete;
    SpeechResampler &operator=(const SpeechResampler &) = delete;

    // The samples that `block` adds; a block in another rate than the last starts afresh.
    QList<qint16> convert(const AudioBlock &block);
    // What is still held back, at the end of the audio.
    QList<qint16> flush();

private:
    QList<qint16> run(QList<float> mono, bool last);

    int m_rate;
    int m_inputRate = 0;
    void *m_state = nullptr; // the engine's converter
};

} // namespace platform
