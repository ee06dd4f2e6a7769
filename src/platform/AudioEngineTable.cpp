/*
 * Fetches the audio engine's function table from its library by name.
 */
#include "platform/AudioEngine.h"

#include "platform/EngineLibrary.h"

namespace platform {

const AudioEngine *audioEngine()
{
    return engineTable<AudioEngine>(audioEngineFile, "kx_audio_engine");
}

} // namespace platform
