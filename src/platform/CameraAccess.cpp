#include "platform/CameraAccess.h"

#include <QCameraDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTimer>

namespace platform {

bool DesktopCameraAccess::hasCamera() const
{
    return !QMediaDevices::videoInputs().isEmpty();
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
