#pragma once

#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The square grid of the persona wash: thin cyan lines every 34 points from the top-left corner.
class WashGrid : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr qreal pitch = 34;
    static constexpr qreal lineWidth = 0.5;

    explicit WashGrid(QQuickItem *parent = nullptr);

    // Where the lines fall along an edge of this length: 0, 34, 68, ... while not past it.
    static QList<qreal> lines(qreal extent);

    void paint(QPainter *painter) override;
};
