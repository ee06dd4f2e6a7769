#include "platform/EspeakEngine.h"

#include "platform/EngineExport.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

namespace {

using platform::EspeakEngine;

// espeak-ng keeps its state in globals and serves one caller at a time: every use holds this.
std::mutex engineLock;

// Where the synthesis under way hands its pieces; set only under the lock.
EspeakEngine::Take *taking = nullptr;
const void *takingContext = nullptr;

int handOver(short *samples, int count, espeak_EVENT *)
{
    if (!samples || count <= 0)
        return 0;
    // Non-zero stops the synthesis.
    return taking(takingContext, samples, count) ? 0 : 1;
}

// Made ready on first use, under the lock; the sample rate, or 0 when espeak-ng cannot speak.
int engineRate()
{
    static const int rate = [] {
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        espeak_ng_ClearErrorContext(&context);
        if (status != ENS_OK || espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK)
            return 0;
        espeak_SetSynthCallback(handOver);
        return espeak_ng_GetSampleRate();
    }();
    return rate;
}

// Without a voice for the language, espeak-ng's default, "en".
bool chooseVoice(const char *language)
{
    espeak_VOICE wanted{};
    wanted.languages = language;
    return espeak_ng_SetVoiceByProperties(&wanted) == ENS_OK || espeak_ng_SetVoiceByName("en") == ENS_OK;
}

int sampleRate()
{
    const std::lock_guard locked(engineLock);
    return engineRate();
}

bool synthesise(const char *text, std::size_t size, const char *language, double rate, EspeakEngine::Take *take,
                const void *context)
{
    const std::lock_guard locked(engineLock);
    if (engineRate() == 0 || !chooseVoice(language))
        return false;
    // The pace holds for every later synthesis too: it is put back before the lock is let go.
    const int wordsAMinute = int(std::lround(espeakRATE_NORMAL * rate));
    espeak_ng_SetParameter(espeakRATE, std::clamp(wordsAMinute, espeakRATE_MINIMUM, espeakRATE_MAXIMUM), 0);
    taking = take;
    takingContext = context;
    // No markup flags: angle brackets and "[[" are words like any other.
    const espeak_ng_STATUS status = espeak_ng_Synthesize(text, size, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                                                         nullptr);
    taking = nullptr;
    takingContext = nullptr;
    espeak_ng_SetParameter(espeakRATE, espeakRATE_NORMAL, 0);
    return status == ENS_OK;
}

const EspeakEngine engine{sampleRate, synthesise};

} // namespace

KX_ENGINE_EXPORT const platform::EspeakEngine *kx_espeak_engine()
{
    return &engine;
}
