/*
 * Shows what a subclass paints as one image in the scene graph. On each update the item is painted
 * afresh into a QImage at the window's pixel ratio, and a texture made from it goes into an image
 * node that is reused between updates.
 */
#include "kit/PaintedItem.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>

PaintedItem::PaintedItem(QQuickItem *parent) : DrawnItem(parent) {}

QImage PaintedItem::picture(qreal ratio)
{
    // Rounded up so that a fraction keeps its pixel: 10.2 wide at ratio 1.5 is 15.3, so 16 pixels.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage's memory is uninitialised.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (antialiasing())
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paint(&painter);
    return image;
}

QSGNode *PaintedItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    // Made, handed to the texture and let go here: the texture holds the only copy.
    const QImage image = picture(window()->effectiveDevicePixelRatio());
    if (image.isNull()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    // The texture it replaces is deleted by the node, which owns it.
    QSGTexture *texture = window()->createTextureFromImage(image);
    node->setTexture(texture);
    // The source is in texture pixels, the target in item units.
    node->setSourceRect(QRectF(QPointF(), texture->textureSize()));
    node->setRect(QRectF(0, 0, width(), height()));
    return node;
}
