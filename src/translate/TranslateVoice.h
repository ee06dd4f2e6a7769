#pragma once

#include "platform/Shared.h"
#include "platform/SpeechOutput.h"

#include <QObject>
#include <QString>

#include <memory>

// The translator's own voice, apart from the assistant's speaker: each text cuts off the one
// before and is said in its language's voice, at the normal rate or a share of it. It lives for the
// whole run, so what a closed page asked to say is said to its end. main() puts the program's one
// in place.
class TranslateVoice : public QObject, public platform::Shared<TranslateVoice>
{
    Q_OBJECT

public:
    explicit TranslateVoice(platform::SpeechOutputs outputs, QObject *parent = nullptr);
    ~TranslateVoice() override;

    // `rate` is SpeechOutputs::normalRate, or slowRate for slow speech.
    void say(QString text, const QString &language, double rate);
    // What every tab's speak buttons do: cuts off what is being said and says `text` in the
    // language's voice, slowly or not.
    static void speak(QString text, const QString &language, bool slow);
    void stop();

private:
    struct Later
    {
        void operator()(QObject *object) const { object->deleteLater(); }
    };

    platform::SpeechOutputs m_outputs;
    // Dropped utterances are deleted later: each may be the one whose signal is being handled.
    std::unique_ptr<platform::Utterance, Later> m_utterance;
};
