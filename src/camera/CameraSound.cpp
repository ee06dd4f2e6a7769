/*
 * Drives one shared audio engine for two independent uses, listening and talking. Each use opens
 * it through startEngine() and, when done, calls stopEngineIfIdle(), which closes it after a short
 * delay if neither use has come back. Received sound goes from listenLoop() to the output;
 * recorded blocks go through take(), the resampler and append() into m_outgoing, which
 * sendPending() empties. The attempt number m_talk and the m_listen token tell late answers and
 * old loops that their turn is over.
 */
#include "camera/CameraSound.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "platform/AudioIo.h"
#include "platform/AudioSession.h"
#include "platform/Permissions.h"
#include "wire/CameraRecords.h"

#include <QtEndian>

CameraSound::CameraSound(QObject *parent) : QObject(parent) {}

CameraSound::~CameraSound()
{
    // The tokens go first so that waiting coroutines end. The engine is closed directly, since the
    // delayed idle check gives up once the object is gone.
    m_life.cancel();
    m_listen.cancel();
    releaseMicrophone();
    if (m_engineOn) {
        platform::AudioIo::shared().stop();
        platform::AudioSession::shared().deactivate();
    }
}

// Returns the failure's text, or nothing on success. A failure can leave the engine partly open,
// so callers follow it with stopEngineIfIdle(), and with releaseMicrophone() if they asked for the
// microphone.
std::optional<QString> CameraSound::startEngine(bool withMicrophone)
{
    platform::AudioSession &session = platform::AudioSession::shared();
    if (std::optional<QString> failure = session.setUse(platform::AudioSession::Use::PlayAndRecord))
        return failure;
    if (std::optional<QString> failure = session.activate())
        return failure;
    // Set as soon as the session is active, before the output starts: if that start fails, the
    // idle check still knows there is a session to deactivate.
    m_engineOn = true;
    if (std::optional<QString> failure = platform::AudioIo::shared().start())
        return failure;
    if (!withMicrophone || m_tapInstalled)
        return std::nullopt;
    m_input = platform::AudioInputs::shared().open();
    const platform::AudioFormat format = m_input->format();
    // The opened input stays in m_input here; releaseMicrophone() lets go of it.
    if (!format.isValid() || format.rate <= 0)
        return noMicrophoneProblem;
    m_resampler = std::make_unique<platform::SpeechResampler>(rate);
    m_input->installTap(tapFrames, [this](const platform::AudioBlock &block) { take(block); });
    // Noted before the input starts, so that a failed start still gets its tap removed.
    m_tapInstalled = true;
    return m_input->start();
}

void CameraSound::stopEngineIfIdle()
{
    // A talk that waits for the permission counts as use; closing now would pull the engine from
    // under it.
    if (!m_engineOn || m_listening || m_talking || m_talkStarting)
        return;
    idleCheck(this);
}

QCoro::Task<void> CameraSound::idleCheck(QPointer<CameraSound> self)
{
    // Ended early only when the object goes, which the test below sees.
    co_await pauseWith(self->m_sleeper, idleStop, self->m_life);
    // Everything is tested again because listening or talking may have begun during the pause, or
    // another check may have closed the engine already.
    if (!self || self->m_listening || self->m_talking || self->m_talkStarting || !self->m_engineOn)
        co_return;
    self->m_engineOn = false;
    platform::AudioIo::shared().stop();
    platform::AudioSession::shared().deactivate();
}

void CameraSound::startListening()
{
    if (m_listening)
        return;
    if (std::optional<QString> failure = startEngine(false)) {
        setProblem(failure);
        stopEngineIfIdle();
        return;
    }
    setListening(true);
    setProblem(std::nullopt);
    // Listening may begin in the middle of a talk, and then has to start silent; stopTalking()
    // brings the volume back.
    platform::AudioIo::shared().setVolume(m_talking ? 0 : 1);
    // The last stopListening() left the old token cancelled, and a loop given that one would end
    // at once.
    m_listen = CancelToken();
    listenLoop(this, m_listen);
}

QCoro::Task<void> CameraSound::listenLoop(QPointer<CameraSound> self, CancelToken stop)
{
    // Position in the computer's sound. It moves on only with a successful answer, so after a
    // failure the same position is asked for again.
    qint64 after = 0;
    while (self && !stop.isCancelled()) {
        const JSONObject params{{QStringLiteral("after"), JSONValue(double(after))}};
        const CallOutcome<CameraSoundDTO> got = co_await outcomeOf(
            LinkClient::shared().call<CameraSoundDTO>(QStringLiteral("camera.listen"), params, listenTimeout, stop));
        if (!self || got.cancelled || stop.isCancelled())
            co_return;
        if (got.failure) {
            self->setProblem(got.failure);
            co_await pauseWith(self->m_sleeper, listenRetry, stop);
            continue;
        }
        for (const wire::Base64Text &chunk : got.value->chunks) {
            const std::optional<QByteArray> samples = chunk.bytes();
            // One 16-bit sample takes 2 bytes; a chunk that does not decode or holds less than a
            // sample is skipped.
            if (samples && samples->size() >= 2)
                self->schedule(*samples);
        }
        self->setProblem(std::nullopt);
        after = got.value->seq;
    }
}

void CameraSound::schedule(const QByteArray &samples)
{
    platform::AudioIo::shared().play(samples);
}

void CameraSound::stopListening()
{
    m_listen.cancel();
    setListening(false);
    // Drops sound that is queued but not yet played, so that it falls silent now and not at the
    // end of the queue.
    if (m_engineOn)
        platform::AudioIo::shared().clear();
    stopEngineIfIdle();
}

void CameraSound::startTalking()
{
    if (m_talking || m_talkStarting)
        return;
    m_talkStarting = true;
    // The answer may come after a lift and a new press. Press gives 1, lift 2, the next press 3:
    // the late answer for 1 no longer matches and is ignored by beginTalking().
    const quint64 attempt = ++m_talk;
    QPointer<CameraSound> self(this);
    platform::Permissions::shared().requestMicrophone([self, attempt](bool granted) {
        if (self)
            self->beginTalking(attempt, granted);
    });
}

void CameraSound::beginTalking(quint64 attempt, bool granted)
{
    // The finger was lifted before the answer came, and perhaps pressed again since.
    if (attempt != m_talk || !m_talkStarting)
        return;
    m_talkStarting = false;
    if (!granted) {
        setProblem(refusedProblem);
        stopEngineIfIdle();
        return;
    }
    if (std::optional<QString> failure = startEngine(true)) {
        // The failure may have come after the input was opened, so it is let go before the engine
        // is left to the idle check.
        releaseMicrophone();
        setProblem(failure);
        stopEngineIfIdle();
        return;
    }
    setTalking(true);
    setProblem(std::nullopt);
    platform::AudioIo::shared().setVolume(0);
    m_outgoing.clear();
    sendLoop(this, attempt);
}

QCoro::Task<void> CameraSound::sendLoop(QPointer<CameraSound> self, quint64 talk)
{
    for (;;) {
        // Waits for the answer, so sends of this loop never overlap; what is recorded meanwhile
        // gathers in m_outgoing. At 16000 samples of 2 bytes a second, a pause of 250 ms gathers
        // 8000 bytes.
        co_await self->sendPending();
        // Ends once this talk is over; the last of it is sent by stopTalking().
        if (!self || self->m_talk != talk || !self->m_talking)
            co_return;
        const bool slept = co_await pauseWith(self->m_sleeper, sendEvery, self->m_life);
        if (!self || !slept)
            co_return;
    }
}

QCoro::Task<void> CameraSound::sendPending()
{
    if (m_outgoing.isEmpty())
        co_return;
    QPointer<CameraSound> self(this);
    // Taken whole: a send beside this one never carries these bytes again.
    const QByteArray batch = std::exchange(m_outgoing, QByteArray());
    const JSONObject params{{QStringLiteral("pcm"), JSONValue(QString::fromLatin1(batch.toBase64()))}};
    // Bound to the object's life and not to the talk, so that the last batch still goes out after
    // the finger is lifted.
    const CallOutcome<QString> sent = co_await outcomeOf(
        LinkClient::shared().run(QStringLiteral("camera.talk"), params, talkTimeout, m_life));
    if (self && sent.failure)
        self->setProblem(sent.failure);
}

void CameraSound::take(const platform::AudioBlock &block)
{
    // Without a resampler the talk is over, and a late block is dropped.
    if (m_resampler)
        append(m_resampler->convert(block));
}

void CameraSound::append(const QList<qint16> &samples)
{
    if (samples.isEmpty())
        return;
    const qsizetype start = m_outgoing.size();
    m_outgoing.resize(start + samples.size() * 2);
    qToLittleEndian<qint16>(samples.constData(), samples.size(), m_outgoing.data() + start);
    // The cap is 16000 * 2 * 3 = 96000 bytes. With 95000 waiting and 1000 samples added, the size
    // is 97000 and the oldest 1000 bytes go. Both sizes are even, so no sample is cut in half.
    if (m_outgoing.size() > outgoingCap)
        m_outgoing.remove(0, m_outgoing.size() - outgoingCap);
}

void CameraSound::stopTalking()
{
    if (m_talkStarting) {
        // A lift before the microphone opened: nothing was recorded, nothing is sent.
        m_talkStarting = false;
        // Makes the pending permission answer stale, even if a new press comes before it.
        ++m_talk;
        stopEngineIfIdle();
        return;
    }
    if (!m_talking)
        return;
    setTalking(false);
    platform::AudioIo::shared().setVolume(1);
    // Must come before sendPending(): releasing flushes the resampler into m_outgoing, and those
    // last samples belong to this batch.
    releaseMicrophone();
    sendPending();
    stopEngineIfIdle();
}

void CameraSound::releaseMicrophone()
{
    if (!m_input)
        return;
    if (m_tapInstalled) {
        m_input->removeTap();
        m_tapInstalled = false;
    }
    m_input->stop();
    m_input.reset();
    // What the resampler still held is the end of what was said.
    if (std::unique_ptr<platform::SpeechResampler> resampler = std::move(m_resampler))
        append(resampler->flush());
}

void CameraSound::setListening(bool listening)
{
    if (m_listening != listening) {
        m_listening = listening;
        emit listeningChanged();
    }
}

void CameraSound::setTalking(bool talking)
{
    if (m_talking != talking) {
        m_talking = talking;
        emit talkingChanged();
    }
}

void CameraSound::setProblem(std::optional<QString> problem)
{
    // The listen loop clears the problem after each good answer; the comparison keeps that from
    // sending a signal every time.
    if (m_problem != problem) {
        m_problem = std::move(problem);
        emit problemChanged();
    }
}
