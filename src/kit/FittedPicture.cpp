/*
 * Paints an image, or a gradient in its place, clipped to rounded corners with an optional
 * outline. Changes arrive as signals that schedule a repaint, and paint() then places the image by
 * the item's current size through pictureRect(). fittedHeight() uses only the width and the height
 * limit, so the item's height can be bound to it without a loop.
 */
#include "kit/FittedPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

FittedPicture::FittedPicture(QQuickItem *parent) : PaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, &FittedPicture::fittedHeightChanged);
    connect(this, &FittedPicture::imageChanged, this, &FittedPicture::fittedHeightChanged);
    connect(this, &FittedPicture::imageChanged, this, [this] { update(); });
    connect(this, &FittedPicture::lookChanged, this, [this] { update(); });
}

void FittedPicture::setImage(const QImage &image)
{
    // A copy of the image already held shares its cache key and causes no signal.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    emit imageChanged();
}

qreal FittedPicture::fittedHeight() const
{
    if (m_image.isNull() || width() <= 0)
        return 0;
    // With the limit at 220, a 400x300 image in a width of 200 gives 150, and a 300x600 one gives
    // 220 instead of 400.
    return QSizeF(m_image.size()).scaled(QSizeF(width(), m_maxHeight), Qt::KeepAspectRatio).height();
}

QRectF FittedPicture::pictureRect() const
{
    const QSizeF fitted =
        QSizeF(m_image.size()).scaled(size(), m_covers ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // When covering, one offset can be negative: a 200x100 image over a 100x100 item starts at x =
    // -50.
    return {(width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

void FittedPicture::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The shape is the picture's as far as it lies inside the item, or the item's without one.
    const QRectF target = m_image.isNull() ? box : pictureRect();
    const QRectF shape = target.intersected(box);
    QPainterPath corners;
    corners.addRoundedRect(shape, m_radius, m_radius);
    painter->setClipPath(corners);
    if (!m_image.isNull()) {
        painter->drawImage(target, m_image);
    } else if (m_from.alpha() > 0 || m_to.alpha() > 0) {
        QLinearGradient wash(box.topLeft(), box.bottomRight());
        wash.setColorAt(0, m_from);
        wash.setColorAt(1, m_to);
        painter->fillRect(box, wash);
    }
    if (m_outline > 0) {
        // Inside the shape: the stroke's outer half would be clipped away.
        const qreal half = m_outline / 2;
        painter->setPen(QPen(m_outlineColor, m_outline));
        painter->setBrush(Qt::NoBrush);
        // The radius shrinks with the inset, which keeps the line's arcs concentric with the clip.
        painter->drawRoundedRect(shape.adjusted(half, half, -half, -half), m_radius - half, m_radius - half);
    }
}
