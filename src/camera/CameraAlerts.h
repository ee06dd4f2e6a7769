#pragma once

// The security camera's movement notices: the checker the program's start-up and the root view
// drive. Until the camera itself exists it only takes these calls and does nothing with them.
// Tests install a recorder.
class CameraAlerts
{
public:
    virtual ~CameraAlerts() = default;

    // Once, at start-up, before any window exists.
    virtual void setUp() {}
    // True runs the checks while the program is in front; false leaves them to the background.
    virtual void foreground(bool active) { static_cast<void>(active); }

    // The one checker, created on first use, unless a test installed another.
    static CameraAlerts &shared();
    // Installs `alerts` (not owned); nullptr goes back to the program's own.
    static void install(CameraAlerts *alerts);
};
