/*
 * Paints a square grid as textured scene graph nodes. For each axis in turn, updatePaintNode()
 * takes line positions in points from lines(), has bands() turn each into whole device pixels with
 * a coverage, and writes those as faint pixels into strips one pixel thick, stretched over the
 * item. The two helpers keep no state and depend on their arguments alone.
 */
#include "kit/WashGrid.h"

#include "kit/Palette.h"
#include "kit/QuillLook.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>

WashGrid::WashGrid(QQuickItem *parent) : DrawnItem(parent) {}

QList<qreal> WashGrid::lines(qreal extent)
{
    QList<qreal> positions;
    // An infinite extent would keep the loop below from ever ending.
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
    // At ratio 1 the line at 34 runs from 33.75 to 34.25, so pixels 33 and 34 get 0.25 each. The
    // line at 0 loses its half outside the edge, and a last pixel the edge cuts through is
    // skipped.
    for (qreal pixel = std::max(std::floor(from), 0.0); pixel < to && pixel + 1 <= end; ++pixel)
        covered.append({pixel / ratio, std::min(to, pixel + 1) - std::max(from, pixel)});
    return covered;
}

QSGNode *WashGrid::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // The grid changes only with the size, so its strips are made afresh rather than kept.
    delete old;
    auto *grid = new QSGNode;
    const qreal w = width();
    const qreal h = height();
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const int wide = int(std::floor(w * ratio));
    const int high = int(std::floor(h * ratio));
    if (wide < 1 || high < 1)
        return grid;
    const QColor colour = Palette::withAlpha(QuillLook::cyan(), 0.05);
    // The lines across `extent` points as a strip of `pixels` device pixels, stretched over the
    // item, in pieces no longer than any renderer's smallest largest texture.
    const auto add = [&](qreal extent, int pixels, bool columns) {
        constexpr int longest = 4096;
        // 5000 pixels make two pieces, 4096 and 904 long.
        for (int from = 0; from < pixels; from += longest) {
            const int length = std::min(longest, pixels - from);
            QImage strip(columns ? QSize(length, 1) : QSize(1, length), QImage::Format_ARGB32_Premultiplied);
            strip.fill(Qt::transparent);
            for (qreal at : lines(extent)) {
                for (const Band &band : bands(at, extent, ratio)) {
                    // Rounded, as dividing and multiplying by the ratio may land just under the
                    // whole number; less `from`, it indexes this piece.
                    const int pixel = int(std::lround(band.start * ratio)) - from;
                    if (pixel < 0 || pixel >= length)
                        continue;
                    const QRgb shade = Palette::withAlpha(colour, colour.alphaF() * band.coverage).rgba();
                    strip.setPixel(columns ? pixel : 0, columns ? 0 : pixel, qPremultiply(shade));
                }
            }
            QSGImageNode *node = window()->createImageNode();
            node->setTexture(window()->createTextureFromImage(strip));
            // The node deletes its texture, so deleting the old tree frees both.
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Nearest);
            const qreal start = from / ratio;
            const qreal span = length / ratio;
            node->setRect(columns ? QRectF(start, 0, span, h) : QRectF(0, start, w, span));
            node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(strip.size())));
            grid->appendChildNode(node);
        }
    };
    add(w, wide, true);
    add(h, high, false);
    return grid;
}
