#include "pages/ArtworkPicture.h"

#include "kit/PictureDecoder.h"
#include "kit/PictureFetch.h"
#include "platform/LargeBuffers.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QTimer>
#include <QtMath>

#include <chrono>

namespace {

// An album cover never needs more.
constexpr int limitMiB = 32;
// The pages of the covers let go (and of whatever their screen let go as it was made) go back to
// the system once no cover has gone for a while: one pass over the heap for a screenful of them.
constexpr std::chrono::milliseconds settled{750};

void giveBackOnceSettled()
{
    static QTimer *const wait = [] {
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(settled);
        QObject::connect(timer, &QTimer::timeout, [] { platform::giveBackFreeMemory(); });
        return timer;
    }();
    wait->start();
}

} // namespace

ArtworkPicture::ArtworkPicture(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &ArtworkPicture::shapeChanged, this, [this] { update(); });
}

ArtworkPicture::~ArtworkPicture()
{
    m_fetch.cancel();
}

void ArtworkPicture::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    if (isComponentComplete())
        load();
}

void ArtworkPicture::componentComplete()
{
    PaintedItem::componentComplete();
    load();
}

void ArtworkPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    PaintedItem::geometryChange(newGeometry, oldGeometry);
    // A picture shrunk to the item's last size is fetched again when the item grows past it.
    if (m_decodeSide == 0 && m_status == Ready && sideWanted() > m_decodedFor
        && qMax(m_pictureSize.width(), m_pictureSize.height()) >= m_decodedFor)
        load(true);
}

int ArtworkPicture::sideWanted() const
{
    if (m_decodeSide > 0)
        return m_decodeSide;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    const int side = qCeil(qMax(width(), height()) * ratio);
    // No size yet: as large as a phone is wide.
    return side > 0 ? qMin(side, 1024) : 1024;
}

void ArtworkPicture::load(bool keep)
{
    const quint64 load = ++m_load;
    m_fetch.cancel();
    m_fetch = CancelToken();
    m_decodingAgain = false;
    if (!keep) {
        m_picture = QImage();
        m_bytes = QByteArray();
        m_pictureSize = QSize();
        m_decodedFor = 0;
        update();
    }
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    if (!keep)
        setStatus(Loading);
    fetch(m_source, load, m_fetch);
}

QCoro::Task<void> ArtworkPicture::fetch(QUrl source, quint64 load, CancelToken cancel)
{
    const QPointer<ArtworkPicture> self(this);
    kit::PictureFetch asked;
    asked.url = std::move(source);
    kit::FetchedPicture picture = co_await kit::fetchPicture(std::move(asked), std::move(cancel));
    if (self && load == m_load)
        fetched(std::move(picture), load);
}

void ArtworkPicture::fetched(kit::FetchedPicture picture, quint64 load)
{
    if (!picture.fetched()) {
        if (m_pictureSize.isEmpty())
            setStatus(Error);
        return;
    }
    decode(std::move(picture.bytes), sideWanted(), load, false);
}

QCoro::Task<void> ArtworkPicture::decode(QByteArray bytes, int side, quint64 load, bool again)
{
    const QPointer<ArtworkPicture> self(this);
    QImage picture = co_await kit::decodePictureLater(bytes,
                                                      kit::PictureBounds::fromOutside(limitMiB, QSize(side, side)));
    if (!self || load != m_load)
        co_return;
    if (again) {
        // Only for the bytes it was asked for, while no newer picture came meanwhile.
        m_decodingAgain = false;
        if (m_picture.isNull() && m_bytes.isSharedWith(bytes) && !picture.isNull()) {
            m_picture = std::move(picture);
            update();
        }
        co_return;
    }
    if (picture.isNull() && !m_pictureSize.isEmpty())
        co_return;
    m_pictureSize = picture.size();
    m_bytes = picture.isNull() ? QByteArray() : std::move(bytes);
    m_picture = std::move(picture);
    m_decodingAgain = false;
    m_decodedFor = side;
    update();
    setStatus(m_picture.isNull() ? Error : Ready);
}

void ArtworkPicture::decodeAgain()
{
    if (m_decodingAgain || !m_picture.isNull() || m_bytes.isEmpty())
        return;
    m_decodingAgain = true;
    decode(m_bytes, m_decodedFor, m_load, true);
}

QSGNode *ArtworkPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data)
{
    if (m_picture.isNull() && !m_bytes.isEmpty()) {
        // Drawn before and let go: the last drawing stands, stretched to the item, until the
        // picture is decoded again. (The GUI thread waits meanwhile; the call is queued to it.)
        QMetaObject::invokeMethod(this, &ArtworkPicture::decodeAgain, Qt::QueuedConnection);
        if (old)
            static_cast<QSGImageNode *>(old)->setRect(QRectF(0, 0, width(), height()));
        return old;
    }
    QSGNode *node = PaintedItem::updatePaintNode(old, data);
    // The node's texture holds the drawing now: the decoded picture is not kept beside it. It was
    // made on a pool thread, whose heap would keep its pages.
    if (node && !m_picture.isNull()) {
        m_picture = QImage();
        QMetaObject::invokeMethod(this, &giveBackOnceSettled, Qt::QueuedConnection);
    }
    return node;
}

void ArtworkPicture::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void ArtworkPicture::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty() || m_picture.isNull())
        return;
    // Covering the item, centred, as a cover is cropped to its frame.
    const QSizeF size = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(box, m_corner, m_corner);
    painter->setClipPath(shape);
    painter->drawImage(target, m_picture);
}
