#pragma once

#include "platform/Shared.h"

// The security camera's movement notices: the checker the program's start-up and the root view
// drive. Until the camera itself exists it only takes these calls and does nothing with them.
// Tests put a recorder in place.
class CameraAlerts : public platform::Shared<CameraAlerts, CameraAlerts>
{
public:
    virtual ~CameraAlerts() = default;

    // Once, at start-up, before any window exists.
    virtual void setUp();
    // True runs the checks while the program is in front; false leaves them to the background.
    virtual void foreground(bool active);
};
