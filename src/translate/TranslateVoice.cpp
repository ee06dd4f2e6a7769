/*
 * Holds at most one utterance, which a new text, its own end or stop() lets go of. Deletion then
 * waits for the event loop, except in the destructor.
 */
#include "translate/TranslateVoice.h"

#include "platform/AudioSession.h"
#include "translate/LanguageTable.h"

TranslateVoice::TranslateVoice(platform::SpeechOutputs outputs, QObject *parent)
    : QObject(parent), m_outputs(std::move(outputs))
{
}

TranslateVoice::~TranslateVoice()
{
    // At once: no event loop may come to delete it later.
    if (platform::Utterance *utterance = m_utterance.release()) {
        utterance->stop();
        delete utterance;
    }
}

void TranslateVoice::say(QString text, const QString &language, double rate)
{
    stop();
    // Speech goes out even where the sound could not be set up for it.
    platform::AudioSession::shared().setUse(platform::AudioSession::Use::SpokenPlayback);
    // Released and taken again because the two pointers differ in how they delete; a language
    // without a listed voice passes its own code.
    m_utterance.reset(
        m_outputs.utterance(std::move(text), LanguageTable::voice(language).value_or(language), rate).release());
    platform::Utterance *utterance = m_utterance.get();
    connect(utterance, &platform::Utterance::finished, this, [this, utterance] {
        // A late end of a replaced utterance must not stop its successor.
        if (m_utterance.get() == utterance)
            stop();
    });
    utterance->speak();
}

void TranslateVoice::speak(QString text, const QString &language, bool slow)
{
    shared().say(std::move(text), language,
                 slow ? platform::SpeechOutputs::slowRate : platform::SpeechOutputs::normalRate);
}

void TranslateVoice::stop()
{
    if (std::unique_ptr<platform::Utterance, Later> utterance = std::move(m_utterance)) {
        // Disconnected first, so a finished signal sent while stopping does not lead back here.
        utterance->disconnect(this);
        utterance->stop();
    }
}
