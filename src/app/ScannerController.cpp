/*
 * Runs a loop between a frame source and a one-thread pool: a frame raises the busy flag, is
 * decoded on the pool, and its texts return through the future watcher to onDecoded. The busy and
 * delivered flags gate both ends, telling the source whether frames are wanted and dropping those
 * that come anyway. A miss reopens the loop, while a delivered code ends it.
 */
#include "app/ScannerController.h"

#include "app/QrDecoder.h"
#include "platform/Haptics.h"

#include <QCoreApplication>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The scanner's own worker: one frame after another, never on the main thread.
QThreadPool &scannerWorker()
{
    static QThreadPool *const worker = [] {
        auto *pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
        return pool;
    }();
    return *worker;
}

} // namespace

ScannerController::ScannerController(QObject *parent) : QObject(parent)
{
    connect(&m_decoding, &QFutureWatcher<QStringList>::finished, this, &ScannerController::onDecoded);
}

std::optional<QString> ScannerController::pairingCode(const QStringList &codes)
{
    if (codes.isEmpty() || !codes.first().startsWith(prefix))
        return std::nullopt;
    return codes.first();
}

void ScannerController::setSource(platform::FrameSource *source)
{
    if (source == m_source)
        return;
    // Without this, frames from the previous source would still reach onFrame.
    disconnect(m_frames);
    m_source = source;
    if (source)
        m_frames = connect(source, &platform::FrameSource::frameArrived, this, &ScannerController::onFrame);
    updateWanted();
    emit sourceChanged();
}

void ScannerController::updateWanted()
{
    if (m_source)
        m_source->setWanted(!m_busy && !m_delivered);
}

void ScannerController::onFrame(const QImage &frame)
{
    if (m_busy || m_delivered)
        return;
    m_busy = true;
    emit busyChanged();
    updateWanted();
    // The lambda captures its own QImage, because the reference `frame` may not outlive this call
    // while the worker is still reading.
    m_decoding.setFuture(QtConcurrent::run(&scannerWorker(), [frame] { return decodeQrCodes(frame); }));
}

void ScannerController::onDecoded()
{
    m_busy = false;
    emit busyChanged();
    if (!m_delivered) {
        if (const std::optional<QString> text = pairingCode(m_decoding.result())) {
            m_delivered = true;
            emit deliveredChanged();
            platform::Haptics::shared().notify(platform::Haptics::Notice::Success);
            // The receiver may close the scanner and destroy this object.
            const QPointer<ScannerController> self(this);
            emit code(*text);
            if (!self)
                return;
        }
    }
    // After a miss this asks the source for frames again; after a delivery it keeps them off.
    updateWanted();
    emit frameChecked();
}
