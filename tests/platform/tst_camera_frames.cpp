// The camera's frames on their way from the camera's worker: fitted for the preview there, handed
// on from the main thread, and drawn by the preview cut to its shape.

#include "platform/CameraFrameSource.h"
#include "platform/FramePreview.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <functional>

using platform::CameraFrameSource;
using platform::FramePreview;

namespace {

// Red on the left third, green in the middle, blue on the right third.
QImage thirds(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int third = size.width() / 3;
    painter.fillRect(0, 0, third, size.height(), Qt::red);
    painter.fillRect(third, 0, size.width() - 2 * third, size.height(), Qt::green);
    painter.fillRect(size.width() - third, 0, third, size.height(), Qt::blue);
    return image;
}

// Runs `work` on a thread of its own, as the camera's worker would, and waits for it.
void onAnotherThread(std::function<void()> work)
{
    QThread *const thread = QThread::create(std::move(work));
    thread->start();
    thread->wait();
    delete thread;
}

} // namespace

class CameraFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void aFrameIsCutToThePreviewsShape_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("fitted"); // 0 × 0: nothing to show
        QTest::newRow("wide camera, tall preview") << QSize(1920, 1080) << QSize(400, 600) << QSize(400, 600);
        QTest::newRow("same shape, smaller") << QSize(1920, 1080) << QSize(640, 360) << QSize(640, 360);
        QTest::newRow("larger preview: cut, never scaled up") << QSize(320, 240) << QSize(800, 1200) << QSize(160, 240);
        QTest::newRow("tall camera, wide preview") << QSize(720, 1280) << QSize(600, 300) << QSize(600, 300);
        QTest::newRow("no preview size yet") << QSize(1920, 1080) << QSize() << QSize(0, 0);
        QTest::newRow("a preview too thin to cut") << QSize(640, 480) << QSize(5000, 1) << QSize(0, 0);
    }

    void aFrameIsCutToThePreviewsShape()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, shown);
        QFETCH(QSize, fitted);
        const QImage image = FramePreview::fitted(thirds(frame), shown);
        QCOMPARE(image.size(), fitted);
        if (image.isNull())
            return;
        // Cut about the centre: the middle third stays in the middle.
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        QVERIFY2(middle.green() > 200 && middle.red() < 60 && middle.blue() < 60, qPrintable(middle.name()));
    }

    void noFrameIsNothingToShow() { QVERIFY(FramePreview::fitted(QImage(), QSize(100, 100)).isNull()); }

    // Taken on the camera's worker, a frame reaches the preview fitted and the scanner whole, on
    // the main thread; the scanner gets nothing while it does not want frames, nor anyone while
    // the camera is off.
    void framesTakenOnTheWorkerAreHandedOnFromTheMainThread()
    {
        QQuickWindow window;
        window.resize(200, 300);
        FramePreview preview(window.contentItem());
        preview.setSize(QSizeF(200, 300));
        CameraFrameSource source;
        source.setPreview(&preview);
        QThread *handedOnIn = nullptr;
        QList<QImage> whole;
        connect(&source, &platform::FrameSource::frameArrived, this, [&](const QImage &frame) {
            handedOnIn = QThread::currentThread();
            whole.append(frame);
        });
        const QImage frame = thirds(QSize(1280, 720));

        // Off: nothing goes on.
        onAnotherThread([&] { source.take(frame); });
        QCoreApplication::processEvents();
        QVERIFY(preview.frame().isNull());
        QVERIFY(whole.isEmpty());

        source.setActive(true);
        onAnotherThread([&] { source.take(frame); });
        QTRY_COMPARE(whole.size(), 1);
        QCOMPARE(handedOnIn, QThread::currentThread());
        QCOMPARE(whole.first(), frame);
        const QSize shown = (QSizeF(200, 300) * window.effectiveDevicePixelRatio()).toSize();
        QCOMPARE(preview.frame().size(), shown);

        // Not wanted: the preview still changes, the scanner hears nothing.
        source.setWanted(false);
        const QImage next = thirds(QSize(100, 150));
        onAnotherThread([&] { source.take(next); });
        QTRY_COMPARE(preview.frame().size(), QSize(100, 150));
        QCOMPARE(whole.size(), 1);
        source.setActive(false);
    }

    // However many frames the worker takes before the main thread turns, it hands on one: the
    // newest.
    void framesComingFasterThanTheMainThreadTurnsAreHandedOnOnce()
    {
        CameraFrameSource source;
        source.setActive(true);
        QList<QImage> whole;
        connect(&source, &platform::FrameSource::frameArrived, this, [&](const QImage &frame) { whole.append(frame); });
        QList<QImage> frames;
        for (int i = 1; i <= 20; ++i)
            frames.append(thirds(QSize(30 * i, 20)));
        onAnotherThread([&] {
            for (const QImage &frame : frames)
                source.take(frame);
        });
        QTRY_COMPARE(whole.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(whole.size(), 1);
        QCOMPARE(whole.first(), frames.last());
        source.setActive(false);
    }

    // Taken while the source is being destroyed on the main thread: nothing is handed on to the
    // object that is gone.
    void aSourceGoneMeanwhileHearsNothing()
    {
        auto *source = new CameraFrameSource;
        source->setActive(true);
        int arrived = 0;
        connect(source, &platform::FrameSource::frameArrived, this, [&] { ++arrived; });
        onAnotherThread([&] { source->take(thirds(QSize(90, 60))); });
        delete source;
        QCoreApplication::processEvents();
        QCOMPARE(arrived, 0);
    }

    // The preview fills itself with the frame, cut to its shape about the centre.
    void thePreviewDrawsTheFrameCutToItsShape()
    {
        QQuickWindow window;
        window.resize(90, 120);
        FramePreview preview(window.contentItem());
        preview.setSize(QSizeF(90, 120));
        // A wide frame: only its middle (the green third, and a little of either side) shows.
        preview.show(thirds(QSize(300, 100)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage drawn = window.grabWindow();
        QVERIFY(!drawn.isNull());
        const auto colourAt = [&](qreal x, qreal y) {
            return drawn.pixelColor(int(x * drawn.width()), int(y * drawn.height()));
        };
        for (const qreal x : {0.1, 0.5, 0.9}) {
            const QColor seen = colourAt(x, 0.5);
            QVERIFY2(seen.green() > 200 && seen.red() < 60 && seen.blue() < 60, qPrintable(seen.name()));
        }
    }
};

QTEST_MAIN(CameraFramesTest)
#include "tst_camera_frames.moc"
