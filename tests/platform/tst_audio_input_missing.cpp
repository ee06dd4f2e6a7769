#include "platform/QtAudioInput.h"

#include <QtTest>

// The desktop's microphone where no sound server answers: there is no input at all.
class AudioInputMissingTest : public QObject
{
    Q_OBJECT

private slots:
    void noServerMeansNoMicrophone()
    {
        const std::unique_ptr<platform::AudioInput> input = platform::DesktopAudioInputs().open();
        const platform::AudioFormat format = input->format();
        QCOMPARE(format.rate, 0);
        QCOMPARE(format.channels, 0);
        input->installTap(1024, [](const platform::AudioBlock &) {});
        QVERIFY(input->start().has_value());
        QVERIFY(!input->isRunning());
    }
};

QTEST_GUILESS_MAIN(AudioInputMissingTest)
#include "tst_audio_input_missing.moc"
