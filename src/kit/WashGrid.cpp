#include "kit/WashGrid.h"

#include "kit/Palette.h"
#include "kit/QuillLook.h"

#include <QPainter>
#include <QPainterPath>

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
    const qreal w = width();
    const qreal h = height();
    QPainterPath path;
    for (qreal x : lines(w)) {
        path.moveTo(x, 0);
        path.lineTo(x, h);
    }
    for (qreal y : lines(h)) {
        path.moveTo(0, y);
        path.lineTo(w, y);
    }
    painter->strokePath(path, QPen(Palette::withAlpha(QuillLook::cyan(), 0.05), 0.5));
}
