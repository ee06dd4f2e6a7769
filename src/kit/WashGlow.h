#pragma once

#include "DrawnItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

class QImage;

// The glow of the persona wash: `color` at 16 % from the top centre, fading out 520 points away.
// Every page has one: the picture is drawn once per window, width and colour and shared by them
// all, so a page costs no picture of its own, and a small animation over it (a ring, a pulse)
// redraws only its own rectangle of it.
class WashGlow : public DrawnItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    static constexpr qreal reach = 520;
    // Device pixels to a pixel of the glow's picture, each way.
    static constexpr qreal coarseness = 4;

    explicit WashGlow(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The glow of this colour over `size` points, at `ratio` device pixels a point, in pixels of
    // `coarseness` device pixels: stretched over `size` to be shown.
    static QImage picture(const QColor &color, QSizeF size, qreal ratio);

signals:
    void colorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QColor m_color;
};
