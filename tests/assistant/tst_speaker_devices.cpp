#include "support/ClientFixture.h"
#include "support/Wav.h"

#include "assistant/Speaker.h"
#include "platform/AudioSession.h"
#include "platform/EspeakVoice.h"
#include "platform/QtAudioInput.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QtTest>

#include <cmath>

using peer::Outcome;

// The speaker's real outputs, Qt Multimedia's player and the phone's voice from espeak-ng played
// through it, under a sound server of the test's own whose microphone hears what its speakers play.
class SpeakerDevicesTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private:
    std::unique_ptr<platform::AudioInput> microphone;
    float loudest = 0;
    int heardBuffers = 0;
    // When the microphone last heard speech, in milliseconds of `clock`.
    QElapsedTimer clock;
    qint64 lastHeardMs = -1;
    int players = 0;
    int utterances = 0;
    std::unique_ptr<Speaker> speaker;
    platform::DesktopAudioSession session;
    const platform::AudioSession::Scope sessionInPlace{session};

    void answerWith(const QByteArray &file)
    {
        computer->answer("voice.speak",
                         Outcome::success(
                             QJsonObject{{"audio", QString::fromLatin1(file.toBase64())}, {"format", "wav"}}));
    }

private slots:
    // One microphone for every test: the sound server takes a moment before its first buffer.
    void initTestCase()
    {
        microphone = platform::DesktopAudioInputs().open();
        const platform::AudioFormat format = microphone->format();
        clock.start();
        microphone->installTap(1024, [this, format](const platform::AudioBlock &block) {
            ++heardBuffers;
            float buffersLoudest = 0;
            for (int i = 0; i < block.sampleCount(); ++i)
                buffersLoudest =
                    std::max(buffersLoudest,
                             std::abs(format.normalizedSampleValue(block.constData() + i * format.bytesPerSample())));
            loudest = std::max(loudest, buffersLoudest);
            if (buffersLoudest > 0.05f)
                lastHeardMs = clock.elapsed();
        });
        QCOMPARE(microphone->start(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(heardBuffers > 0, 10000);
    }

    void cleanupTestCase()
    {
        microphone.reset();
        // Qt 6.4 tears its sound server connection down at exit without waiting for the answers
        // to streams just closed, and may abort on one that comes in meanwhile: let them come.
        QTest::qWait(300);
    }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        loudest = 0;
        players = 0;
        utterances = 0;
        const platform::SpeechOutputs desktop = platform::SpeechOutputs::desktop();
        speaker = std::make_unique<Speaker>(platform::SpeechOutputs{
            [this, desktop](QByteArray file) {
                ++players;
                return desktop.player(std::move(file));
            },
            [this, desktop](QString text, QString language, double rate) {
                ++utterances;
                return desktop.utterance(std::move(text), std::move(language), rate);
            },
        });
    }

    void cleanup()
    {
        speaker.reset();
        stop();
    }

    void theComputersAudioPlaysToTheEnd()
    {
        answerWith(testsupport::wavTone(400, 440));
        QCoro::waitFor(speaker->speak("Hello", true));
        QVERIFY(speaker->isSpeaking());
        QTRY_VERIFY_WITH_TIMEOUT(!speaker->isSpeaking(), 10000);
        QCOMPARE(players, 1);
        QCOMPARE(utterances, 0);
        QTRY_VERIFY2(loudest > 0.1f, qPrintable(QString::number(loudest)));
    }

    void bytesThatAreNotAudioAreSpokenOnThePhone()
    {
        answerWith("This is a line of text, and no sound at all.");
        QCoro::waitFor(speaker->speak("Hi.", true));
        QTRY_COMPARE_WITH_TIMEOUT(utterances, 1, 10000);
        QCOMPARE(players, 1);
        QVERIFY(speaker->isSpeaking());
        QTRY_VERIFY_WITH_TIMEOUT(!speaker->isSpeaking(), 15000);
    }

    void thePhonesVoiceSpeaksAndEnds()
    {
        QCoro::waitFor(speaker->speak("Hello there, friend.", false));
        QVERIFY(speaker->isSpeaking());
        QTRY_VERIFY_WITH_TIMEOUT(!speaker->isSpeaking(), 15000);
        QCOMPARE(utterances, 1);
        QTRY_VERIFY2(loudest > 0.05f, qPrintable(QString::number(loudest)));
    }

    // About six seconds of speech (espeak-ng's British voice) plays to its end, not cut short.
    void aLongTextIsSpokenToItsEnd()
    {
        QElapsedTimer spoken;
        spoken.start();
        QCoro::waitFor(speaker->speak("One two three four five. Six seven eight nine ten. The quick brown fox jumps "
                                      "over the lazy dog, and then it runs home along the river.",
                                      false));
        QTRY_VERIFY_WITH_TIMEOUT(!speaker->isSpeaking(), 30000);
        QVERIFY2(spoken.elapsed() > 4500, qPrintable(QString::number(spoken.elapsed())));
        QVERIFY2(loudest > 0.05f, qPrintable(QString::number(loudest)));
    }

    // Many times what the stream between the synthesis and the output holds, and longer than the
    // output's own buffer takes to drain: heard as it is made, to its last words, not ended at a
    // moment when the output ran dry.
    void aVeryLongTextIsHeardToItsEnd()
    {
        const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog by the river. ").repeated(4);
        qsizetype samples = 0;
        QVERIFY(platform::synthesiseSpeech(text, Speaker::phoneLanguage, [&samples](const qint16 *, qsizetype count) {
            samples += count;
            return true;
        }));
        const double seconds = double(samples) / platform::speechSampleRate();
        QVERIFY2(samples * 2 > 8 * platform::SpeechStream::defaultCapacity, qPrintable(QString::number(seconds)));
        const qint64 began = clock.elapsed();
        QCoro::waitFor(speaker->speak(text, false));
        QTRY_VERIFY_WITH_TIMEOUT(!speaker->isSpeaking(), 90000);
        const qint64 ended = clock.elapsed();
        QVERIFY2(ended - began > 1000 * seconds - 100,
                 qPrintable(QStringLiteral("%1 ms of %2 s").arg(ended - began).arg(seconds)));
        QVERIFY2(ended - lastHeardMs < 1000,
                 qPrintable(QStringLiteral("last heard %1 ms before its end").arg(ended - lastHeardMs)));
    }

    // The first is replaced while its speech is still being made: it neither crashes nor ends
    // the second, which plays on.
    void twoQuickTextsInARowKeepApart()
    {
        for (int round = 0; round < 3; ++round) {
            QCoro::waitFor(speaker->speak("A first text that is replaced before it is heard at all.", false));
            QCoro::waitFor(speaker->speak("And a second one, which is long enough to still be speaking "
                                          "a whole second after it began.",
                                          false));
            QTest::qWait(1000);
            QVERIFY(speaker->isSpeaking());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!speaker->isSpeaking(), 30000);
        QCOMPARE(utterances, 6);
        QVERIFY2(loudest > 0.05f, qPrintable(QString::number(loudest)));
    }

    void aStoppedVoiceIsSilencedAtOnce()
    {
        QCoro::waitFor(speaker->speak("This sentence is long enough to be cut off well before its end.", false));
        QTest::qWait(300);
        speaker->stop();
        QVERIFY(!speaker->isSpeaking());
        QTest::qWait(500);
        loudest = 0;
        QTest::qWait(500);
        QVERIFY2(loudest < 0.01f, qPrintable(QString::number(loudest)));
    }
};

QTEST_GUILESS_MAIN(SpeakerDevicesTest)
#include "tst_speaker_devices.moc"
