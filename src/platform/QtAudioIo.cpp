#include "platform/AudioIo.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>

#include <algorithm>

namespace platform {

namespace {

constexpr int feedMs = 10;
constexpr int heldMs = 250;

QString unavailable()
{
    return QStringLiteral("This iPhone's speaker isn't available right now.");
}

} // namespace

QAudioFormat AudioIo::format()
{
    QAudioFormat format;
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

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
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return unavailable();
    auto sink = std::make_unique<QAudioSink>(device, format());
    sink->setBufferSize(format().bytesForDuration(heldMs * 1000));
    sink->setVolume(m_volume);
    QIODevice *output = sink->start();
    if (!output || sink->error() != QAudio::NoError)
        return unavailable();
    m_sink = std::move(sink);
    m_output = output;
    m_feeding.start();
    return std::nullopt;
}

void QtAudioIo::stop()
{
    m_feeding.stop();
    m_queued.clear();
    m_output = nullptr;
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
}

void QtAudioIo::play(QByteArray samples)
{
    if (!m_sink)
        return;
    m_queued += samples.first(samples.size() & ~qsizetype(1));
    if (m_queued.size() > maxQueued)
        m_queued.remove(0, m_queued.size() - maxQueued);
}

void QtAudioIo::clear()
{
    m_queued.clear();
}

void QtAudioIo::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_sink)
        m_sink->setVolume(m_volume);
}

void QtAudioIo::feed()
{
    if (m_queued.isEmpty())
        return;
    const qint64 room = std::min<qint64>(m_sink->bytesFree(), m_queued.size()) & ~qint64(1);
    if (room <= 0)
        return;
    const qint64 written = m_output->write(m_queued.constData(), room);
    if (written > 0)
        m_queued.remove(0, written);
}

} // namespace platform
