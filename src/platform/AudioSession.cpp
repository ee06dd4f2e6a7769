/*
 * Hands out the installed session, or a shared desktop one while none is installed; installing
 * null brings the desktop one back.
 */
#include "platform/AudioSession.h"

namespace {
AudioSession *installed = nullptr;
} // namespace

AudioSession &AudioSession::current()
{
    static DesktopAudioSession desktop;
    return installed ? *installed : desktop;
}

void AudioSession::install(AudioSession *session)
{
    installed = session;
}
