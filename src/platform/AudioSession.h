#pragma once

#include "platform/Shared.h"

#include <QString>

#include <optional>

namespace platform {

// The program's one audio session: what it is about to do with sound, set by whoever is about to
// use it, right before use. Other programs' sound is ducked while the session is active and told
// to come back when it is deactivated. A desktop has no such session, so its own does nothing and
// never fails; tests put a recorder in place.
class AudioSession : public platform::Shared<AudioSession>
{
public:
    enum class Use {
        SpokenPlayback,    // reading speech aloud
        MeasuredRecording, // listening to the microphone, unprocessed
        PlayAndRecord,     // a call: sound out of the speaker while the microphone listens
        ClipPlayback,      // playing a video's sound
    };

    virtual ~AudioSession() = default;

    // Each returns the failure's text, or nothing when it worked.
    virtual std::optional<QString> setUse(Use use) = 0;
    virtual std::optional<QString> activate() = 0;
    // Lets other programs' sound come back. Failures are nobody's concern.
    virtual void deactivate() = 0;
};

class DesktopAudioSession final : public AudioSession
{
public:
    std::optional<QString> setUse(Use) override { return std::nullopt; }
    std::optional<QString> activate() override { return std::nullopt; }
    void deactivate() override {}
};

} // namespace platform
