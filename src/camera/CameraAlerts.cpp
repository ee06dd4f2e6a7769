#include "camera/CameraAlerts.h"

void CameraAlerts::setUp() {}

void CameraAlerts::foreground(bool) {}
