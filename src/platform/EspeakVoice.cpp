#include "platform/EspeakVoice.h"

#include "platform/EngineLibrary.h"
#include "platform/EspeakEngine.h"

#include <QThreadPool>

namespace platform {

namespace {

// Loaded at the first word spoken; null when the engine library is not there.
const EspeakEngine *engine()
{
    return engineTable<EspeakEngine>(espeakEngineFile, "kx_espeak_engine");
}

// A synthesis waits for its player as long as the speech lasts: syntheses run on threads of
// their own rather than hold one of the shared pool's for minutes. Never destroyed, so no exit
// waits for one.
QThreadPool &synthesisThreads()
{
    static QThreadPool *const threads = new QThreadPool;
    return *threads;
}

bool handOver(const void *context, const short *samples, int count)
{
    return (*static_cast<const SpeechPieces *>(context))(samples, count);
}

} // namespace

int speechSampleRate()
{
    return engine() ? engine()->sampleRate() : 0;
}

bool synthesiseSpeech(const QString &text, const QString &language, const SpeechPieces &take, double rate)
{
    if (!engine())
        return false;
    // espeak-ng names languages in lower case ("en-gb").
    const QByteArray voice = language.toLower().toUtf8();
    const QByteArray words = text.toUtf8();
    return engine()->synthesise(words.constData(), size_t(words.size()) + 1, voice.constData(), rate, handOver, &take);
}

EspeakUtterance::EspeakUtterance(QString text, QString language, double rate, Players players, QObject *parent)
    : Utterance(parent)
    , m_text(std::move(text))
    , m_language(std::move(language))
    , m_rate(rate)
    , m_players(std::move(players))
{
}

EspeakUtterance::~EspeakUtterance()
{
    // The worker runs on unobserved: it only has to stop soon.
    m_speech->stop();
}

void EspeakUtterance::speak()
{
    m_player = m_players(m_speech);
    connect(m_player.get(), &SoundPlayer::finished, this, &EspeakUtterance::end);
    connect(m_player.get(), &SoundPlayer::unplayable, this, &EspeakUtterance::end);
    synthesisThreads().start([text = m_text, language = m_language, rate = m_rate, speech = m_speech] {
        speech->begin(speechSampleRate());
        synthesiseSpeech(
            text, language, [&speech](const qint16 *samples, qsizetype count) { return speech->put(samples, count); },
            rate);
        speech->end();
    });
    m_player->play();
}

void EspeakUtterance::stop()
{
    m_ended = true;
    m_speech->stop();
    if (m_player)
        m_player->stop();
}

void EspeakUtterance::end()
{
    if (m_ended)
        return;
    m_ended = true;
    emit finished();
}

} // namespace platform
