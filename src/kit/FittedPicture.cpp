#include "kit/FittedPicture.h"

#include <QPainter>
#include <QPainterPath>

FittedPicture::FittedPicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, &FittedPicture::fittedHeightChanged);
    connect(this, &FittedPicture::imageChanged, this, &FittedPicture::fittedHeightChanged);
    connect(this, &FittedPicture::imageChanged, this, [this] { update(); });
}

void FittedPicture::setImage(const QImage &image)
{
    m_image = image;
    emit imageChanged();
}

qreal FittedPicture::fittedHeight() const
{
    if (m_image.isNull() || width() <= 0)
        return 0;
    return QSizeF(m_image.size()).scaled(QSizeF(width(), m_maxHeight), Qt::KeepAspectRatio).height();
}

QRectF FittedPicture::pictureRect() const
{
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    return {(width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

void FittedPicture::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    const QRectF target = pictureRect();
    QPainterPath corners;
    corners.addRoundedRect(target, m_radius, m_radius);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(corners);
    painter->drawImage(target, m_image);
}
