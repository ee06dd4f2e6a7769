#include "platform/Permissions.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

Permissions *installed = nullptr;

void grantLater(std::function<void(bool)> done)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] { done(true); });
}

} // namespace

Permissions &Permissions::current()
{
    static DesktopPermissions desktop;
    return installed ? *installed : desktop;
}

void Permissions::install(Permissions *permissions)
{
    installed = permissions;
}

void DesktopPermissions::requestSpeechRecognition(std::function<void(bool granted)> done)
{
    grantLater(std::move(done));
}

void DesktopPermissions::requestMicrophone(std::function<void(bool granted)> done)
{
    grantLater(std::move(done));
}
