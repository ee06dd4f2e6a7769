#include "platform/SpeechOutput.h"

#include "platform/EspeakVoice.h"
#include "platform/QtSoundPlayer.h"

SpeechOutputs SpeechOutputs::desktop()
{
    const auto player = [](QByteArray audioFile) -> std::unique_ptr<SoundPlayer> {
        return std::make_unique<QtSoundPlayer>(std::move(audioFile));
    };
    return {
        player,
        [player](QString text, QString language) {
            return std::make_unique<EspeakUtterance>(std::move(text), std::move(language), player);
        },
    };
}
