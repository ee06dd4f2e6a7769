/*
 * Cuts the engine's stream of captured bytes into fixed-size blocks for one tap. start() hands the
 * engine a callback that lands in read(), which gathers bytes in m_pending and calls the tap for
 * each whole block. A non-null m_source means listening; start(), stop() and read() test it first,
 * so a second start() or stop() does nothing.
 */
#include "platform/QtAudioInput.h"

#include "platform/AudioEngine.h"

#include <QCoreApplication>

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

QtAudioInput::~QtAudioInput()
{
    stop();
}

AudioFormat QtAudioInput::format() const
{
    const AudioEngine *engine = audioEngine();
    return engine ? engine->inputFormat() : AudioFormat();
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
    const AudioEngine *engine = audioEngine();
    if (!engine)
        return QStringLiteral("There is no microphone.");
    bool missing = false;
    AudioFormat format;
    void *source =
        engine->openInput([](void *input, const char *bytes,
                             std::int64_t size) { static_cast<QtAudioInput *>(input)->read(bytes, qsizetype(size)); },
                          this, &format, &missing);
    if (!source)
        return missing ? QStringLiteral("There is no microphone.")
                       : QStringLiteral("The microphone couldn't be opened.");
    m_pending.clear();
    m_format = format;
    m_source = source;
    return std::nullopt;
}

void QtAudioInput::stop()
{
    if (!m_source)
        return;
    // m_source is already null when the engine closes the input, so bytes delivered during the
    // close are turned away by read().
    audioEngine()->closeInput(std::exchange(m_source, nullptr));
    m_pending.clear();
}

void QtAudioInput::read(const char *bytes, qsizetype size)
{
    if (!m_source)
        return;
    m_pending.append(bytes, size);
    // For 1024 frames of 16-bit mono a block is 2048 bytes: with 5000 bytes pending the tap runs
    // twice and 904 wait for the next read.
    const qsizetype block = qsizetype(m_frames) * m_format.bytesPerFrame();
    if (block <= 0)
        return;
    while (m_tap && m_pending.size() >= block) {
        const AudioBlock heard(m_pending.first(block), m_format);
        // The block leaves m_pending before the tap runs, since the tap may clear m_pending
        // through stop() or removeTap().
        m_pending.remove(0, block);
        // The tap may stop the input or remove itself; it runs from a copy.
        const Tap tap = m_tap;
        tap(heard);
        if (!m_source)
            return;
    }
    if (!m_tap)
        m_pending.clear();
}

} // namespace platform
