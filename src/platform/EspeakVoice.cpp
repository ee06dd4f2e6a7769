#include "platform/EspeakVoice.h"

#include <QMutex>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

namespace platform {

namespace {

// espeak-ng keeps its state in globals and serves one caller at a time: every use holds this.
QMutex engineLock;

// Where the synthesis under way hands its pieces; set only under the lock.
const SpeechPieces *taking = nullptr;

int handOver(short *samples, int count, espeak_EVENT *)
{
    if (!samples || count <= 0)
        return 0;
    // Non-zero stops the synthesis.
    return (*taking)(samples, count) ? 0 : 1;
}

// Made ready on first use, under the lock; the sample rate, or 0 when espeak-ng cannot speak.
int engineRate()
{
    static const int rate = [] {
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        espeak_ng_ClearErrorContext(&context);
        if (status != ENS_OK || espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK)
            return 0;
        espeak_SetSynthCallback(handOver);
        return espeak_ng_GetSampleRate();
    }();
    return rate;
}

// espeak-ng names languages in lower case ("en-gb"); without a voice for it, its default, "en".
bool chooseVoice(const QString &language)
{
    const QByteArray name = language.toLower().toUtf8();
    espeak_VOICE wanted{};
    wanted.languages = name.constData();
    return espeak_ng_SetVoiceByProperties(&wanted) == ENS_OK || espeak_ng_SetVoiceByName("en") == ENS_OK;
}

// A synthesis waits for its player as long as the speech lasts: syntheses run on threads of
// their own rather than hold one of the shared pool's for minutes. Never destroyed, so no exit
// waits for one.
QThreadPool &synthesisThreads()
{
    static QThreadPool *const threads = new QThreadPool;
    return *threads;
}

} // namespace

int speechSampleRate()
{
    const QMutexLocker locked(&engineLock);
    return engineRate();
}

bool synthesiseSpeech(const QString &text, const QString &language, const SpeechPieces &take, double rate)
{
    const QMutexLocker locked(&engineLock);
    if (engineRate() == 0 || !chooseVoice(language))
        return false;
    // The pace holds for every later synthesis too: it is put back before the lock is let go.
    const int wordsAMinute = int(std::lround(espeakRATE_NORMAL * rate));
    espeak_ng_SetParameter(espeakRATE, std::clamp(wordsAMinute, espeakRATE_MINIMUM, espeakRATE_MAXIMUM), 0);
    taking = &take;
    const QByteArray words = text.toUtf8();
    // No markup flags: angle brackets and "[[" are words like any other.
    const espeak_ng_STATUS status = espeak_ng_Synthesize(words.constData(), size_t(words.size()) + 1, 0, POS_CHARACTER,
                                                         0, espeakCHARS_UTF8, nullptr, nullptr);
    taking = nullptr;
    espeak_ng_SetParameter(espeakRATE, espeakRATE_NORMAL, 0);
    return status == ENS_OK;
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
