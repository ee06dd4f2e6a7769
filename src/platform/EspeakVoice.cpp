#include "platform/EspeakVoice.h"

#include <QMutex>
#include <QtConcurrent>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

namespace {

// espeak-ng keeps its state in globals and serves one caller at a time: every use holds this.
QMutex engineLock;

// What the synthesis under way collects, and what cuts it short; set only under the lock.
std::vector<qint16> *collected = nullptr;
const std::atomic<bool> *cancelling = nullptr;

int collect(short *samples, int count, espeak_EVENT *)
{
    if (samples && count > 0)
        collected->insert(collected->end(), samples, samples + count);
    // Non-zero stops the synthesis.
    return cancelling->load() ? 1 : 0;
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
        espeak_SetSynthCallback(collect);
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

void put32(QByteArray &out, quint32 value)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    out.append(reinterpret_cast<const char *>(&value), 4);
}

void put16(QByteArray &out, quint16 value)
{
    out.append(reinterpret_cast<const char *>(&value), 2);
}

} // namespace

QByteArray SynthesisedSpeech::wavFile() const
{
    const auto data = quint32(samples.size() * sizeof(qint16));
    QByteArray out;
    out.reserve(44 + qsizetype(data));
    out += "RIFF";
    put32(out, 36 + data);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, quint32(rate));
    put32(out, quint32(rate) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, data);
    out.append(reinterpret_cast<const char *>(samples.data()), data);
    return out;
}

std::optional<SynthesisedSpeech> synthesiseSpeech(const QString &text, const QString &language,
                                                  const std::atomic<bool> &cancelled)
{
    const QMutexLocker locked(&engineLock);
    SynthesisedSpeech speech;
    speech.rate = engineRate();
    if (speech.rate == 0 || cancelled || !chooseVoice(language))
        return std::nullopt;
    collected = &speech.samples;
    cancelling = &cancelled;
    const QByteArray words = text.toUtf8();
    // No markup flags: angle brackets and "[[" are words like any other.
    const espeak_ng_STATUS status = espeak_ng_Synthesize(words.constData(), size_t(words.size()) + 1, 0, POS_CHARACTER,
                                                         0, espeakCHARS_UTF8, nullptr, nullptr);
    collected = nullptr;
    cancelling = nullptr;
    if (cancelled || (status != ENS_OK && status != ENS_SPEECH_STOPPED))
        return std::nullopt;
    return speech;
}

EspeakUtterance::EspeakUtterance(QString text, QString language, Players players, QObject *parent)
    : Utterance(parent), m_text(std::move(text)), m_language(std::move(language)), m_players(std::move(players))
{
    connect(&m_synthesis, &QFutureWatcherBase::finished, this, [this] { play(m_synthesis.result()); });
}

EspeakUtterance::~EspeakUtterance()
{
    // The worker runs on unobserved: it only has to stop soon.
    m_cancelled->store(true);
}

void EspeakUtterance::speak()
{
    m_synthesis.setFuture(QtConcurrent::run([text = m_text, language = m_language, cancelled = m_cancelled] {
        return synthesiseSpeech(text, language, *cancelled);
    }));
}

void EspeakUtterance::stop()
{
    m_ended = true;
    m_cancelled->store(true);
    if (m_player)
        m_player->stop();
}

void EspeakUtterance::play(const std::optional<SynthesisedSpeech> &speech)
{
    if (m_ended)
        return;
    if (!speech || speech->samples.empty()) {
        end();
        return;
    }
    m_player = m_players(speech->wavFile());
    connect(m_player.get(), &SoundPlayer::finished, this, &EspeakUtterance::end);
    connect(m_player.get(), &SoundPlayer::unplayable, this, &EspeakUtterance::end);
    m_player->play();
}

void EspeakUtterance::end()
{
    if (m_ended)
        return;
    m_ended = true;
    emit finished();
}
