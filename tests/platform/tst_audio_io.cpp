#include "platform/AudioIo.h"

#include "support/Wav.h"

#include <QAudioSource>
#include <QMediaDevices>
#include <QtTest>

#include <algorithm>
#include <cmath>

using platform::QtAudioIo;

namespace {

// Everything the default input hears from the moment it is made, as its own format's samples.
class Ears
{
public:
    Ears() : m_source(QMediaDevices::defaultAudioInput(), QMediaDevices::defaultAudioInput().preferredFormat())
    {
        m_device = m_source.start();
    }
    ~Ears() { m_source.stop(); }

    QAudioFormat format() const { return m_source.format(); }
    // Reads what came and answers the loudest of it, from 0 to 1.
    float loudest()
    {
        m_heard += m_device->readAll();
        float peak = 0;
        const int step = format().bytesPerFrame();
        for (qsizetype at = 0; at + step <= m_heard.size(); at += step)
            peak = std::max(peak, std::abs(format().normalizedSampleValue(m_heard.constData() + at)));
        return peak;
    }
    // The pitch of the loud part heard, from its first channel's sign changes.
    double pitch() const
    {
        QList<float> values;
        const int step = format().bytesPerFrame();
        for (qsizetype at = 0; at + step <= m_heard.size(); at += step)
            values << format().normalizedSampleValue(m_heard.constData() + at);
        const auto loud = [](float value) { return std::abs(value) > 0.1f; };
        const auto first = std::find_if(values.cbegin(), values.cend(), loud);
        const auto last = std::find_if(values.crbegin(), values.crend(), loud).base();
        if (first >= last)
            return 0;
        int crossings = 0;
        for (auto at = first + 1; at != last; ++at)
            crossings += (*at > 0) != (*(at - 1) > 0);
        return crossings / 2.0 / (double(last - first) / format().sampleRate());
    }
    void forget() { m_heard.clear(); }

private:
    QAudioSource m_source;
    QIODevice *m_device = nullptr;
    QByteArray m_heard;
};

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
