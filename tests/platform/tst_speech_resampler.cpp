/*
 * Feeds generated tones through a resampler set to 16 kHz and measures what comes out. Each tone
 * is built in memory in one of several input formats and cut into blocks, which are converted in
 * order and then flushed. The result is judged by its sample count, its zero crossings and its
 * peak, so small differences in single samples do not matter.
 */
#include "platform/SpeechResampler.h"

#include <QtTest>

#include <cmath>

using platform::AudioBlock;
using platform::AudioFormat;
using platform::SampleKind;

// Lets QtTest carry an AudioFormat in a data column.
Q_DECLARE_METATYPE(AudioFormat)

namespace {

// Half a second of a tone at `hz` and amplitude `level` (0..1) in the left channel; the other
// channels carry `others` times as much.
QList<AudioBlock> tone(const AudioFormat &format, double hz, double level, double others)
{
    const int frames = format.rate / 2;
    const int channels = format.channels;
    QByteArray bytes(qsizetype(frames) * format.bytesPerFrame(), Qt::Uninitialized);
    for (int frame = 0; frame < frames; ++frame) {
        const double value = level * std::sin(2 * M_PI * hz * frame / format.rate);
        for (int channel = 0; channel < channels; ++channel) {
            const double v = channel == 0 ? value : value * others;
            // Channels are interleaved: in stereo float, frame 3 of channel 1 starts at byte (3 *
            // 2 + 1) * 4 = 28.
            char *at = bytes.data() + (qsizetype(frame) * channels + channel) * format.bytesPerSample();
            switch (format.sample) {
            // Unsigned samples have their silence at 128, so a level of 0.5 swings between about
            // 64 and 192.
            case SampleKind::UInt8:
                *reinterpret_cast<quint8 *>(at) = quint8(std::lround(128 + v * 127));
                break;
            case SampleKind::Int16:
                *reinterpret_cast<qint16 *>(at) = qint16(std::lround(v * 32767));
                break;
            case SampleKind::Int32:
                *reinterpret_cast<qint32 *>(at) = qint32(std::llround(v * 2147483647.0));
                break;
            case SampleKind::Float:
                *reinterpret_cast<float *>(at) = float(v);
                break;
            default:
                break;
            }
        }
    }
    // In the blocks a microphone tap hands over: 1024 frames each, the last one shorter.
    QList<AudioBlock> blocks;
    // Cutting at whole frames keeps the channels of a frame together. At the end mid() returns
    // just what is left: 11025 frames at 22.05 kHz make ten full blocks and one of 785 frames.
    const qsizetype size = 1024 * format.bytesPerFrame();
    for (qsizetype at = 0; at < bytes.size(); at += size)
        blocks << AudioBlock(bytes.mid(at, size), format);
    return blocks;
}

AudioFormat formatOf(int rate, int channels, SampleKind sample)
{
    return {rate, channels, sample};
}

} // namespace

class SpeechResamplerTest : public QObject
{
    Q_OBJECT

private slots:
    void toSixteenKilohertzMono_data()
    {
        QTest::addColumn<AudioFormat>("format");
        QTest::addColumn<double>("others"); // the other channels' share of the tone
        QTest::addColumn<double>("level");  // the mono result's expected peak, 0..1

        QTest::newRow("16 kHz mono, 16-bit") << formatOf(16000, 1, SampleKind::Int16) << 1.0 << 0.5;
        QTest::newRow("22.05 kHz mono, 16-bit") << formatOf(22050, 1, SampleKind::Int16) << 1.0 << 0.5;
        QTest::newRow("44.1 kHz stereo, float") << formatOf(44100, 2, SampleKind::Float) << 1.0 << 0.5;
        // Averaging a side at 0.5 with a silent one gives (0.5 + 0) / 2 = 0.25.
        QTest::newRow("48 kHz stereo, one side silent") << formatOf(48000, 2, SampleKind::Int16) << 0.0 << 0.25;
        QTest::newRow("48 kHz mono, 32-bit") << formatOf(48000, 1, SampleKind::Int32) << 1.0 << 0.5;
        QTest::newRow("8 kHz mono, 8-bit") << formatOf(8000, 1, SampleKind::UInt8) << 1.0 << 0.5;
        QTest::newRow("96 kHz, four channels") << formatOf(96000, 4, SampleKind::Float) << 1.0 << 0.5;
    }

    // The tone keeps its pitch, length and loudness; the channels are averaged.
    void toSixteenKilohertzMono()
    {
        QFETCH(AudioFormat, format);
        QFETCH(double, others);
        QFETCH(double, level);

        platform::SpeechResampler resampler(16000);
        QList<qint16> samples;
        for (const AudioBlock &block : tone(format, 440, 0.5, others))
            samples += resampler.convert(block);
        samples += resampler.flush();

        // Half a second at 16 kHz is 8000 samples; the margin of 80 is one percent, or 5 ms.
        QVERIFY2(std::abs(samples.size() - 8000) <= 80, qPrintable(QString::number(samples.size())));
        int crossings = 0;
        int peak = 0;
        for (qsizetype i = 1; i < samples.size(); ++i) {
            // A crossing is a change of sign between neighbours, with zero counted as positive.
            crossings += (samples[i - 1] < 0) != (samples[i] < 0);
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        // 440 Hz crosses zero 880 times a second: 440 times in half a second.
        QVERIFY2(std::abs(crossings - 440) <= 10, qPrintable(QString::number(crossings)));
        // For a level of 0.5 this accepts peaks from 15401 to 17366.
        QVERIFY2(std::abs(peak / 32767.0 - level) <= 0.03, qPrintable(QString::number(peak)));
    }

    // One resampler gets 48 kHz and then 8 kHz with no flush between them. The second tone has
    // 4000 frames and must become about 8000 samples; at the old ratio of three to one it would
    // give about 1333.
    void aNewRateStartsAfresh()
    {
        platform::SpeechResampler resampler(16000);
        QList<qint16> first;
        for (const AudioBlock &block : tone(formatOf(48000, 1, SampleKind::Int16), 440, 0.5, 1))
            first += resampler.convert(block);
        // Checked before any flush, so the resampler may be holding back no more than a few
        // milliseconds of sound.
        QVERIFY(std::abs(first.size() - 8000) <= 80);
        QList<qint16> second;
        for (const AudioBlock &block : tone(formatOf(8000, 1, SampleKind::Int16), 440, 0.5, 1))
            second += resampler.convert(block);
        second += resampler.flush();
        QVERIFY2(std::abs(second.size() - 8000) <= 80, qPrintable(QString::number(second.size())));
        QVERIFY(resampler.convert(AudioBlock()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(SpeechResamplerTest)
#include "tst_speech_resampler.moc"
