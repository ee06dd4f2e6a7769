#pragma once

#include "platform/SpeechOutput.h"

#include <QFutureWatcher>

#include <atomic>
#include <optional>
#include <vector>

// Speech espeak-ng made: 16-bit mono samples, `rate` a second.
struct SynthesisedSpeech
{
    std::vector<qint16> samples;
    int rate = 0;

    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0; }
    // The samples as a WAV file.
    QByteArray wavFile() const;
};

// The whole of `text` in espeak-ng's voice for `language` (a BCP 47 tag), else in its default
// voice. Blocks until done, so it runs on a worker; calls from several threads take turns, as
// espeak-ng serves one at a time. Nothing when espeak-ng has no voices or `cancelled` turned true
// meanwhile (which cuts the work short). Any text is read as plain words, never as markup.
std::optional<SynthesisedSpeech> synthesiseSpeech(const QString &text, const QString &language,
                                                  const std::atomic<bool> &cancelled);

// The phone's voice for one text: espeak-ng synthesises it whole into memory on a worker, then a
// player made for the WAV file plays it. Each utterance has its own synthesis and player, so
// nothing a stopped one had under way reaches the next.
class EspeakUtterance final : public Utterance
{
    Q_OBJECT

public:
    using Players = std::function<std::unique_ptr<SoundPlayer>(QByteArray audioFile)>;

    EspeakUtterance(QString text, QString language, Players players, QObject *parent = nullptr);
    ~EspeakUtterance() override;

    void speak() override;
    // Also before the synthesis is done: its work is cut short and its result dropped.
    void stop() override;

private:
    void play(const std::optional<SynthesisedSpeech> &speech);
    void end();

    QString m_text;
    QString m_language;
    Players m_players;
    // Shared with the worker, which may still run after this is gone.
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    QFutureWatcher<std::optional<SynthesisedSpeech>> m_synthesis;
    std::unique_ptr<SoundPlayer> m_player;
    bool m_ended = false;
};
