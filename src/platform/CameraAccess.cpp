#include "platform/CameraAccess.h"

#include "platform/CameraEngine.h"

#include <QCoreApplication>
#include <QTimer>

namespace platform {

// Asked when a scan is first asked for: that is when the camera engine loads. Without it there is
// no camera to use.
bool DesktopCameraAccess::hasCamera() const
{
    const CameraEngine *engine = cameraEngine();
    return engine && engine->hasCamera();
}

// No permission system stands between a desktop program and its cameras: access is never refused.
CameraAccess::Status DesktopCameraAccess::status() const
{
    return Status::Authorized;
}

void DesktopCameraAccess::requestAccess(std::function<void(bool granted)> done)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] { done(true); });
}

} // namespace platform
