/*
 * Builds the desktop's two factories: one makes a media player for an audio file held in memory,
 * the other an espeak-ng utterance for a text. The utterance gets a factory of its own, which
 * makes the player for its speech stream.
 */
#include "platform/SpeechOutput.h"

#include "platform/EspeakVoice.h"
#include "platform/QtSoundPlayer.h"
#include "platform/QtStreamPlayer.h"

namespace platform {

SpeechOutputs SpeechOutputs::desktop()
{
    return {
        [](QByteArray audioFile) -> std::unique_ptr<SoundPlayer> {
            return std::make_unique<QtSoundPlayer>(std::move(audioFile));
        },
        [](QString text, QString language, double rate) {
            return std::make_unique<EspeakUtterance>(
                std::move(text), std::move(language), rate,
                [](std::shared_ptr<SpeechStream> speech) -> std::unique_ptr<SoundPlayer> {
                    return std::make_unique<QtStreamPlayer>(std::move(speech));
                });
        },
    };
}

} // namespace platform
