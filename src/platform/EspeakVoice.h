#pragma once

#include "platform/SpeechOutput.h"
#include "platform/SpeechStream.h"

#include <functional>
#include <memory>

namespace platform {

// espeak-ng's sample rate, the engine made ready on first use; 0 when it cannot speak.
int speechSampleRate();

// Takes each piece of speech as espeak-ng makes it, on the synthesising thread: 16-bit mono
// samples at speechSampleRate(). Answers false to stop the synthesis there.
using SpeechPieces = std::function<bool(const qint16 *samples, qsizetype count)>;

// Synthesises `text` in espeak-ng's voice for `language` (a BCP 47 tag or a voice's name), else
// in its default voice, at `rate` times its normal pace, handing every piece to `take` as soon as
// it is made. Blocks until done, so it runs on a worker; calls from several threads take turns, as
// espeak-ng serves one at a time. False when espeak-ng cannot speak, fails, or `take` stopped it.
// Any text is read as plain words, never as markup.
bool synthesiseSpeech(const QString &text, const QString &language, const SpeechPieces &take,
                      double rate = SpeechOutputs::normalRate);

// The phone's voice for one text: espeak-ng synthesises it on a worker into a stream that the
// player plays as it fills, so the first words are heard at once and a text of any length takes
// the same memory. Each utterance has its own synthesis, stream and player, so nothing a stopped
// one had under way reaches the next.
class EspeakUtterance final : public Utterance
{
    Q_OBJECT

public:
    using Players = std::function<std::unique_ptr<SoundPlayer>(std::shared_ptr<SpeechStream> speech)>;

    EspeakUtterance(QString text, QString language, double rate, Players players, QObject *parent = nullptr);
    // Also ends the synthesis, which no longer waits for room.
    ~EspeakUtterance() override;

    void speak() override;
    // Ends the synthesis at once, wherever it is.
    void stop() override;

private:
    void end();

    QString m_text;
    QString m_language;
    double m_rate;
    Players m_players;
    std::shared_ptr<SpeechStream> m_speech = std::make_shared<SpeechStream>();
    std::unique_ptr<SoundPlayer> m_player;
    bool m_ended = false;
};

} // namespace platform
