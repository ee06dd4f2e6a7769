#pragma once

#include "platform/Shared.h"

#include <functional>

namespace platform {

// The user's permission to listen: speech recognition and the microphone, each asked for on its
// own. A desktop asks nobody, so its answers are always yes, given on the next turn of the event
// loop as a prompt's would be. Tests put a fake in place that answers as they say.
class Permissions : public platform::Shared<Permissions>
{
public:
    virtual ~Permissions() = default;

    // `done` runs later on the main thread with the answer. Callers guard what they capture,
    // since they may be gone by then.
    virtual void requestSpeechRecognition(std::function<void(bool granted)> done) = 0;
    virtual void requestMicrophone(std::function<void(bool granted)> done) = 0;
};

class DesktopPermissions final : public Permissions
{
public:
    void requestSpeechRecognition(std::function<void(bool granted)> done) override;
    void requestMicrophone(std::function<void(bool granted)> done) override;
};

} // namespace platform
