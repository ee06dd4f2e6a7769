#pragma once

#include "cancel/CancelToken.h"
#include "platform/AudioInput.h"
#include "platform/QmlShared.h"
#include "platform/Shared.h"
#include "platform/SpeechResampler.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

// Sound both ways with the computer's security camera. Listening plays what the computer's
// microphone hears, asked for by long polls ("camera.listen") and played as it comes; talking
// records the phone's microphone as 16 kHz 16-bit mono and sends what was heard every 250 ms
// ("camera.talk"), keeping at most the newest 3 s while the computer does not take it. The
// speaker is silent while talking. The sound output closes 300 ms after both have stopped.
// Shared for the program's life, so that it goes on while screens come and go; main thread only
// (the microphone's tap runs there too).
class CameraSound : public QObject, public platform::Shared<CameraSound, CameraSound>
{
    Q_OBJECT
    Q_PROPERTY(bool listening READ isListening NOTIFY listeningChanged)
    Q_PROPERTY(bool talking READ isTalking NOTIFY talkingChanged)
    // The last failure's text; empty when there is none.
    Q_PROPERTY(QString problem READ problemText NOTIFY problemChanged)

public:
    static constexpr int rate = 16000;
    // 3 s of outgoing sound; older samples are dropped first.
    static constexpr qsizetype outgoingCap = 96000;
    static constexpr int tapFrames = 2048;
    static constexpr double listenTimeout = 10;
    static constexpr double talkTimeout = 8;
    static constexpr std::chrono::milliseconds sendEvery{250};
    static constexpr std::chrono::milliseconds listenRetry{1500};
    static constexpr std::chrono::milliseconds idleStop{300};

    static inline const QString noMicrophoneProblem = QStringLiteral(
        "This iPhone's microphone isn't available right now.");
    static inline const QString refusedProblem = QStringLiteral(
        "Kestrel isn't allowed to use this iPhone's microphone. Turn it on in Settings, Kestrel.");

    explicit CameraSound(QObject *parent = nullptr);
    ~CameraSound() override;

    // Tests wait with a sleeper of their own.
    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }

    bool isListening() const { return m_listening; }
    bool isTalking() const { return m_talking; }
    const std::optional<QString> &problem() const { return m_problem; }
    QString problemText() const { return m_problem.value_or(QString()); }
    // Recorded sound not yet sent.
    qsizetype outgoingSize() const { return m_outgoing.size(); }

    Q_INVOKABLE void startListening();
    Q_INVOKABLE void stopListening();
    // Begins talking once the microphone is allowed and open; touches while that is under way
    // start nothing more, and a stopTalking() meanwhile ends it before anything is recorded.
    Q_INVOKABLE void startTalking();
    Q_INVOKABLE void stopTalking();

signals:
    void listeningChanged();
    void talkingChanged();
    void problemChanged();

private:
    std::optional<QString> startEngine(bool withMicrophone);
    void stopEngineIfIdle();
    void beginTalking(quint64 attempt, bool granted);
    void releaseMicrophone();
    void schedule(const QByteArray &samples);
    void take(const platform::AudioBlock &block);
    void append(const QList<qint16> &samples);
    QCoro::Task<void> sendPending();
    static QCoro::Task<void> listenLoop(QPointer<CameraSound> self, CancelToken stop);
    static QCoro::Task<void> sendLoop(QPointer<CameraSound> self, quint64 talk);
    static QCoro::Task<void> idleCheck(QPointer<CameraSound> self);
    void setListening(bool listening);
    void setTalking(bool talking);
    void setProblem(std::optional<QString> problem);

    Sleeper m_sleeper = sleepFor;
    // Cancelled when the object goes: its sleeps and sends end with it.
    CancelToken m_life;
    // The audio session is active and the output open, until the idle check closes them.
    bool m_engineOn = false;
    bool m_listening = false;
    bool m_talking = false;
    std::optional<QString> m_problem;
    CancelToken m_listen;
    // Counts the presses to talk: a permission or a send loop of an earlier one finds it moved on.
    quint64 m_talk = 0;
    bool m_talkStarting = false;
    std::unique_ptr<platform::AudioInput> m_input;
    bool m_tapInstalled = false;
    std::unique_ptr<platform::SpeechResampler> m_resampler; // one per talk
    QByteArray m_outgoing;
};

// QML's CameraSound is the shared one.
struct CameraSoundForeign : platform::QmlShared<CameraSound>
{
    Q_GADGET
    QML_FOREIGN(CameraSound)
    QML_SINGLETON
    QML_NAMED_ELEMENT(CameraSound)
};
