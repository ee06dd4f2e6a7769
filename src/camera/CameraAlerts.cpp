#include "camera/CameraAlerts.h"

namespace {
CameraAlerts *installed = nullptr;
} // namespace

CameraAlerts &CameraAlerts::shared()
{
    if (installed)
        return *installed;
    static CameraAlerts alerts;
    return alerts;
}

void CameraAlerts::install(CameraAlerts *alerts)
{
    installed = alerts;
}
