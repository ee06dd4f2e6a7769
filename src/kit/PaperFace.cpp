/*
 * Paints a rounded card in layers: a clip to its shape, then the image or the gradient, then the
 * outline on top. Each property's change signal leads to a repaint.
 */
#include "PaperFace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

PaperFace::PaperFace(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &PaperFace::changed, this, [this] { update(); });
}

void PaperFace::setImage(const QImage &image)
{
    // Compares identity, not pixels: a shared copy is skipped, while an equal image built
    // separately repaints.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    emit changed();
}

void PaperFace::paint(QPainter *painter)
{
    const QRectF card(0, 0, width(), height());
    if (card.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(card, m_radius, m_radius);
    painter->setClipPath(shape);
    if (!m_image.isNull()) {
        // Scaled to cover the card, centred.
        const QSizeF covering = QSizeF(m_image.size()).scaled(card.size(), Qt::KeepAspectRatioByExpanding);
        // A 200 by 100 image on a 100 by 100 card keeps its size and starts at x = -50; the clip
        // cuts both sides.
        const QRectF target(card.center().x() - covering.width() / 2, card.center().y() - covering.height() / 2,
                            covering.width(), covering.height());
        painter->drawImage(target, m_image);
    } else {
        QLinearGradient wash(card.topLeft(), card.bottomRight());
        wash.setColorAt(0, m_from);
        wash.setColorAt(1, m_to);
        painter->fillRect(card, wash);
    }
    if (m_outline > 0) {
        // Inside the shape: the stroke's outer half would be clipped away.
        const qreal half = m_outline / 2;
        QPen pen(m_outlineColor, m_outline);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // With radius 18 and outline 3, the stroke's middle runs at radius 16.5, so its outer edge
        // meets the clip.
        painter->drawRoundedRect(card.adjusted(half, half, -half, -half), m_radius - half, m_radius - half);
    }
}
