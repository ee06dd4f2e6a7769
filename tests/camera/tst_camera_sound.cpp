// The camera's sound both ways against the test computer, with a fake speaker, microphone and
// permission prompt, and the waits in the test's hands.

#include "areas/CameraArea.h"
#include "support/ClientFixture.h"
#include "support/FakeAudioInput.h"
#include "support/FakeAudioIo.h"
#include "support/FakeAudioSession.h"
#include "support/FakePermissions.h"
#include "support/ManualSleeper.h"

#include "camera/CameraSound.h"
#include "link/HttpSession.h"
#include "platform/SpeechResampler.h"

#include <QtEndian>
#include <QtTest>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// Microphone blocks of a 300 Hz hum in the fake input's format, one after another without a seam.
class Hum
{
public:
    explicit Hum(platform::AudioFormat format) : m_format(format) {}

    platform::AudioBlock next()
    {
        const int channels = m_format.channels;
        QByteArray bytes(CameraSound::tapFrames * channels * 2, Qt::Uninitialized);
        auto *samples = reinterpret_cast<qint16 *>(bytes.data());
        for (int frame = 0; frame < CameraSound::tapFrames; ++frame, ++m_at) {
            const double value = 0.5 * std::sin(2 * M_PI * 300 * double(m_at) / m_format.rate);
            for (int channel = 0; channel < channels; ++channel)
                samples[frame * channels + channel] = qint16(std::lround(value * 32767));
        }
        return platform::AudioBlock(bytes, m_format);
    }

private:
    platform::AudioFormat m_format;
    qint64 m_at = 0;
};

QByteArray bytesOf(const QList<qint16> &samples)
{
    if (samples.isEmpty())
        return {};
    QByteArray bytes(samples.size() * 2, Qt::Uninitialized);
    qToLittleEndian<qint16>(samples.constData(), samples.size(), bytes.data());
    return bytes;
}

} // namespace

class CameraSoundTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    peer::CameraArea *area = nullptr;
    std::unique_ptr<FakeAudioSession> session;
    std::unique_ptr<FakeAudioIo> speaker;
    std::unique_ptr<FakeAudioInputs> microphones;
    std::unique_ptr<FakePermissions> permissions;
    std::unique_ptr<testsupport::ManualSleeper> sleeper;
    std::unique_ptr<CameraSound> sound;

    QJsonValue lastAfter() const
    {
        return computer->calls(QStringLiteral("camera.listen")).last().params.value(u"after");
    }

    // Talking, with the microphone allowed.
    void talk()
    {
        sound->startTalking();
        QVERIFY(permissions->answerMicrophone(true));
        QVERIFY(sound->isTalking());
    }

    // The microphone hears `count` buffers; what the camera should be sent of them.
    QByteArray hear(Hum &hum, platform::SpeechResampler &expected, int count)
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i) {
            const platform::AudioBlock block = hum.next();
            microphones->opened->hear(block);
            bytes += bytesOf(expected.convert(block));
        }
        return bytes;
    }

    // Ends the next 250 ms wait of the sending loop.
    void nextBatch()
    {
        QTRY_COMPARE(sleeper->waiting(), 1);
        QCOMPARE(sleeper->asked().last(), CameraSound::sendEvery);
        QVERIFY(sleeper->wake());
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        area = &computer->area<peer::CameraArea>();
        session = std::make_unique<FakeAudioSession>();
        speaker = std::make_unique<FakeAudioIo>();
        microphones = std::make_unique<FakeAudioInputs>();
        permissions = std::make_unique<FakePermissions>();
        sleeper = std::make_unique<testsupport::ManualSleeper>();
        sound = std::make_unique<CameraSound>();
        sound->setSleeper(sleeper->sleeper());
    }

    void cleanup()
    {
        sound.reset();
        computer->release();
        QTest::qWait(20);
        sleeper.reset();
        permissions.reset();
        microphones.reset();
        speaker.reset();
        session.reset();
        area = nullptr;
        stop();
    }

    // One loop however often it is started; each answer's chunks play in order, and the next
    // call carries its number.
    void listening_data()
    {
        QTest::addColumn<QList<qsizetype>>("chunks");
        QTest::addColumn<qsizetype>("played");
        QTest::newRow("a 100 ms chunk") << QList<qsizetype>{3200} << qsizetype(3200);
        QTest::newRow("1 byte is skipped, 5 play 2 samples") << QList<qsizetype>{1, 5} << qsizetype(4);
        QTest::newRow("no chunks") << QList<qsizetype>{} << qsizetype(0);
    }

    void listening()
    {
        QFETCH(QList<qsizetype>, chunks);
        QFETCH(qsizetype, played);
        area->chunkSizes = chunks;
        sound->startListening();
        sound->startListening();
        QVERIFY(sound->isListening());
        QCOMPARE(session->calls, (QList<QString>{"use:play-and-record", "activate"}));
        QVERIFY(speaker->running);
        QCOMPARE(speaker->volume, 1.0);
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QCOMPARE(callsOf(QStringLiteral("camera.listen")), 1);
        QCOMPARE(lastAfter().toDouble(), 0.0);

        QCOMPARE(computer->release(QStringLiteral("camera.listen")), 1);
        QTRY_COMPARE(callsOf(QStringLiteral("camera.listen")), 2);
        QCOMPARE(lastAfter().toDouble(), double(area->seq));
        QCOMPARE(speaker->played.size(), played);
        if (played == 3200)
            QCOMPARE(speaker->played, peer::CameraArea::tone().first(3200));
    }

    // A failed call shows its text and is asked again, with the same number, 1.5 s later; the
    // next good answer clears the text.
    void aFailedListenIsRetried()
    {
        sound->startListening();
        QTRY_COMPARE(computer->heldAnswers(), 1);
        computer->fault(QStringLiteral("camera.listen"), peer::Fault::withStatus(503));
        computer->release(QStringLiteral("camera.listen"));
        QTRY_COMPARE(callsOf(QStringLiteral("camera.listen")), 2);
        QTRY_VERIFY(!sound->problemText().isEmpty());
        QTRY_COMPARE(sleeper->waiting(), 1);
        QCOMPARE(sleeper->asked().last(), CameraSound::listenRetry);
        QVERIFY(sleeper->wake());
        QTRY_COMPARE(callsOf(QStringLiteral("camera.listen")), 3);
        QCOMPARE(lastAfter().toDouble(), 1.0);
        QVERIFY(sound->isListening());
        QTRY_COMPARE(computer->heldAnswers(), 1);
        computer->release(QStringLiteral("camera.listen"));
        QTRY_COMPARE(sound->problemText(), QString());
    }

    // Stopping drops what is queued and closes the output 300 ms later, unless listening comes
    // back within that time; stopping when not listening still runs the idle check.
    void theOutputClosesWhenIdle()
    {
        sound->startListening();
        QTRY_COMPARE(callsOf(QStringLiteral("camera.listen")), 1);
        sound->stopListening();
        QVERIFY(!sound->isListening());
        QTRY_COMPARE(HttpSession::liveExchanges(), 0); // the long poll is given up
        QVERIFY(speaker->asked.contains(QStringLiteral("clear")));
        QCOMPARE(sleeper->waiting(), 1);
        QCOMPARE(sleeper->asked().last(), CameraSound::idleStop);

        sound->startListening();
        QVERIFY(sleeper->wake());
        QTest::qWait(20);
        QVERIFY(speaker->running);
        QCOMPARE(session->calls.count(QStringLiteral("deactivate")), 0);

        sound->stopListening();
        sound->stopListening();
        QTRY_COMPARE(sleeper->waiting(), 2);
        while (sleeper->wake())
            QTest::qWait(10);
        QTRY_VERIFY(!speaker->running);
        QCOMPARE(session->calls.last(), QStringLiteral("deactivate"));
    }

    // What the microphone hears goes as 16 kHz 16-bit mono, a batch every 250 ms, each byte once;
    // the speaker is silent meanwhile, and the rest goes when talking stops.
    void talking()
    {
        sound->startListening();
        talk();
        QCOMPARE(speaker->volume, 0.0);
        QCOMPARE(microphones->journal, (QList<QString>{"tap:2048", "start"}));
        Hum hum(microphones->inputFormat);
        platform::SpeechResampler expected(CameraSound::rate);

        QByteArray heard = hear(hum, expected, 10);
        nextBatch();
        QTRY_COMPARE(area->talks.size(), 1);
        heard += hear(hum, expected, 10);
        nextBatch();
        QTRY_COMPARE(area->talks.size(), 2);
        heard += hear(hum, expected, 3);
        QTRY_COMPARE(sleeper->waiting(), 1);

        sound->stopTalking();
        QVERIFY(!sound->isTalking());
        QCOMPARE(speaker->volume, 1.0);
        QCOMPARE(microphones->journal.mid(2), (QList<QString>{"untap", "stop", "closed"}));
        heard += bytesOf(expected.flush());
        QTRY_COMPARE(area->talks.size(), 3);
        QCOMPARE(area->talks.join(), heard);
        // About a third of the 48 kHz frames, two bytes each.
        QVERIFY2(std::abs(area->talks.first().size() - 10 * 2048 * 2 / 3) < 200,
                 qPrintable(QString::number(area->talks.first().size())));
        // The loop ends at its next turn, sending nothing more.
        QVERIFY(sleeper->wake());
        QTest::qWait(50);
        QCOMPARE(area->talks.size(), 3);
        QVERIFY(sound->isListening());
    }

    // While one send hangs the recording goes on, keeping only the newest 3 s for the next.
    void theNewestThreeSecondsWait()
    {
        talk();
        Hum hum(microphones->inputFormat);
        platform::SpeechResampler expected(CameraSound::rate);
        hear(hum, expected, 2);
        computer->fault(QStringLiteral("camera.talk"), peer::Fault::hold());
        nextBatch();
        QTRY_COMPARE(computer->heldAnswers(), 1);
        const QByteArray later = hear(hum, expected, 80);
        QVERIFY(later.size() > CameraSound::outgoingCap);
        QCOMPARE(sound->outgoingSize(), CameraSound::outgoingCap);
        computer->release(QStringLiteral("camera.talk"));
        nextBatch();
        QTRY_COMPARE(area->talks.size(), 2);
        QCOMPARE(area->talks.last(), later.right(CameraSound::outgoingCap));
    }

    // A failed send shows its text; its sound is not sent again.
    void aFailedSendIsLost()
    {
        talk();
        Hum hum(microphones->inputFormat);
        platform::SpeechResampler expected(CameraSound::rate);
        hear(hum, expected, 3);
        computer->fault(QStringLiteral("camera.talk"), peer::Fault::withStatus(503));
        nextBatch();
        QTRY_VERIFY(!sound->problemText().isEmpty());
        const QByteArray next = hear(hum, expected, 3);
        nextBatch();
        QTRY_COMPARE(area->talks.size(), 1);
        QCOMPARE(area->talks.first(), next);
        QCOMPARE(computer->calls(QStringLiteral("camera.talk")).first().params.value(u"pcm").isString(), true);
    }

    // Touches while the prompt is open start nothing more; a lift before the answer opens no
    // microphone and sends nothing, and so does a refusal, which says why.
    void startingToTalk()
    {
        sound->startTalking();
        sound->startTalking();
        QCOMPARE(permissions->asked, QList<QString>{"microphone"});
        sound->stopTalking();
        QVERIFY(permissions->answerMicrophone(true));
        QVERIFY(!sound->isTalking());
        QCOMPARE(microphones->opened, nullptr);

        sound->startTalking();
        QVERIFY(permissions->answerMicrophone(false));
        QVERIFY(!sound->isTalking());
        QCOMPARE(sound->problemText(), CameraSound::refusedProblem);
        QCOMPARE(microphones->opened, nullptr);
        QTest::qWait(20);
        QCOMPARE(callsOf(QStringLiteral("camera.talk")), 0);
    }

    // A phone without a usable microphone says so and does not talk; a microphone that fails to
    // open says its own text; either way it is let go.
    void noMicrophone_data()
    {
        QTest::addColumn<bool>("formatValid");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no format") << false << CameraSound::noMicrophoneProblem;
        QTest::newRow("fails to start") << true << QStringLiteral("The microphone is in use.");
    }

    void noMicrophone()
    {
        QFETCH(bool, formatValid);
        QFETCH(QString, problem);
        if (formatValid)
            microphones->startFailure = problem;
        else
            microphones->inputFormat = platform::AudioFormat();
        sound->startTalking();
        QVERIFY(permissions->answerMicrophone(true));
        QVERIFY(!sound->isTalking());
        QCOMPARE(sound->problemText(), problem);
        QCOMPARE(microphones->journal.last(), QStringLiteral("closed"));
        QVERIFY(!microphones->journal.contains(QStringLiteral("start")) || formatValid);
    }

    // Talking while the object goes lets the microphone go and closes the output.
    void goingAwayReleasesEverything()
    {
        sound->startListening();
        talk();
        sound.reset();
        QCOMPARE(microphones->journal.last(), QStringLiteral("closed"));
        QVERIFY(!speaker->running);
        QCOMPARE(session->calls.last(), QStringLiteral("deactivate"));
    }
};

QTEST_GUILESS_MAIN(CameraSoundTest)
#include "tst_camera_sound.moc"
