/*
 * Wraps a pocketsphinx decoder in a table of plain functions, reached through one exported symbol.
 * openDecoder() gives an untyped handle that the other functions cast back, until closeDecoder()
 * frees it. An utterance is begun, fed with samples block by block and ended.
 */
#include "platform/SphinxEngine.h"

#include "platform/EngineExport.h"

#include <err.h>
#include <pocketsphinx.h>

namespace {

struct Decoder
{
    cmd_ln_t *config;
    ps_decoder_t *decoder;
};

ps_decoder_t *decoderOf(void *decoder)
{
    return static_cast<Decoder *>(decoder)->decoder;
}

void *openDecoder(const char *acoustic, const char *language, const char *dictionary)
{
    // The library writes a log of everything it does unless told not to; we keep none.
    err_set_logfp(nullptr);
    // Options go in as pairs of name and value, closed by a null; TRUE makes an unknown option an
    // error.
    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic, "-lm", language, "-dict", dictionary,
                                   "-logfn", "/dev/null", nullptr);
    if (!config)
        return nullptr;
    ps_decoder_t *decoder = ps_init(config);
    if (!decoder) {
        cmd_ln_free_r(config);
        return nullptr;
    }
    return new Decoder{config, decoder};
}

void closeDecoder(void *decoder)
{
    auto *const made = static_cast<Decoder *>(decoder);
    // The decoder holds its own reference to the configuration, so ours is released separately.
    ps_free(made->decoder);
    cmd_ln_free_r(made->config);
    delete made;
}

bool beginUtterance(void *decoder)
{
    return ps_start_utt(decoderOf(decoder)) == 0;
}

void processSamples(void *decoder, const short *samples, std::size_t count)
{
    // The two flags mean that the search runs at once and that this block is not the whole
    // utterance.
    ps_process_raw(decoderOf(decoder), samples, count, FALSE, FALSE);
}

void endUtterance(void *decoder)
{
    ps_end_utt(decoderOf(decoder));
}

const char *bestGuess(void *decoder)
{
    // The text belongs to the decoder and must not be freed; it is null while there is no
    // hypothesis.
    return ps_get_hyp(decoderOf(decoder), nullptr);
}

const platform::SphinxEngine engine{openDecoder, closeDecoder, beginUtterance, processSamples, endUtterance, bestGuess};

} // namespace

KX_ENGINE_EXPORT const platform::SphinxEngine *kx_sphinx_engine()
{
    return &engine;
}
