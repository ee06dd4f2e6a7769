#include "translate/PhoneListener.h"

#include "translate/LanguageName.h"

#include <QLocale>
#include <QPointer>

QString PhoneListener::unavailableProblem(const QString &language)
{
    return QStringLiteral("Listening in ") + languageName(language)
        + QStringLiteral(" isn't available on this iPhone.");
}

PhoneListener::PhoneListener(QObject *parent) : QObject(parent) {}

PhoneListener::~PhoneListener() = default;

void PhoneListener::setSleeper(Sleeper sleeper)
{
    m_sleeper = std::move(sleeper);
    if (m_ears)
        m_ears->setSleeper(m_sleeper);
}

void PhoneListener::start(const QString &language)
{
    // The talk button asks again at every move of the finger until it listens.
    if (m_state == State::Starting || m_state == State::Listening)
        return;
    const bool stillStopping = m_state == State::Stopping;
    m_language = language;
    setProblem(std::nullopt);
    setHeard(QString());
    setState(State::Starting);
    // One recognition at a time: the press before finishes first, then this one begins.
    m_pending = stillStopping;
    if (!m_pending)
        begin();
}

void PhoneListener::begin()
{
    if (!m_ears || m_earsLanguage != m_language) {
        // The code only ever names a locale: the recognisers look it up in their own table. The
        // chat's names are no words of a conversation in another language: nothing is favoured.
        m_ears = std::make_unique<platform::Dictation>(platform::AudioInputs::shared().open(),
                                                       QList<QLocale>{QLocale(m_language)}, lastWordsWait,
                                                       QList<QString>{});
        m_ears->setSleeper(m_sleeper);
        m_earsLanguage = m_language;
        connect(m_ears.get(), &platform::Dictation::isListeningChanged, this, &PhoneListener::dictationListening);
        connect(m_ears.get(), &platform::Dictation::transcriptChanged, this, &PhoneListener::dictationHeard);
        connect(m_ears.get(), &platform::Dictation::problemChanged, this, &PhoneListener::dictationFailed);
    }
    m_ears->start();
}

// `heard` is returned as a copy: QCoro 0.8 moves from a member handed to co_return as it stands.
QCoro::Task<QString> PhoneListener::stop()
{
    if (m_state == State::Starting) {
        // Let go before it listened: the press is given up, whatever its permission says later.
        // One that was waiting for the press before leaves that one to end as it would have.
        if (std::exchange(m_pending, false)) {
            setState(State::Stopping);
        } else {
            co_await m_ears->finish();
            setState(State::Idle);
        }
        co_return QString(m_heard);
    }
    if (m_state != State::Listening)
        co_return QString(m_heard);
    setState(State::Stopping);
    QPointer<PhoneListener> self(this);
    const QString text = co_await m_ears->finish();
    if (!self)
        co_return text;
    // Only a press made meanwhile is waiting: nothing else began while this one finished.
    if (std::exchange(self->m_pending, false))
        self->begin();
    else
        self->setState(State::Idle);
    co_return text;
}

void PhoneListener::dictationListening()
{
    if (m_state == State::Starting && !m_pending && m_ears->isListening())
        setState(State::Listening);
}

void PhoneListener::dictationHeard()
{
    // The last words of a press that is stopping still count; a newer press's do not yet.
    if (m_state == State::Listening || m_state == State::Stopping)
        setHeard(m_ears->transcript());
}

void PhoneListener::dictationFailed()
{
    if (m_state != State::Starting || m_pending || !m_ears->failure())
        return;
    switch (*m_ears->failure()) {
    case platform::Dictation::Failure::Permission:
        setProblem(permissionProblem);
        break;
    case platform::Dictation::Failure::Unavailable:
        setProblem(unavailableProblem(m_language));
        break;
    case platform::Dictation::Failure::Session:
        setProblem(sessionProblem);
        break;
    case platform::Dictation::Failure::NoMicrophone:
        setProblem(noMicrophoneProblem);
        break;
    case platform::Dictation::Failure::Microphone:
        setProblem(microphoneProblem);
        break;
    }
    setState(State::Idle);
}

void PhoneListener::setState(State state)
{
    const bool wasListening = listening();
    m_state = state;
    if (listening() != wasListening)
        emit listeningChanged();
}

void PhoneListener::setHeard(const QString &heard)
{
    if (m_heard == heard)
        return;
    m_heard = heard;
    emit heardChanged();
}

void PhoneListener::setProblem(std::optional<QString> problem)
{
    if (m_problem == problem)
        return;
    m_problem = std::move(problem);
    emit problemChanged();
}
