#pragma once

// For tests that show the program's screens in real QML against the test computer. Header only.

#include "support/ClientFixture.h"
#include "support/FakeBackends.h"
#include "support/ViewWindow.h"

#include <memory>

namespace testsupport {

// A fake of every platform service, the client fixture, and the views (ViewWindow). A test
// derives from it after QObject, starts the client in init() and ends with stopViews() in
// cleanup().
class ViewFixture : protected ClientFixture, protected ViewWindow
{
protected:
    // The client stops while the stand-ins it may reach are still in place.
    ~ViewFixture()
    {
        closeViews();
        stop();
    }

    // Fresh stand-ins, for a test that counts what they were asked or leaves a prompt open: in
    // init(), before the client starts.
    void renewBackends()
    {
        std::destroy_at(&backends);
        std::construct_at(&backends);
    }

    // The views gone, the system's look back, then the client and the computer stopped.
    void stopViews()
    {
        closeViews();
        AppLook::shared().setBackground(QStringLiteral("system"));
        stop();
    }

    FakeBackends backends;
};

} // namespace testsupport
