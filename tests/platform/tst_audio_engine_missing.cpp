/*
 * Points the engine lookup at an empty temporary folder before any test runs, then takes the
 * microphone, speaker and sound-player classes through their usual calls. The tests share that one
 * setting, so it has to be made first. The input and output must report failure from start()
 * itself, while the players report it by signal.
 */
#include "platform/AudioEngine.h"
#include "platform/AudioIo.h"
#include "platform/EngineLibrary.h"
#include "platform/QtAudioInput.h"
#include "platform/QtSoundPlayer.h"
#include "platform/QtStreamPlayer.h"

#include "support/Wav.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The desktop's sound where the audio engine library is not there: as if there were no device,
// each says so as it does without one, and nothing is played or heard.
class AudioEngineMissingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir empty;

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so no test can go on
    // with a real engine loaded.
    void initTestCase()
    {
        QVERIFY(empty.isValid());
        platform::setEngineFolder(empty.path());
        QVERIFY(!platform::audioEngine());
    }

    void noMicrophone()
    {
        platform::QtAudioInput input;
        QVERIFY(!input.format().isValid());
        // QFAIL returns only from the lambda, but it still marks the running test as failed.
        input.installTap(1024, [](const platform::AudioBlock &) { QFAIL("heard something"); });
        QCOMPARE(input.start(), std::optional<QString>(QStringLiteral("There is no microphone.")));
        QVERIFY(!input.isRunning());
        input.stop();
    }

    void noSpeaker()
    {
        platform::QtAudioIo output;
        QCOMPARE(output.start(),
                 std::optional<QString>(QStringLiteral("This iPhone's speaker isn't available right now.")));
        QVERIFY(!output.isRunning());
        output.setVolume(0.5);
        // Non-empty audio, so a queue of 0 shows that it was dropped.
        output.play(QByteArray(3200, '\1'));
        QCOMPARE(output.queued(), 0);
        output.stop();
    }

    // Told on a later turn, as a player's own failure is, and only once.
    void soundsAreUnplayable_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("a sound file") << false;
        QTest::newRow("speech as it is made") << true;
    }

    void soundsAreUnplayable()
    {
        QFETCH(bool, streamed);
        std::unique_ptr<platform::SoundPlayer> player;
        if (streamed) {
            auto speech = std::make_shared<platform::SpeechStream>();
            speech->begin(16000);
            // 1600 samples at 16000 a second make 100 ms of speech.
            const QList<qint16> samples(1600, 1000);
            QVERIFY(speech->put(samples.constData(), samples.size()));
            speech->end();
            player = std::make_unique<platform::QtStreamPlayer>(speech);
        } else {
            player = std::make_unique<platform::QtSoundPlayer>(testsupport::wavTone(200));
        }
        QSignalSpy unplayable(player.get(), &platform::SoundPlayer::unplayable);
        QSignalSpy finished(player.get(), &platform::SoundPlayer::finished);
        player->play();
        // No event loop has run since play(), so a signal here would have been emitted inside the
        // call. QTRY_COMPARE then runs the loop until it arrives, and the 50 ms wait leaves time
        // for a second one to show up.
        QCOMPARE(unplayable.size(), 0);
        QTRY_COMPARE(unplayable.size(), 1);
        QTest::qWait(50);
        QCOMPARE(unplayable.size(), 1);
        QCOMPARE(finished.size(), 0);
    }
};

QTEST_GUILESS_MAIN(AudioEngineMissingTest)
#include "tst_audio_engine_missing.moc"
