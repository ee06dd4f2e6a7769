#include "kit/WashGrid.h"

#include "kit/Palette.h"
#include "kit/QuillLook.h"

#include <QPainter>

#include <cmath>

WashGrid::WashGrid(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QList<qreal> WashGrid::lines(qreal extent)
{
    QList<qreal> positions;
    if (!std::isfinite(extent))
        return positions;
    for (int i = 0; i * pitch <= extent; ++i)
        positions.append(i * pitch);
    return positions;
}

void WashGrid::paint(QPainter *painter)
{
    // Each line is a thin rectangle centred on it: filling rectangles costs a fraction of
    // stroking the grid as one path, which held the first frame of every page.
    const qreal w = width();
    const qreal h = height();
    const QColor colour = Palette::withAlpha(QuillLook::cyan(), 0.05);
    const qreal half = lineWidth / 2;
    for (qreal x : lines(w))
        painter->fillRect(QRectF(x - half, 0, lineWidth, h), colour);
    for (qreal y : lines(h))
        painter->fillRect(QRectF(0, y - half, w, lineWidth), colour);
}
