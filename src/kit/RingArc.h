#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// One stroke of a ring: the part `sweep` (0 to 1) of the circle inside the item's square, from
// 12 o'clock clockwise, `lineWidth` wide and inside the square. It is a scene-graph node of its
// own, so a change of `sweep` (a ring's animation frame) moves its vertices, or under the
// software renderer repaints its own rectangle alone, and nothing else of the window; a change
// too small to show asks for no frame at all.
class RingArc : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal sweep READ sweep WRITE setSweep NOTIFY sweepChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(bool roundCaps READ roundCaps WRITE setRoundCaps NOTIFY roundCapsChanged)

public:
    explicit RingArc(QQuickItem *parent = nullptr);

    qreal sweep() const { return m_sweep; }
    void setSweep(qreal sweep);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    bool roundCaps() const { return m_roundCaps; }
    void setRoundCaps(bool round);

    // What a node draws: the circle's centre and radius (the middle of the stroke) in the item.
    struct Stroke
    {
        QPointF centre;
        qreal radius = 0;
        qreal width = 0;
        qreal sweep = 0; // 0 to 1
        bool roundCaps = false;
        QColor color;
    };
    Stroke stroke() const;

signals:
    void sweepChanged();
    void colorChanged();
    void lineWidthChanged();
    void roundCapsChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal m_sweep = 0;
    qreal m_drawnSweep = 0; // as the node last drew it
    QColor m_color = Qt::black;
    qreal m_lineWidth = 6;
    bool m_roundCaps = false;
};
