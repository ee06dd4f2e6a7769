#include "kit/WashGlow.h"

#include "kit/Palette.h"

#include <QPainter>
#include <QRadialGradient>

WashGlow::WashGlow(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void WashGlow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void WashGlow::paint(QPainter *painter)
{
    const QPointF top(width() / 2, 0);
    QRadialGradient glow(top, reach, top, 10);
    glow.setColorAt(0, Palette::withAlpha(m_color, 0.16));
    glow.setColorAt(1, Palette::withAlpha(m_color, 0));
    painter->fillRect(QRectF(0, 0, width(), height()), glow);
}
