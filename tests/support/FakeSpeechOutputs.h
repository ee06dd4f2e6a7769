#pragma once

#include "platform/SpeechOutput.h"
#include "platform/SpeechStream.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <memory>

// Speech outputs that play nothing: each player and utterance waits until the test ends it, and
// the outputs keep a log of what was made that outlives them.
class FakeSoundPlayer final : public platform::SoundPlayer
{
public:
    FakeSoundPlayer(QByteArray file, QList<QString> *log) : bytes(std::move(file)), m_log(log) {}

    void play() override
    {
        playing = true;
        // A real player finds out on a later turn of the event loop.
        if (bytes.startsWith(notAudio))
            QTimer::singleShot(0, this, [this] { emit unplayable(); });
    }
    void stop() override
    {
        stopped = true;
        *m_log << QStringLiteral("player");
    }

    // Playback ended, to the end or not.
    void finish() { emit finished(); }

    // Files that begin so are not audio.
    static inline const QByteArray notAudio = QByteArrayLiteral("not audio");

    QByteArray bytes;
    bool playing = false;
    bool stopped = false;

private:
    QList<QString> *m_log;
};

// A player of speech as it is made that takes nothing by itself: the test takes what came when it
// likes, as slowly as it likes.
class FakeStreamPlayer final : public platform::SoundPlayer
{
public:
    explicit FakeStreamPlayer(std::shared_ptr<platform::SpeechStream> stream) : speech(std::move(stream)) {}

    void play() override { playing = true; }
    void stop() override { stopped = true; }

    // Takes all that came so far; true once the stream is at its end.
    bool takeWhatCame()
    {
        heard += speech->take(speech->available());
        return speech->atEnd();
    }
    double heardSeconds() const { return speech->rate() > 0 ? heard.size() / 2.0 / speech->rate() : 0; }
    // Playback ended, to the end or not.
    void finish() { emit finished(); }
    // No output to play on.
    void fail() { emit unplayable(); }

    std::shared_ptr<platform::SpeechStream> speech;
    QByteArray heard;
    bool playing = false;
    bool stopped = false;
};

class FakeUtterance final : public platform::Utterance
{
public:
    FakeUtterance(QString words, QString tag, double pace, QList<QString> *log)
        : text(std::move(words)), language(std::move(tag)), rate(pace), m_log(log)
    {
    }

    void speak() override { speaking = true; }
    void stop() override
    {
        stopped = true;
        *m_log << text;
    }

    void finish() { emit finished(); }

    QString text;
    QString language;
    double rate;
    bool speaking = false;
    bool stopped = false;

private:
    QList<QString> *m_log;
};

struct FakeSpeechOutputs
{
    // What the speaker made, in order; each entry goes null once the speaker has dropped it and
    // the event loop deleted it.
    QList<QPointer<FakeSoundPlayer>> players;
    QList<QPointer<FakeUtterance>> utterances;
    // The log: the file of every player, "language: text" of every utterance (with " (slow)" after
    // the language when it was asked for slowly), and what was stopped ("player", or the
    // utterance's text).
    QList<QByteArray> played;
    QList<QString> said;
    QList<QString> stopped;

    platform::SpeechOutputs outputs()
    {
        return {
            [this](QByteArray file) {
                auto player = std::make_unique<FakeSoundPlayer>(file, &stopped);
                players << player.get();
                played << file;
                return std::unique_ptr<platform::SoundPlayer>(std::move(player));
            },
            [this](QString text, QString language, double rate) {
                auto utterance = std::make_unique<FakeUtterance>(text, language, rate, &stopped);
                utterances << utterance.get();
                const bool slow = rate < platform::SpeechOutputs::normalRate;
                said << language + (slow ? QStringLiteral(" (slow)") : QString()) + QStringLiteral(": ") + text;
                return std::unique_ptr<platform::Utterance>(std::move(utterance));
            },
        };
    }
};
