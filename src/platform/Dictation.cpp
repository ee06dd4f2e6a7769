#include "platform/Dictation.h"

#include "platform/AudioSession.h"
#include "platform/Permissions.h"

#include <QPointer>

namespace platform {

namespace {

std::shared_ptr<SpeechRecognizer> chooseRecognizer(const QList<QLocale> &locales)
{
    QList<QString> asked;
    for (const QLocale &locale : locales) {
        if (asked.contains(locale.name()))
            continue;
        asked << locale.name();
        if (std::shared_ptr<SpeechRecognizer> recognizer = SpeechRecognizers::shared().recognizer(locale))
            return recognizer;
    }
    return nullptr;
}

} // namespace

const QList<QString> &Dictation::contextualStrings()
{
    static const QList<QString> strings{
        "Quill",  "Hey Quill", "Kestrel",      "split screen", "side by side",    "full screen", "Toss",
        "Red Av", "Spotify",   "Xcode",        "VS Code",      "WhatsApp",        "ChatGPT",     "Claude",
        "Canva",  "Figma",     "Bambu Studio", "P2S",          "Mission Control", "Chrome",      "Terminal",
    };
    return strings;
}

QList<QLocale> Dictation::phoneLocales()
{
    // Debian ships a model for US English only, so that is the last resort.
    return {QLocale(), QLocale(QLocale::English, QLocale::Australia), QLocale(QLocale::English, QLocale::UnitedStates)};
}

Dictation::Dictation(std::unique_ptr<AudioInput> input, QList<QLocale> locales, std::chrono::milliseconds lastWordsWait,
                     QList<QString> favoured, QObject *parent)
    : QObject(parent)
    , m_input(std::move(input))
    , m_lastWordsWait(lastWordsWait)
    , m_favoured(std::move(favoured))
    , m_recognizer(chooseRecognizer(locales))
{
}

Dictation::~Dictation() = default;

void Dictation::start()
{
    if (m_wanted)
        return;
    m_wanted = true;
    m_failure.reset();
    setProblem(std::nullopt);
    setTranscript(QString());
    const quint64 start = ++m_start;
    QPointer<Dictation> self(this);
    // The microphone is asked for even when speech recognition was refused.
    Permissions::shared().requestSpeechRecognition([self, start](bool speech) {
        if (!self)
            return;
        Permissions::shared().requestMicrophone([self, start, speech](bool microphone) {
            if (self)
                self->permitted(start, speech && microphone);
        });
    });
}

void Dictation::permitted(quint64 start, bool granted)
{
    // The user let go meanwhile, or pressed again: only the newest press still held goes on.
    if (start != m_start || !m_wanted)
        return;
    if (!granted) {
        m_wanted = false;
        return fail(Failure::Permission, permissionProblem);
    }
    begin();
}

void Dictation::begin()
{
    // Whatever an earlier attempt left running ends here.
    if (std::shared_ptr<SpeechRecognition> earlier = std::exchange(m_request, nullptr))
        earlier->cancel();
    if (!m_recognizer || !m_recognizer->isAvailable()) {
        m_wanted = false;
        return fail(Failure::Unavailable, unavailableProblem);
    }
    AudioSession &session = AudioSession::shared();
    if (const std::optional<QString> failure = session.setUse(AudioSession::Use::MeasuredRecording))
        return failToStart(Failure::Session, *failure);
    if (const std::optional<QString> failure = session.activate())
        return failToStart(Failure::Session, *failure);
    const AudioFormat format = m_input->format();
    if (format.rate <= 0 || format.channels <= 0) {
        // The session stays set for recording: nothing was started that would end it.
        m_wanted = false;
        return fail(Failure::NoMicrophone, noMicrophoneProblem);
    }
    RecognitionOptions options;
    options.partialResults = true;
    options.addsPunctuation = true;
    options.requiresOnDevice = m_recognizer->supportsOnDeviceRecognition();
    options.contextualStrings = m_favoured;
    const std::shared_ptr<SpeechRecognition> request = m_recognizer->recognize(options);
    m_request = request;
    m_input->removeTap();
    // The tap holds the request, not the dictation: blocks go on unchanged.
    m_input->installTap(bufferFrames, [request](const AudioBlock &block) { request->append(block); });
    if (const std::optional<QString> failure = m_input->start())
        return failToStart(Failure::Microphone, *failure);
    setListening(true);
    connect(request.get(), &SpeechRecognition::recognized, this, [this, from = request.get()](const QString &text) {
        // Results of a dictation that ended or was replaced touch nothing.
        if (m_request.get() == from)
            setTranscript(text);
    });
}

QCoro::Task<QString> Dictation::finish()
{
    m_wanted = false;
    if (!m_isListening || m_finishing == m_start)
        co_return QString();
    const quint64 start = m_start;
    m_finishing = start;
    m_input->stop();
    m_input->removeTap();
    if (m_request)
        m_request->endAudio();
    QPointer<Dictation> self(this);
    const Sleeper sleeper = m_sleeper;
    // A wait of its own: cancel() does not cut it short, and nothing else cancels it.
    co_await sleeper(m_lastWordsWait, CancelToken());
    // cancel() or a new dictation during the wait: this one has nothing to give.
    if (!self || self->m_finishing != start || self->m_start != start || !self->m_isListening)
        co_return QString();
    const QString text = self->m_transcript.trimmed();
    self->teardown();
    co_return text;
}

void Dictation::cancel()
{
    m_wanted = false;
    if (m_input->isRunning()) {
        m_input->stop();
        m_input->removeTap();
    }
    teardown();
    setTranscript(QString());
}

void Dictation::teardown()
{
    if (std::shared_ptr<SpeechRecognition> request = std::exchange(m_request, nullptr))
        request->cancel();
    setListening(false);
    m_wanted = false;
    m_finishing.reset();
    AudioSession::shared().deactivate();
}

void Dictation::fail(Failure failure, const QString &problem)
{
    m_failure = failure;
    setProblem(problem);
}

void Dictation::failToStart(Failure failure, const QString &reason)
{
    teardown();
    fail(failure, startProblem + reason);
}

void Dictation::setListening(bool listening)
{
    if (m_isListening == listening)
        return;
    m_isListening = listening;
    emit isListeningChanged();
}

void Dictation::setTranscript(const QString &transcript)
{
    if (m_transcript == transcript)
        return;
    m_transcript = transcript;
    emit transcriptChanged();
}

void Dictation::setProblem(std::optional<QString> problem)
{
    if (m_problem == problem)
        return;
    m_problem = std::move(problem);
    emit problemChanged();
}

} // namespace platform
