/*
 * Chooses the recognisers in use: those last given to install(), which are not owned here, or else
 * pocketsphinx's.
 */
#include "platform/SpeechRecognizer.h"

#include "platform/PocketSphinx.h"

namespace {
SpeechRecognizers *installed = nullptr;
} // namespace

SpeechRecognizers &SpeechRecognizers::current()
{
    static PocketSphinxRecognizers desktop;
    return installed ? *installed : desktop;
}

void SpeechRecognizers::install(SpeechRecognizers *recognizers)
{
    installed = recognizers;
}
