#include "platform/AudioIo.h"

#include "support/Ears.h"
#include "support/Wav.h"

#include <QtTest>

#include <cmath>

using platform::QtAudioIo;
using testsupport::Ears;

namespace {

// `ms` of a 440 Hz tone as the output takes it: the WAV file's samples, after its 44-byte head.
QByteArray tone(int ms)
{
    return testsupport::wavTone(ms).mid(44);
}

} // namespace

// The desktop's speaker, run under a sound server of the test's own whose default input hears
// what its only output plays (the first sound arrives about two seconds late).
class AudioIoTest : public QObject
{
    Q_OBJECT

private slots:
    void playsWhatItIsGivenInOrder()
    {
        Ears ears;
        QtAudioIo output;
        QVERIFY(!output.isRunning());
        output.play(tone(500)); // closed: dropped
        QCOMPARE(output.start(), std::nullopt);
        QVERIFY(output.isRunning());
        QCOMPARE(output.start(), std::nullopt); // already running
        // A 440 Hz tone in pieces of any size, odd ones included, plays as one.
        const QByteArray sound = tone(1500);
        for (qsizetype at = 0; at < sound.size(); at += 3200)
            output.play(sound.mid(at, 3200));
        QTRY_VERIFY_WITH_TIMEOUT(ears.loudest() > 0.15f, 8000);
        QTest::qWait(800);
        ears.loudest();
        QVERIFY2(std::abs(ears.pitch() - 440) < 20, qPrintable(QString::number(ears.pitch())));
        output.stop();
        QVERIFY(!output.isRunning());
        // Closed before the wait, so the sound server has answered by the time the program ends
        // (Qt 6.4 aborts at exit otherwise).
        QTest::qWait(200);
    }

    // Sound given faster than it plays keeps only the newest two seconds waiting.
    void aFloodKeepsTheNewest()
    {
        QtAudioIo output;
        QCOMPARE(output.start(), std::nullopt);
        const QByteArray sound = tone(10000);
        output.play(sound);
        QCOMPARE(output.queued(), QtAudioIo::maxQueued);
        output.play(QByteArray(3, 'x'));
        QCOMPARE(output.queued(), QtAudioIo::maxQueued);
        output.stop();
        QTest::qWait(200);
    }

    void silentAtVolumeZero()
    {
        Ears ears;
        QtAudioIo output;
        QCOMPARE(output.start(), std::nullopt);
        output.setVolume(0);
        output.play(tone(1000));
        QTest::qWait(3000);
        QVERIFY(ears.loudest() < 0.01f);
        ears.forget();
        output.setVolume(1);
        output.play(tone(1000));
        QTRY_VERIFY_WITH_TIMEOUT(ears.loudest() > 0.15f, 8000);
        output.stop();
        QTest::qWait(200);
    }
};

QTEST_GUILESS_MAIN(AudioIoTest)
#include "tst_audio_io.moc"
