/*
 * Paints an image centred in the item, either fitted whole or filling it, with rounded corners.
 */
#include "camera/CameraPicture.h"

#include <QPainter>
#include <QPainterPath>

CameraPicture::CameraPicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Radius and covers are plain member properties without setters; their writes emit this
    // signal, which brings the repaint.
    connect(this, &CameraPicture::changed, this, [this] { update(); });
}

void CameraPicture::setImage(const QImage &image)
{
    // Compares identity, not pixels, so it stays cheap for each new picture.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    emit changed();
}

void CameraPicture::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty() || m_image.isNull())
        return;
    // In a 400×400 item, a 1600×1200 image covers as about 533×400 and fits as 400×300.
    const QSizeF size =
        QSizeF(m_image.size()).scaled(box.size(), m_covers ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    // Cut to the item, so a covering image is rounded at the visible edge.
    shape.addRoundedRect(target.intersected(box), m_radius, m_radius);
    painter->setClipPath(shape);
    painter->drawImage(target, m_image);
}
