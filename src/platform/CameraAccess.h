#pragma once

#include "platform/Shared.h"

#include <QUrl>

#include <functional>

namespace platform {

// Whether the program may use the camera, and whether there is one.
//
// The desktop asks no permission for cameras: its status is always authorized (a request is
// granted at once), and `hasCamera()` is false when Qt Multimedia lists no video input or the
// camera engine is missing (CameraEngine.h), which callers check first. Tests put a fake in place.
class CameraAccess : public Shared<CameraAccess>
{
public:
    enum class Status { NotDetermined, Authorized, Denied, Restricted };

    virtual ~CameraAccess() = default;

    virtual bool hasCamera() const = 0;
    virtual Status status() const = 0;
    // Asks the user; `done` runs later on the main thread with the answer. Callers guard what
    // they capture, since they may be gone by then.
    virtual void requestAccess(std::function<void(bool granted)> done) = 0;
    // This program's page in the system settings, where camera access is switched back on;
    // empty when the system has none.
    virtual QUrl settingsPage() const = 0;
};

class DesktopCameraAccess final : public CameraAccess
{
public:
    bool hasCamera() const override;
    Status status() const override;
    void requestAccess(std::function<void(bool granted)> done) override;
    QUrl settingsPage() const override { return {}; }
};

} // namespace platform
