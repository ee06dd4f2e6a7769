#pragma once

#include "platform/CameraAccess.h"

#include <functional>
#include <utility>

// A camera access whose answers the test sets, and the shared one for its lifetime. A request
// waits until the test calls `answer`.
class FakeCameraAccess final : public platform::CameraAccess
{
public:
    bool hasCamera() const override { return camera; }
    Status status() const override { return state; }
    void requestAccess(std::function<void(bool granted)> done) override
    {
        ++requests;
        pending = std::move(done);
    }
    QUrl settingsPage() const override { return settings; }

    // Answers the waiting request, as the system's prompt would; records the new status.
    void answer(bool granted)
    {
        state = granted ? Status::Authorized : Status::Denied;
        auto done = std::exchange(pending, nullptr);
        if (done)
            done(granted);
    }

    bool camera = true;
    Status state = Status::NotDetermined;
    QUrl settings;
    int requests = 0;

private:
    std::function<void(bool)> pending;
    const Scope m_scope{*this};
};
