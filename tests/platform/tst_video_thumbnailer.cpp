/*
 * Makes short media files with ffmpeg in a temporary folder and asks the thumbnailer for their
 * first frame. A usable video must give an image of the right size and colour; whatever has no
 * picture to show, or takes longer than the limit, must give a null image. The answer arrives
 * asynchronously, so each request is awaited before it is checked.
 */
#include "support/Await.h"

#include "platform/VideoThumbnailer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

class VideoThumbnailerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // A skip in initTestCase skips the whole class, including the rows that need no ffmpeg.
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
            QSKIP("ffmpeg is missing, so no test video can be made: ./setup installs it");
    }

    void theFirstFrameFitsSixHundredPoints_data()
    {
        QTest::addColumn<QSize>("video");
        QTest::addColumn<QSize>("preview");
        // scaled() fits the size into the square and rounds down: 1280x720 becomes 600x337, and
        // the tall row's 360x640 becomes 337x600.
        QTest::newRow("wide") << QSize(1280, 720) << QSize(1280, 720).scaled(600, 600, Qt::KeepAspectRatio);
        QTest::newRow("tall") << QSize(360, 640) << QSize(360, 640).scaled(600, 600, Qt::KeepAspectRatio);
        // Already within 600 by 600, so it must not be enlarged.
        QTest::newRow("small stays") << QSize(320, 240) << QSize(320, 240);
    }

    void theFirstFrameFitsSixHundredPoints()
    {
        QFETCH(QSize, video);
        QFETCH(QSize, preview);
        // Red for its first second, blue after: the preview is the first frame.
        const QString file = makeVideo(video);
        QVERIFY(!file.isEmpty());
        platform::MediaVideoThumbnailer thumbnailer;
        const QImage image = testsupport::await(thumbnailer.firstFrame(file));
        QCOMPARE(image.size(), preview);
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        // The limits are loose because lossy encoding and the conversion to YUV and back shift the
        // colours a little; a frame from the blue second would still fail both.
        QVERIFY2(middle.red() > 200 && middle.blue() < 60, qPrintable(middle.name()));
    }

    void whatIsNoVideoHasNoPreview_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::newRow("text") << QByteArray("these are not the frames of a video\n");
        // An MP4 box that says more follows, and nothing does.
        QTest::newRow("a cut-off video") << QByteArray::fromHex("000000206674797069736f6d");
        QTest::newRow("no file") << QByteArray();
    }

    void whatIsNoVideoHasNoPreview()
    {
        QFETCH(QByteArray, bytes);
        // The row's name is part of the file name, so the "no file" row cannot find a file left by
        // another row.
        const QString file = folder.filePath(QStringLiteral("not-a-video-%1.mp4").arg(QTest::currentDataTag()));
        if (!bytes.isEmpty()) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        platform::MediaVideoThumbnailer thumbnailer;
        QVERIFY(testsupport::await(thumbnailer.firstFrame(file)).isNull());
    }

    void soundWithoutPicturesHasNoPreview()
    {
        const QString file = folder.filePath("sound.m4a");
        // A well-formed file that plays for 30 seconds without ever showing a frame, so the
        // absence of a picture has to be noticed in some other way than by a load error.
        QVERIFY(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=30", "-c:a", "aac", file}));
        platform::MediaVideoThumbnailer thumbnailer;
        QVERIFY(testsupport::await(thumbnailer.firstFrame(file)).isNull());
    }

    void theTimeLimitEndsTheWaitWithNothing()
    {
        // The limit passes long before the player has its first frame ready.
        const QString file = makeVideo(QSize(640, 480));
        QVERIFY(!file.isEmpty());
        platform::MediaVideoThumbnailer thumbnailer(1ms);
        QVERIFY(testsupport::await(thumbnailer.firstFrame(file)).isNull());
        // The same file with the default limit does give a frame, which shows that the null image
        // above came from the limit and not from the video.
        platform::MediaVideoThumbnailer patient;
        QVERIFY(!testsupport::await(patient.firstFrame(file)).isNull());
    }

private:
    // Joins one second of red and one of blue at 10 frames a second into a clip of 20 frames.
    // Returns the path, or an empty string when ffmpeg fails, which callers must check. The name
    // comes from the size alone, so a second call with the same size overwrites the first clip.
    QString makeVideo(QSize size)
    {
        const QString file = folder.filePath(QStringLiteral("%1x%2.mp4").arg(size.width()).arg(size.height()));
        const QString dimensions = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        const QStringList arguments{"-f",
                                    "lavfi",
                                    "-i",
                                    "color=c=red:size=" + dimensions + ":rate=10:duration=1",
                                    "-f",
                                    "lavfi",
                                    "-i",
                                    "color=c=blue:size=" + dimensions + ":rate=10:duration=1",
                                    "-filter_complex",
                                    "[0][1]concat=n=2",
                                    "-c:v",
                                    "mpeg4",
                                    "-pix_fmt",
                                    "yuv420p",
                                    file};
        return ffmpeg(arguments) ? file : QString();
    }

    static bool ffmpeg(QStringList arguments)
    {
        QProcess process;
        // Puts error output into the same channel, so that readAll() below can report it.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // "-y" overwrites without asking and "-nostdin" keeps ffmpeg from reading input, so it
        // cannot stall on a question.
        process.start("ffmpeg", QStringList{"-y", "-loglevel", "error", "-nostdin"} + arguments);
        // The wait also fails when the program cannot start or is still running after 60 seconds.
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            qWarning("ffmpeg: %s", process.readAll().constData());
            return false;
        }
        return true;
    }

    // Removes itself and the files made in it when the test object is destroyed.
    QTemporaryDir folder;
};

QTEST_MAIN(VideoThumbnailerTest)
#include "tst_video_thumbnailer.moc"
