#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// One playback of one piece of audio: a file held in memory, whose kind is recognised from its
// bytes (nothing else, a name or a suffix, says what it is), or speech heard as it is made. Made
// for one speech and dropped after it.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts playing at once; there is no separate preparing step.
    virtual void play() = 0;
    // Silences it. Reports nothing afterwards.
    virtual void stop() = 0;

signals:
    // The bytes turned out not to be audio it can play, before anything was heard.
    void unplayable();
    // Playback ended: played to the end, or failed or was stopped from outside half-way.
    void finished();
};

// One utterance of the phone's own voice. Made for one speech and dropped after it, so that what
// a stopped utterance reports late can never be taken for the next one's.
class Utterance : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts at once; the first words are heard while the rest is still being made.
    virtual void speak() = 0;
    // Silences it, also before anything was heard. Reports nothing afterwards.
    virtual void stop() = 0;

signals:
    // Speaking ended: said to the end, or the voice failed or was stopped from outside.
    void finished();
};

// Where speech comes out: a new player for each piece of the computer's audio, and a new
// utterance of the phone's voice for each text.
struct SpeechOutputs
{
    // How fast the phone's voice speaks, beside its normal pace.
    static constexpr double normalRate = 1.0;
    // For a listener who is learning the language: about 114 words a minute.
    static constexpr double slowRate = 0.65;

    std::function<std::unique_ptr<SoundPlayer>(QByteArray audioFile)> player;
    // `language` is a BCP 47 tag ("en-GB") or a voice's own name ("cmn"); without a voice for it
    // the voice is the default one. `rate` is normalRate, slowRate or anything between.
    std::function<std::unique_ptr<Utterance>(QString text, QString language, double rate)> utterance;

    // Qt Multimedia on the default output: its media player for the computer's audio, and its
    // sound output for espeak-ng's voice, played as it is synthesised.
    static SpeechOutputs desktop();
};

} // namespace platform
