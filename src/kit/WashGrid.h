#pragma once

#include "DrawnItem.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

// The square grid of the persona wash: thin cyan lines every 34 points from the top-left corner.
// Drawn as two strips of one device pixel, the columns' stretched down and the rows' across, so no
// page holds a picture of its size and the software renderer blends two pictures rather than a
// fill per line (each of which it would hand to its thread pool, row by row).
class WashGrid : public DrawnItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr qreal pitch = 34;
    static constexpr qreal lineWidth = 0.5;

    // One device pixel wide band of a line, from `start` (in points) at `ratio` device pixels a
    // point, and the share of that pixel the line covers.
    struct Band
    {
        qreal start;
        qreal coverage;
        bool operator==(const Band &) const = default;
    };

    explicit WashGrid(QQuickItem *parent = nullptr);

    // Where the lines fall along an edge of this length: 0, 34, 68, ... while not past it.
    static QList<qreal> lines(qreal extent);
    // The bands of device pixels the line centred at `at` covers within an edge of `extent`
    // points: an antialiased line drawn as whole pixels, so it shows alike on every renderer.
    static QList<Band> bands(qreal at, qreal extent, qreal ratio);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
};
