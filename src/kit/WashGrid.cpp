#include "kit/WashGrid.h"

#include "kit/Palette.h"
#include "kit/QuillLook.h"

#include <QQuickWindow>
#include <QSGRectangleNode>

#include <cmath>

WashGrid::WashGrid(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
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

QList<WashGrid::Band> WashGrid::bands(qreal at, qreal extent, qreal ratio)
{
    QList<Band> covered;
    const qreal from = (at - lineWidth / 2) * ratio;
    const qreal to = (at + lineWidth / 2) * ratio;
    const qreal end = extent * ratio;
    for (qreal pixel = std::max(std::floor(from), 0.0); pixel < to && pixel + 1 <= end; ++pixel)
        covered.append({pixel / ratio, std::min(to, pixel + 1) - std::max(from, pixel)});
    return covered;
}

void WashGrid::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void WashGrid::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        update();
}

QSGNode *WashGrid::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // The grid changes only with the size, so its rectangles are made afresh rather than kept.
    delete old;
    auto *grid = new QSGNode;
    const qreal w = width();
    const qreal h = height();
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QColor colour = Palette::withAlpha(QuillLook::cyan(), 0.05);
    const auto add = [&](const QRectF &rect, qreal coverage) {
        QSGRectangleNode *band = window()->createRectangleNode();
        band->setRect(rect);
        band->setColor(Palette::withAlpha(colour, colour.alphaF() * coverage));
        grid->appendChildNode(band);
    };
    for (qreal x : lines(w)) {
        for (const Band &band : bands(x, w, ratio))
            add(QRectF(band.start, 0, 1 / ratio, h), band.coverage);
    }
    for (qreal y : lines(h)) {
        for (const Band &band : bands(y, h, ratio))
            add(QRectF(0, band.start, w, 1 / ratio), band.coverage);
    }
    return grid;
}
