#pragma once

#include <functional>

// The user's permission to listen: speech recognition and the microphone, each asked for on its
// own. A desktop asks nobody, so its answers are always yes, given on the next turn of the event
// loop as a prompt's would be. Tests install a fake that answers as they say.
class Permissions
{
public:
    virtual ~Permissions() = default;

    // `done` runs later on the main thread with the answer. Callers guard what they capture,
    // since they may be gone by then.
    virtual void requestSpeechRecognition(std::function<void(bool granted)> done) = 0;
    virtual void requestMicrophone(std::function<void(bool granted)> done) = 0;

    // The permissions everything asks; the desktop's unless another was installed.
    static Permissions &current();
    // Installs `permissions` (not owned) as the current one; nullptr goes back to the desktop's.
    static void install(Permissions *permissions);
};

class DesktopPermissions final : public Permissions
{
public:
    void requestSpeechRecognition(std::function<void(bool granted)> done) override;
    void requestMicrophone(std::function<void(bool granted)> done) override;
};
