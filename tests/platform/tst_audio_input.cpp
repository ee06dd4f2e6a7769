#include "platform/QtAudioInput.h"

#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtTest>

#include <cmath>

// The desktop's microphone, run under a sound server of the test's own whose default input hears
// what its only output plays.
class AudioInputTest : public QObject
{
    Q_OBJECT

private slots:
    void buffersOfTheTapsSizeInTheInputsFormat()
    {
        const std::unique_ptr<platform::AudioInput> input = platform::DesktopAudioInputs().open();
        const platform::AudioFormat format = input->format();
        QVERIFY(format.rate > 0);
        QVERIFY(format.channels > 0);

        QList<platform::AudioBlock> heard;
        input->installTap(1024, [&](const platform::AudioBlock &block) { heard << block; });
        QCOMPARE(input->start(), std::nullopt);
        QVERIFY(input->isRunning());

        // A second of a loud tone played to the speakers reaches the microphone.
        QAudioFormat played;
        played.setSampleRate(16000);
        played.setChannelCount(1);
        played.setSampleFormat(QAudioFormat::Int16);
        QByteArray tone(16000 * 2, Qt::Uninitialized);
        auto *samples = reinterpret_cast<qint16 *>(tone.data());
        for (int i = 0; i < 16000; ++i)
            samples[i] = qint16(std::lround(20000 * std::sin(2 * M_PI * 440 * i / 16000.0)));
        QBuffer source(&tone);
        source.open(QIODevice::ReadOnly);
        QAudioSink speakers(QMediaDevices::defaultAudioOutput(), played);
        speakers.start(&source);

        const auto loud = [&] {
            for (const platform::AudioBlock &block : heard)
                for (int i = 0; i < block.sampleCount(); ++i)
                    if (std::abs(format.normalizedSampleValue(block.constData() + i * format.bytesPerSample())) > 0.3f)
                        return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(loud(), 5000);
        for (const platform::AudioBlock &block : heard) {
            QCOMPARE(block.frameCount(), 1024);
            QCOMPARE(block.format(), format);
        }

        input->stop();
        QVERIFY(!input->isRunning());
        // Closed before the wait, so the sound server has answered for both streams by the
        // time the program ends (Qt 6.4 aborts at exit otherwise).
        speakers.stop();
        const qsizetype count = heard.size();
        QTest::qWait(200);
        QCOMPARE(heard.size(), count); // nothing after the stop
    }
};

QTEST_GUILESS_MAIN(AudioInputTest)
#include "tst_audio_input.moc"
