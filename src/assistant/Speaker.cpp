#include "assistant/Speaker.h"

#include "client/LinkClient.h"
#include "platform/AudioSession.h"
#include "platform/Defaults.h"
#include "wire/AssistantRecords.h"

#include <QPointer>

namespace {

// A stored Bool; anything else stored, or nothing, counts as on. The defaults file keeps a Bool
// as its text.
bool storedSwitch(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (stored.typeId() == QMetaType::QString && stored.toString() == QStringLiteral("false"))
        return false;
    return true;
}

// Markdown's emphasis and heading signs are not read out.
QString cleaned(QString text)
{
    text.remove(u'*');
    text.remove(u'#');
    return text.trimmed();
}

// The computer's audio file for `text`, or nothing when it cannot be had for any reason.
QCoro::Task<std::optional<QByteArray>> computerAudio(QString text)
{
    JSONObject params;
    params.emplace(QStringLiteral("text"), text);
    try {
        const std::optional<SpeechDTO> speech = co_await LinkClient::shared().call<std::optional<SpeechDTO>>(
            QStringLiteral("voice.speak"), params, Speaker::computerVoiceTimeout);
        if (!speech)
            co_return std::nullopt;
        co_return speech->audio.bytes();
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

Speaker::Speaker(platform::SpeechOutputs outputs, QObject *parent)
    : QObject(parent)
    , m_outputs(std::move(outputs))
    , m_speakReplies(storedSwitch(platform::standardDefaults()->value(speakRepliesKey)))
{
}

Speaker::~Speaker()
{
    // At once: no event loop may come to delete them later, and a sound stream still open when
    // the program ends crashes Qt Multimedia.
    if (platform::SoundPlayer *player = m_player.release()) {
        player->stop();
        delete player;
    }
    if (platform::Utterance *utterance = m_utterance.release()) {
        utterance->stop();
        delete utterance;
    }
}

void Speaker::setSpeakReplies(bool on)
{
    platform::standardDefaults()->setValue(speakRepliesKey, on);
    if (m_speakReplies == on)
        return;
    m_speakReplies = on;
    emit speakRepliesChanged();
}

QCoro::Task<void> Speaker::speak(QString text, bool inMacVoice)
{
    stop();
    const qint64 generation = m_generation;
    const QString words = cleaned(text);
    if (words.isEmpty())
        co_return;
    if (!inMacVoice) {
        speakOnPhone(words);
        co_return;
    }
    QPointer<Speaker> self(this);
    const std::optional<QByteArray> audio = co_await computerAudio(words);
    // A stop() since the request, a newer speech's included, leaves this one silent.
    if (!self || self->m_generation != generation)
        co_return;
    if (audio)
        self->play(*audio, words);
    else
        self->speakOnPhone(words);
}

void Speaker::stop()
{
    ++m_generation;
    dropUtterance();
    dropPlayer();
    setSpeaking(false);
}

void Speaker::play(QByteArray audio, QString text)
{
    platform::AudioSession &session = platform::AudioSession::shared();
    session.setUse(platform::AudioSession::Use::SpokenPlayback);
    session.activate();
    m_player.reset(m_outputs.player(std::move(audio)).release());
    platform::SoundPlayer *player = m_player.get();
    // Only the player held now may end the speech: one already dropped reports into nothing.
    connect(player, &platform::SoundPlayer::finished, this, [this, player] {
        if (m_player.get() == player)
            wrapUp();
    });
    // Bytes found unplayable before anything was heard: the phone says the text instead. The
    // player is still held only while no stop() came since, so the generation is unchanged.
    connect(player, &platform::SoundPlayer::unplayable, this, [this, player, text] {
        if (m_player.get() != player)
            return;
        dropPlayer();
        speakOnPhone(text);
    });
    setSpeaking(true);
    player->play();
}

void Speaker::speakOnPhone(QString text)
{
    platform::AudioSession &session = platform::AudioSession::shared();
    session.setUse(platform::AudioSession::Use::SpokenPlayback);
    session.activate();
    m_utterance.reset(
        m_outputs.utterance(std::move(text), phoneLanguage, platform::SpeechOutputs::normalRate).release());
    platform::Utterance *utterance = m_utterance.get();
    connect(utterance, &platform::Utterance::finished, this, [this, utterance] {
        if (m_utterance.get() == utterance)
            wrapUp();
    });
    setSpeaking(true);
    utterance->speak();
}

void Speaker::wrapUp()
{
    setSpeaking(false);
    dropPlayer();
    dropUtterance();
    platform::AudioSession::shared().deactivate();
}

void Speaker::setSpeaking(bool speaking)
{
    if (m_isSpeaking == speaking)
        return;
    m_isSpeaking = speaking;
    emit isSpeakingChanged();
}

// Taken out before it is stopped, so that whatever stopping reports is not taken for an end.
void Speaker::dropPlayer()
{
    if (std::unique_ptr<platform::SoundPlayer, Later> player = std::move(m_player)) {
        player->disconnect(this);
        player->stop();
    }
}

void Speaker::dropUtterance()
{
    if (std::unique_ptr<platform::Utterance, Later> utterance = std::move(m_utterance)) {
        utterance->disconnect(this);
        utterance->stop();
    }
}
