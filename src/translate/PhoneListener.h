#pragma once

#include "cancel/CancelToken.h"
#include "platform/Dictation.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

// Speech to text for the talk tab: while a talk button is held it listens in the speaker's
// language and `heard` follows what is recognised; stop() on release gives back the text. It
// listens through the hold-to-talk dictation the chat uses, one utterance at a time. Main thread
// only; published properties change only when their value does.
class PhoneListener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The translate screen's model owns its listener.")
    Q_PROPERTY(bool listening READ listening NOTIFY listeningChanged)
    Q_PROPERTY(QString heard READ heard NOTIFY heardChanged)
    // The last failure's text; undefined when there is none.
    Q_PROPERTY(QVariant problem READ problemVariant NOTIFY problemChanged)

public:
    // Idle until a press; Starting while permission is asked for and the microphone opens;
    // Listening until the release; Stopping while the last words are waited for.
    enum class State { Idle, Starting, Listening, Stopping };

    // How long the last words are waited for after the audio ends.
    static constexpr std::chrono::milliseconds lastWordsWait{450};

    static inline const QString permissionProblem = QStringLiteral("Allow Speech Recognition in Settings, Kestrel.");
    static inline const QString sessionProblem = QStringLiteral("Couldn't use the microphone.");
    static inline const QString noMicrophoneProblem = QStringLiteral("No microphone.");
    static inline const QString microphoneProblem = QStringLiteral("Couldn't start the microphone.");
    // "Listening in <the language's name> isn't available on this iPhone."
    static QString unavailableProblem(const QString &language);

    explicit PhoneListener(QObject *parent = nullptr);
    ~PhoneListener() override;

    // How stop() waits for the last words: sleepFor, unless a test puts its own in.
    void setSleeper(Sleeper sleeper);

    bool listening() const { return m_state == State::Listening; }
    const QString &heard() const { return m_heard; }
    const std::optional<QString> &problem() const { return m_problem; }
    State state() const { return m_state; }

    // Begins listening in `language` (a language code such as "en" or "zh-Hans"), unless a press
    // is already starting or listening; the outcome shows in `listening`, `heard` and `problem`.
    // A press while the last one is still stopping begins once that one has ended.
    Q_INVOKABLE void start(const QString &language);
    // Ends this press's listening and returns the text heard, trimmed. Before the microphone
    // listens it gives up the press and returns `heard` as it is; when not pressed it changes
    // nothing and returns `heard` as it is.
    QCoro::Task<QString> stop();

signals:
    void listeningChanged();
    void heardChanged();
    void problemChanged();

private:
    void begin();
    void dictationListening();
    void dictationHeard();
    void dictationFailed();
    void setState(State state);
    void setHeard(const QString &heard);
    void setProblem(std::optional<QString> problem);
    QVariant problemVariant() const { return m_problem ? QVariant(*m_problem) : QVariant(); }

    // Made again when the language changes: a dictation keeps the recogniser it chose.
    std::unique_ptr<platform::Dictation> m_ears;
    QString m_earsLanguage;
    Sleeper m_sleeper = sleepFor;
    State m_state = State::Idle;
    QString m_heard;
    std::optional<QString> m_problem;
    // The language of the press being started.
    QString m_language;
    // A press that came while the one before was stopping, waiting for that one to end: a stop
    // ends only its own press's listening.
    bool m_pending = false;
};
