#pragma once

#include "platform/QmlShared.h"
#include "platform/Shared.h"
#include "platform/SpeechOutput.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The program's one speech output: reads a text aloud in the computer's voice (audio the computer
// renders through "voice.speak") or in the phone's own, and holds the user's choice that replies
// are read aloud. Each new speech replaces the one before; every stop() makes an answer still
// awaited from the computer stale, so a late answer plays nothing. Main thread only; published
// properties change only when their value does. main() puts the program's one in place.
class Speaker : public QObject, public platform::Shared<Speaker>
{
    Q_OBJECT
    Q_PROPERTY(bool isSpeaking READ isSpeaking NOTIFY isSpeakingChanged)
    Q_PROPERTY(bool speakReplies READ speakReplies WRITE setSpeakReplies NOTIFY speakRepliesChanged)

public:
    static inline const QString speakRepliesKey = QStringLiteral("speakReplies");
    // The phone's voice speaks British English where it has a voice for it.
    static inline const QString phoneLanguage = QStringLiteral("en-GB");
    static constexpr double computerVoiceTimeout = 75;

    // Starts from the stored "speakReplies".
    explicit Speaker(platform::SpeechOutputs outputs, QObject *parent = nullptr);
    ~Speaker() override;

    // Stops what plays, then speaks `text` without its "*" and "#" signs. With `inMacVoice` it
    // first asks the computer for audio and, when none can be had, speaks on the phone. Returns
    // once the speech has started, been skipped or been dropped; never fails.
    QCoro::Task<void> speak(QString text, bool inMacVoice);
    // Silences whatever plays; an answer still awaited from the computer will play nothing.
    Q_INVOKABLE void stop();

    bool isSpeaking() const { return m_isSpeaking; }
    bool speakReplies() const { return m_speakReplies; }
    // Stored at once, also when unchanged. Speech already playing goes on.
    void setSpeakReplies(bool on);
    // Raised by every stop().
    qint64 generation() const { return m_generation; }

signals:
    void isSpeakingChanged();
    void speakRepliesChanged();

private:
    struct Later
    {
        void operator()(QObject *object) const { object->deleteLater(); }
    };

    void play(QByteArray audio, QString text);
    void speakOnPhone(QString text);
    void wrapUp();
    void setSpeaking(bool speaking);
    void dropPlayer();
    void dropUtterance();

    platform::SpeechOutputs m_outputs;
    // Dropped objects are deleted later: each may be the one whose signal is being handled.
    std::unique_ptr<platform::SoundPlayer, Later> m_player;
    std::unique_ptr<platform::Utterance, Later> m_utterance;
    bool m_isSpeaking = false;
    bool m_speakReplies;
    qint64 m_generation = 0;
};

// QML's Speaker is the shared one.
struct SpeakerForeign : platform::QmlShared<Speaker>
{
    Q_GADGET
    QML_FOREIGN(Speaker)
    QML_SINGLETON
    QML_NAMED_ELEMENT(Speaker)
};
