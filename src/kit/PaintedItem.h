#pragma once

#include "DrawnItem.h"

#include <QImage>
#include <QtQml/qqmlregistration.h>

class QPainter;

// An item drawn with a QPainter, as a QQuickPaintedItem is, into one picture of its size that its
// node shows; update() paints it again. Qt 6.4's software renderer holds a QQuickPaintedItem's
// picture twice: its node's texture keeps the blank pixmap it was made with, and the first
// painting detaches a second one. Here the texture is the one picture.
class PaintedItem : public DrawnItem
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit PaintedItem(QQuickItem *parent = nullptr);

    // Draws the item over (0, 0, width, height), on a transparent canvas.
    virtual void paint(QPainter *painter) = 0;

    // What paint() draws at the item's size and `ratio` device pixels a point; null while the
    // item has no area.
    QImage picture(qreal ratio);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
};
