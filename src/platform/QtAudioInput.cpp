#include "platform/QtAudioInput.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>

namespace platform {

std::unique_ptr<AudioInput> DesktopAudioInputs::open()
{
    return std::make_unique<QtAudioInput>();
}

QtAudioInput::QtAudioInput()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QtAudioInput::stop);
}

QAudioFormat QtAudioInput::format() const
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    return device.isNull() ? QAudioFormat() : device.preferredFormat();
}

void QtAudioInput::installTap(int frames, Tap tap)
{
    m_frames = frames;
    m_tap = std::move(tap);
    m_pending.clear();
}

void QtAudioInput::removeTap()
{
    m_tap = nullptr;
    m_pending.clear();
}

std::optional<QString> QtAudioInput::start()
{
    if (m_source)
        return std::nullopt;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return QStringLiteral("There is no microphone.");
    auto source = std::make_unique<QAudioSource>(device, device.preferredFormat());
    QIODevice *io = source->start();
    if (!io || source->error() != QAudio::NoError)
        return QStringLiteral("The microphone couldn't be opened.");
    m_pending.clear();
    m_device = io;
    connect(io, &QIODevice::readyRead, this, &QtAudioInput::read);
    m_source = std::move(source);
    return std::nullopt;
}

void QtAudioInput::stop()
{
    if (!m_source)
        return;
    if (m_device)
        m_device->disconnect(this);
    m_source->stop();
    m_source.reset();
    m_pending.clear();
}

void QtAudioInput::read()
{
    if (!m_device || !m_source)
        return;
    m_pending += m_device->readAll();
    const QAudioFormat format = m_source->format();
    const qsizetype size = qsizetype(m_frames) * format.bytesPerFrame();
    if (size <= 0)
        return;
    while (m_tap && m_pending.size() >= size) {
        const QAudioBuffer buffer(m_pending.first(size), format);
        m_pending.remove(0, size);
        // The tap may stop the input or remove itself; it runs from a copy.
        const Tap tap = m_tap;
        tap(buffer);
        if (!m_source)
            return;
    }
    if (!m_tap)
        m_pending.clear();
}

} // namespace platform
