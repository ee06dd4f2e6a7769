#pragma once

#include "platform/EngineLibrary.h"

#include <QImage>
#include <QString>

// The Qt Multimedia engine library of the camera and of video (see EngineLibrary.h): the camera
// with its capture session and video sink, for CameraFrameSource and CameraAccess, and the player
// that takes a video's first frame, for MediaVideoThumbnailer. Loaded when the scanner is first
// asked for or a video is first previewed, not with the program. What crosses is our own:
// pictures as QImage, converted inside it off the main thread.
namespace platform {

inline constexpr const char *cameraEngineFile = "libkx_camera_engine.so";

struct CameraEngine
{
    // Whether Qt Multimedia lists a video input; asks each time.
    bool (*hasCamera)();

    // Takes one camera frame as a picture, on the camera's own worker (never the main thread).
    using Take = void(void *context, const QImage &frame);
    // The default camera, stopped; null when there is none. While started, its frames are
    // converted one at a time on a worker of its own and handed to `take` with `context` there;
    // of the frames that come during a conversion only the newest is converted next. Main thread
    // only, like the three below.
    void *(*openCamera)(Take *take, void *context);
    // Qt Multimedia's backends start and stop the camera without blocking.
    void (*startCamera)(void *camera);
    void (*stopCamera)(void *camera);
    // Stops and ends the camera: once it returns, `take` is not called again (a conversion under
    // way is waited for, so `take` must not wait on the main thread).
    void (*closeCamera)(void *camera);

    // The first frame of a video, or a null picture when it cannot be had.
    using Grabbed = void(void *context, const QImage &frame);
    // Plays `file` without sound until its first frame, a failure or `limitMs`, whichever comes
    // first; then `grabbed` runs once with `context`, on the main thread from the event loop, with
    // the frame fitted to `box` × `box` (converted and fitted on a worker). endGrab() may be called
    // from inside `grabbed`. Main thread only.
    void *(*grabFirstFrame)(const QString &file, int box, int limitMs, Grabbed *grabbed, void *context);
    // Ends the grab, done or not: `grabbed` is not called after it.
    void (*endGrab)(void *grab);
};

// The engine, loaded at the first call; null when its library is missing.
inline const CameraEngine *cameraEngine()
{
    return engineTable<CameraEngine>(cameraEngineFile, "kx_camera_engine");
}

} // namespace platform

// The library's one export: its engine, never destroyed.
extern "C" const platform::CameraEngine *kx_camera_engine();
