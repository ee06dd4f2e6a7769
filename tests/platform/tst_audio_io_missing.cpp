#include "platform/AudioIo.h"

#include <QtTest>

using platform::QtAudioIo;

// The desktop's speaker where no sound server answers: there is no output to open.
class AudioIoMissingTest : public QObject
{
    Q_OBJECT

private slots:
    void noServerMeansNoSpeaker()
    {
        QtAudioIo output;
        QCOMPARE(output.start(),
                 std::optional<QString>(QStringLiteral("This iPhone's speaker isn't available right now.")));
        QVERIFY(!output.isRunning());
        output.play(QByteArray(3200, '\1'));
        output.stop();
        QVERIFY(!output.isRunning());
    }
};

QTEST_GUILESS_MAIN(AudioIoMissingTest)
#include "tst_audio_io_missing.moc"
