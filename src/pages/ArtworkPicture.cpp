#include "pages/ArtworkPicture.h"

#include "kit/PictureDecoder.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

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

void ArtworkPicture::load()
{
    const quint64 load = ++m_load;
    if (QNetworkReply *earlier = m_reply.data()) {
        m_reply = nullptr;
        earlier->abort();
    }
    m_picture = QImage();
    update();
    QQmlEngine *engine = qmlEngine(this);
    if (m_source.isEmpty() || !engine) {
        setStatus(Null);
        return;
    }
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
        setStatus(Error);
        return;
    }
    decode(this, reply->readAll(), QSize(m_decodeSide, m_decodeSide), [this, load](QImage picture) {
        if (load != m_load)
            return;
        m_picture = std::move(picture);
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
