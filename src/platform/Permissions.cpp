/*
 * Answers both permission requests with yes, from a zero-length timer.
 */
#include "platform/Permissions.h"

#include <QCoreApplication>
#include <QTimer>

namespace platform {

namespace {

void grantLater(std::function<void(bool)> done)
{
    // The application is the timer's context, so the answer does not depend on the Permissions
    // object.
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] { done(true); });
}

} // namespace

void DesktopPermissions::requestSpeechRecognition(std::function<void(bool granted)> done)
{
    grantLater(std::move(done));
}

void DesktopPermissions::requestMicrophone(std::function<void(bool granted)> done)
{
    grantLater(std::move(done));
}

} // namespace platform
