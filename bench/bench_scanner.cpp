// How long the scanner holds the main thread: the camera's start and stop (through the camera
// engine, on the main thread) and the hand-over of each camera frame, already a picture, to the
// scanner's worker. Prints the longest hold of each beside the 16 ms of one frame at 60 Hz.
// Without a camera, start and stop are not measured (and say so).

#include "app/ScannerController.h"
#include "platform/CameraFrameSource.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double frameBudgetMs = 16.0;

double msOf(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void report(const char *what, double longestMs, int rounds)
{
    std::printf("%-34s longest %7.3f ms over %d rounds (%s 16 ms)\n", what, longestMs, rounds,
                longestMs <= frameBudgetMs ? "within" : "OVER");
}

void cameraStartAndStop()
{
    platform::CameraFrameSource camera;
    if (!camera.configured()) {
        std::printf("%-34s no camera here: not measured\n", "camera start / stop");
        return;
    }
    double start = 0;
    double stop = 0;
    constexpr int rounds = 10;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        camera.setActive(true);
        start = std::max(start, msOf(timer));
        QElapsedTimer live;
        live.start();
        while (live.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        timer.restart();
        camera.setActive(false);
        stop = std::max(stop, msOf(timer));
    }
    report("camera start", start, rounds);
    report("camera stop", stop, rounds);
}

void frameHandOver()
{
    platform::FrameSource source;
    ScannerController scanner;
    scanner.setSource(&source);
    QImage frame(QSize(1920, 1080), QImage::Format_RGB32);
    frame.fill(Qt::white);
    double longest = 0;
    constexpr int rounds = 200;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        emit source.frameArrived(frame);
        longest = std::max(longest, msOf(timer));
        // The camera's next frame comes a frame later; the one read meanwhile ends on the loop.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 16)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 4);
    }
    report("1080p frame to the scanner", longest, rounds);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    cameraStartAndStop();
    frameHandOver();
    return 0;
}
