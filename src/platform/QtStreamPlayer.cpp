#include "platform/QtStreamPlayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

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
    // What the output reports as it goes must not reach a player half taken apart.
    if (m_sink)
        m_sink->disconnect(this);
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
        m_sink->stop();
}

// Made once the synthesis has told the rate; false until then, and when there is no output.
bool QtStreamPlayer::open()
{
    const int rate = m_speech->rate();
    if (rate <= 0)
        return false;
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    auto sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    sink->setBufferSize(format.bytesForDuration(heldMs * 1000));
    QIODevice *output = sink->start();
    if (!output || sink->error() != QAudio::NoError) {
        m_feeding.stop();
        QTimer::singleShot(0, this, &QtStreamPlayer::end);
        return false;
    }
    m_sink = std::move(sink);
    m_output = output;
    connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError)
            end();
        else if (state == QAudio::IdleState)
            feed();
    });
    return true;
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
    if (m_pending.isEmpty())
        m_pending = m_speech->take(m_sink->bytesFree());
    if (!m_pending.isEmpty()) {
        const qint64 written = m_output->write(m_pending);
        if (written > 0) {
            m_heard = true;
            m_pending.remove(0, written);
        }
        return;
    }
    // The output goes idle once it has played all it was given (also when the synthesis falls
    // behind for a moment, and then it comes back as soon as there is more).
    if (m_speech->atEnd() && m_sink->state() == QAudio::IdleState)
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
