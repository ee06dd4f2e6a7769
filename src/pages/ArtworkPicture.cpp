#include "pages/ArtworkPicture.h"

#include "kit/PictureDecoder.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtMath>

namespace {

// An album cover never needs more.
constexpr int limitMiB = 32;

QCoro::Task<void> decode(QPointer<ArtworkPicture> item, QByteArray bytes, QSize box, std::function<void(QImage)> done)
{
    const QImage picture = co_await kit::decodePictureLater(std::move(bytes), kit::PictureBounds::fromOutside(limitMiB, box));
    if (item)
        done(picture);
}

} // namespace

ArtworkPicture::ArtworkPicture(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &ArtworkPicture::shapeChanged, this, [this] { update(); });
}

ArtworkPicture::~ArtworkPicture()
{
    if (m_reply)
        m_reply->abort();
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
        && qMax(m_picture.width(), m_picture.height()) >= m_decodedFor)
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
    if (QNetworkReply *earlier = m_reply.data()) {
        m_reply = nullptr;
        earlier->abort();
    }
    if (!keep) {
        m_picture = QImage();
        m_decodedFor = 0;
        update();
    }
    QQmlEngine *engine = qmlEngine(this);
    if (m_source.isEmpty() || !engine) {
        setStatus(Null);
        return;
    }
    if (!keep)
        setStatus(Loading);
    QNetworkReply *reply = engine->networkAccessManager()->get(QNetworkRequest(m_source));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, load] { fetched(reply, load); });
}

void ArtworkPicture::fetched(QNetworkReply *reply, quint64 load)
{
    reply->deleteLater();
    if (load != m_load)
        return;
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        if (m_picture.isNull())
            setStatus(Error);
        return;
    }
    const int side = sideWanted();
    decode(this, reply->readAll(), QSize(side, side), [this, load, side](QImage picture) {
        if (load != m_load || (picture.isNull() && !m_picture.isNull()))
            return;
        m_picture = std::move(picture);
        m_decodedFor = side;
        update();
        setStatus(m_picture.isNull() ? Error : Ready);
    });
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
