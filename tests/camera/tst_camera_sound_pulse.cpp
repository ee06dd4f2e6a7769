// The camera's sound through the desktop's real speaker and microphone, under a sound server of
// the test's own (with-pulseaudio.sh): what the speaker plays is heard on its monitor, and the
// microphone is a pipe the test speaks into.

#include "areas/CameraArea.h"
#include "support/ClientFixture.h"
#include "support/Ears.h"

#include "camera/CameraSound.h"
#include "platform/AudioIo.h"
#include "platform/AudioSession.h"
#include "platform/Permissions.h"
#include "platform/QtAudioInput.h"

#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr int speechRate = 22050; // espeak-ng's own, and the pipe's

QAudioDevice inputNamed(const QByteArray &id)
{
    for (const QAudioDevice &device : QMediaDevices::audioInputs())
        if (device.id() == id)
            return device;
    return {};
}

// Speech as espeak-ng says it: 16-bit mono samples at 22050 Hz, the WAV file's head left off.
QByteArray speech(const QString &text)
{
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("--stdout"), text});
    if (!espeak.waitForFinished(20000))
        return {};
    const QByteArray wav = espeak.readAllStandardOutput();
    const qsizetype data = wav.indexOf("data");
    return data < 0 ? QByteArray() : wav.mid(data + 8);
}

double rms(const QByteArray &samples)
{
    const qsizetype count = samples.size() / 2;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double value = qFromLittleEndian<qint16>(samples.constData() + 2 * i) / 32768.0;
        sum += value * value;
    }
    return count ? std::sqrt(sum / double(count)) : 0;
}

} // namespace

class CameraSoundPulseTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    QString pipe; // the microphone: what is written here is heard
    platform::InPlace<platform::DesktopAudioSession> session;
    platform::InPlace<platform::DesktopPermissions> permissions;
    platform::InPlace<platform::DesktopAudioInputs> microphones;
    platform::InPlace<platform::QtAudioIo> speaker;
    std::unique_ptr<CameraSound> sound;

    peer::CameraArea &area() { return computer->area<peer::CameraArea>(); }

private slots:
    void initTestCase()
    {
        pipe = qEnvironmentVariable("KX_VOICE_PIPE");
        QVERIFY2(QFileInfo(pipe).exists(), "run under with-pulseaudio.sh with KX_VOICE_PIPE=1");
        QCOMPARE(QMediaDevices::defaultAudioInput().id(), QByteArray("voice"));
    }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        sound = std::make_unique<CameraSound>();
    }

    void cleanup()
    {
        sound.reset();
        area().pace(0ms, 0ms);
        computer->release();
        // The streams close before the program ends (Qt 6.4 aborts at exit otherwise).
        QTest::qWait(300);
        stop();
    }

    // The computer's 440 Hz tone plays; talking silences it, and it comes back after.
    void theToneIsHeard()
    {
        testsupport::Ears ears(inputNamed("microphone"));
        area().pace(0ms, 100ms);
        sound->startListening();
        QTRY_VERIFY_WITH_TIMEOUT(ears.loudest() > 0.1f, 8000);
        QTest::qWait(800);
        ears.loudest();
        QVERIFY2(std::abs(ears.pitch() - 440) < 20, qPrintable(QString::number(ears.pitch())));

        sound->startTalking();
        QTRY_VERIFY(sound->isTalking());
        QTest::qWait(3000); // what was on its way to the speaker before
        ears.loudest();
        ears.forget();
        QTest::qWait(1500);
        QVERIFY2(ears.loudest() < 0.01f, qPrintable(QString::number(ears.loudest())));
        sound->stopTalking();
        ears.forget();
        QTRY_VERIFY_WITH_TIMEOUT(ears.loudest() > 0.1f, 8000);
        QVERIFY(sound->problemText().isEmpty());
        sound->stopListening();
    }

    // Speech said into the microphone reaches the computer as 16 kHz 16-bit mono, about a quarter
    // of a second at a time, all of it once, the rest when talking stops.
    void speechReachesTheComputer()
    {
        const QByteArray said = speech(QStringLiteral("Hello, is anybody there? Please leave the parcel by the door."));
        QVERIFY(said.size() > speechRate); // more than half a second
        const double seconds = double(said.size() / 2) / speechRate;

        sound->startTalking();
        QTRY_VERIFY(sound->isTalking());
        QFile voice(pipe);
        QVERIFY(voice.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Said as a person says it: 100 ms at a time, then two seconds of silence to carry the end.
        QByteArray rest = said + QByteArray(speechRate * 2 * 2, 0);
        const qsizetype piece = speechRate / 10 * 2;
        QTimer speaking;
        connect(&speaking, &QTimer::timeout, this, [&] {
            if (!rest.isEmpty()) {
                voice.write(rest.first(std::min(piece, rest.size())));
                rest.remove(0, std::min(piece, rest.size()));
            }
        });
        speaking.start(100ms);
        // Let go a second into the silence, between two batches: what came since the last goes
        // with the lift.
        QTRY_VERIFY_WITH_TIMEOUT(rest.size() <= speechRate * 2, int(seconds * 1000) + 10000);
        QTRY_VERIFY(sound->outgoingSize() > 0);
        const qsizetype whileHeld = area().talks.size();
        sound->stopTalking();
        QTRY_COMPARE(area().talks.size(), whileHeld + 1);
        speaking.stop();

        // All that was said came, and nothing twice: no more than was said and the silence after.
        const QByteArray heard = area().talks.join();
        const double spoken = seconds * CameraSound::rate * 2;
        const double padded = (seconds + 2) * CameraSound::rate * 2;
        QVERIFY2(heard.size() >= spoken && heard.size() <= padded,
                 qPrintable(
                     QStringLiteral("%1 bytes, from %2 to %3 expected").arg(heard.size()).arg(spoken).arg(padded)));
        // Batches of about 8000 bytes, none much more.
        QVERIFY2(whileHeld >= qsizetype(seconds / 0.25) - 2, qPrintable(QString::number(whileHeld)));
        for (const QByteArray &batch : std::as_const(area().talks))
            QVERIFY2(batch.size() < 4 * 8000, qPrintable(QString::number(batch.size())));
        // As loud as what was said: the samples came through as they were.
        const double ratio = rms(heard.first(qsizetype(spoken))) / rms(said);
        QVERIFY2(ratio > 0.7 && ratio < 1.4, qPrintable(QString::number(ratio)));
        QVERIFY(sound->problemText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(CameraSoundPulseTest)
#include "tst_camera_sound_pulse.moc"
