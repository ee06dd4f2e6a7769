#include "platform/QtStreamPlayer.h"

#include "platform/AudioEngine.h"

namespace platform {

namespace {

// The output holds a quarter of a second and is topped up every 10 ms: a main thread held up for
// less than the difference is not heard.
constexpr int feedMs = 10;
constexpr int heldMs = 250;

} // namespace

QtStreamPlayer::QtStreamPlayer(std::shared_ptr<SpeechStream> speech, QObject *parent)
    : SoundPlayer(parent), m_speech(std::move(speech))
{
    m_feeding.setInterval(feedMs);
    connect(&m_feeding, &QTimer::timeout, this, &QtStreamPlayer::feed);
}

QtStreamPlayer::~QtStreamPlayer()
{
    // What the output reports as it goes must not reach a player half taken apart: closing it
    // tells nothing more.
    if (m_sink)
        audioEngine()->closeSink(m_sink);
}

// The first feed comes on a later turn, so that nothing is reported before play() returns.
void QtStreamPlayer::play()
{
    m_feeding.start();
}

void QtStreamPlayer::stop()
{
    m_ended = true;
    m_feeding.stop();
    if (m_sink)
        audioEngine()->stopSink(m_sink);
}

// Made once the synthesis has told the rate; false until then, and when there is no output.
bool QtStreamPlayer::open()
{
    const int rate = m_speech->rate();
    if (rate <= 0)
        return false;
    const AudioFormat format{rate, 1, SampleKind::Int16};
    const AudioEngine *engine = audioEngine();
    void *sink = engine
        ? engine->openSink(
            format, format.bytesForDuration(heldMs * 1000), 1.0,
            [](void *player, int state, bool failed) { static_cast<QtStreamPlayer *>(player)->changed(state, failed); },
            this)
        : nullptr;
    if (!sink) {
        m_feeding.stop();
        QTimer::singleShot(0, this, &QtStreamPlayer::end);
        return false;
    }
    m_sink = sink;
    return true;
}

void QtStreamPlayer::changed(int state, bool failed)
{
    if (state == AudioEngine::Stopped && failed)
        end();
    else if (state == AudioEngine::Idle)
        feed();
}

void QtStreamPlayer::feed()
{
    if (m_ended)
        return;
    if (!m_sink && !open()) {
        // A synthesis that made nothing at all.
        if (m_speech->atEnd())
            end();
        return;
    }
    const AudioEngine *engine = audioEngine();
    if (m_pending.isEmpty())
        m_pending = m_speech->take(engine->bytesFree(m_sink));
    if (!m_pending.isEmpty()) {
        const qint64 written = engine->write(m_sink, m_pending.constData(), m_pending.size());
        if (written > 0) {
            m_heard = true;
            m_pending.remove(0, written);
        }
        return;
    }
    // The output goes idle once it has played all it was given (also when the synthesis falls
    // behind for a moment, and then it comes back as soon as there is more).
    if (m_speech->atEnd() && engine->state(m_sink) == AudioEngine::Idle)
        end();
}

void QtStreamPlayer::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_feeding.stop();
    if (m_heard)
        emit finished();
    else
        emit unplayable();
}

} // namespace platform
