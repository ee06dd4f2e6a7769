/*
 * Plays raw samples through the engine's sink by way of a byte queue. play() only appends to
 * m_queued; a timer begun by start() runs feed() every 10 ms, which moves over what the sink has
 * room for. m_sink is set from a successful start() until stop(), and samples that come outside
 * that time are dropped.
 */
#include "platform/AudioIo.h"

#include "platform/AudioEngine.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr int feedMs = 10;
constexpr int heldMs = 250;

QString unavailable()
{
    return QStringLiteral("This iPhone's speaker isn't available right now.");
}

} // namespace

QtAudioIo::QtAudioIo(QObject *parent) : QObject(parent)
{
    m_feeding.setInterval(feedMs);
    connect(&m_feeding, &QTimer::timeout, this, &QtAudioIo::feed);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QtAudioIo::stop);
}

QtAudioIo::~QtAudioIo()
{
    stop();
}

std::optional<QString> QtAudioIo::start()
{
    if (m_sink)
        return std::nullopt;
    const AudioEngine *engine = audioEngine();
    void *sink = engine
        ? engine->openSink(format(), format().bytesForDuration(heldMs * 1000), m_volume, nullptr, nullptr)
        : nullptr;
    if (!sink)
        return unavailable();
    m_sink = sink;
    m_feeding.start();
    return std::nullopt;
}

void QtAudioIo::stop()
{
    m_feeding.stop();
    m_queued.clear();
    if (m_sink)
        audioEngine()->closeSink(std::exchange(m_sink, nullptr));
}

void QtAudioIo::play(QByteArray samples)
{
    if (!m_sink)
        return;
    // An odd last byte is cut off so that 2-byte samples stay aligned: 961 bytes become 960.
    m_queued += samples.first(samples.size() & ~qsizetype(1));
    // Over the limit the oldest sound goes and the newest stays.
    if (m_queued.size() > maxQueued)
        m_queued.remove(0, m_queued.size() - maxQueued);
}

void QtAudioIo::clear()
{
    m_queued.clear();
}

void QtAudioIo::setVolume(double volume)
{
    // Kept without a sink too, as start() passes it to openSink().
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_sink)
        audioEngine()->setVolume(m_sink, m_volume);
}

void QtAudioIo::feed()
{
    if (m_queued.isEmpty())
        return;
    const AudioEngine *engine = audioEngine();
    // Whole samples only: room for 333 bytes with 1000 queued gives 332.
    const qint64 room = std::min<qint64>(engine->bytesFree(m_sink), m_queued.size()) & ~qint64(1);
    if (room <= 0)
        return;
    const qint64 written = engine->write(m_sink, m_queued.constData(), room);
    if (written > 0)
        m_queued.remove(0, written);
}

} // namespace platform
