#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The glow of the persona wash: `color` at 16 % from the top centre, fading out 520 points away.
// It is painted once per size or colour, so a small animation over it (a ring, a pulse) repaints
// only its own rectangle of it, never the whole wash.
class WashGlow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    static constexpr qreal reach = 520;

    explicit WashGlow(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void colorChanged();

private:
    QColor m_color;
};
