/*
 * Wraps libsamplerate in a table of plain functions, handed out through one exported C function. A
 * converter from open() keeps its state between process() calls and is freed with close().
 */
#include "platform/SamplerateEngine.h"

#include "platform/EngineExport.h"

#include <samplerate.h>

namespace platform {

namespace {

void *open()
{
    int error = 0;
    return src_new(SRC_SINC_FASTEST, 1, &error);
}

void close(void *converter)
{
    src_delete(static_cast<SRC_STATE *>(converter));
}

bool process(void *converter, const float *input, long inputFrames, float *output, long outputFrames, double ratio,
             bool last, long *used, long *made)
{
    SRC_DATA data{};
    data.data_in = input;
    data.input_frames = inputFrames;
    data.data_out = output;
    data.output_frames = outputFrames;
    data.end_of_input = last ? 1 : 0;
    // At a ratio of 1/3, 480 frames at 48 kHz make about 160 at 16 kHz; the converter may hold
    // some back until `last`.
    data.src_ratio = ratio;
    if (src_process(static_cast<SRC_STATE *>(converter), &data) != 0)
        return false;
    *used = data.input_frames_used;
    *made = data.output_frames_gen;
    return true;
}

const SamplerateEngine engine{
    .open = &open,
    .close = &close,
    .process = &process,
};

} // namespace

} // namespace platform

KX_ENGINE_EXPORT const platform::SamplerateEngine *kx_samplerate_engine()
{
    return &platform::engine;
}
