#pragma once

#include "cancel/CancelToken.h"
#include "platform/AudioInput.h"
#include "platform/SpeechRecognizer.h"

#include <QCoroTask>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariant>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {

// Hold-to-talk speech to text (the chat screen's, and any screen that listens while a button is
// held): start() when the button is pressed asks for permission and listens, `transcript`
// follows what is recognised, and finish() on release waits a moment for the last words and
// gives back the text. Main thread only; published properties change only when their value does.
class Dictation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isListening READ isListening NOTIFY isListeningChanged)
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)
    // The last failure's text; undefined when there is none.
    Q_PROPERTY(QVariant problem READ problemVariant NOTIFY problemChanged)

public:
    static constexpr int bufferFrames = 1024;

    static inline const QString permissionProblem = QStringLiteral(
        "Talking needs the microphone and speech recognition. Switch them on for Kestrel in Settings.");
    static inline const QString unavailableProblem = QStringLiteral("Speech recognition isn't available right now.");
    static inline const QString noMicrophoneProblem = QStringLiteral("No microphone is available.");
    static inline const QString startProblem = QStringLiteral("Couldn't start listening: ");

    // What kept the last dictation from listening, for a screen that words it its own way.
    enum class Failure {
        Permission,   // permissionProblem
        Unavailable,  // unavailableProblem
        Session,      // startProblem: the audio session could not be set or activated
        NoMicrophone, // noMicrophoneProblem
        Microphone,   // startProblem: the microphone did not start
    };

    // The names and words every recognition is to favour, in order.
    static const QList<QString> &contextualStrings();

    // The phone's own locale, else "en-AU", else "en-US" (the one model Debian ships).
    static QList<QLocale> phoneLocales();

    // Listens through `input` with the recogniser of the first of `locales` that has one, chosen
    // now, favouring `favoured`; finish() waits `lastWordsWait` for the last words after the audio
    // ends.
    Dictation(std::unique_ptr<AudioInput> input, QList<QLocale> locales, std::chrono::milliseconds lastWordsWait,
              QList<QString> favoured = contextualStrings(), QObject *parent = nullptr);
    ~Dictation() override;

    // How finish() waits: sleepFor, unless a test puts its own in.
    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }

    bool isListening() const { return m_isListening; }
    const QString &transcript() const { return m_transcript; }
    const std::optional<QString> &problem() const { return m_problem; }
    // Set with `problem`, before problemChanged.
    const std::optional<Failure> &failure() const { return m_failure; }

    // Begins a dictation unless one is already wanted; permission and listening follow later.
    Q_INVOKABLE void start();
    // Ends the dictation and returns its trimmed text: "" when it was not listening, or when
    // another finish() of the same dictation is already under way.
    QCoro::Task<QString> finish();
    // Ends the dictation and forgets its text.
    Q_INVOKABLE void cancel();

signals:
    void isListeningChanged();
    void transcriptChanged();
    void problemChanged();

private:
    void permitted(quint64 start, bool granted);
    void begin();
    void teardown();
    void fail(Failure failure, const QString &problem);
    void failToStart(Failure failure, const QString &reason);
    void setListening(bool listening);
    void setTranscript(const QString &transcript);
    void setProblem(std::optional<QString> problem);
    QVariant problemVariant() const { return m_problem ? QVariant(*m_problem) : QVariant(); }

    std::unique_ptr<AudioInput> m_input;
    std::chrono::milliseconds m_lastWordsWait;
    QList<QString> m_favoured;
    Sleeper m_sleeper = sleepFor;
    std::shared_ptr<SpeechRecognizer> m_recognizer;
    std::shared_ptr<SpeechRecognition> m_request;
    bool m_isListening = false;
    QString m_transcript;
    std::optional<QString> m_problem;
    std::optional<Failure> m_failure;
    // The user is holding to talk.
    bool m_wanted = false;
    // Raised by every start(): only the newest may begin listening.
    quint64 m_start = 0;
    // The start() whose dictation a finish() is ending.
    std::optional<quint64> m_finishing;
};

} // namespace platform
