#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The face of a paper card (Toss's and the share program's): its thumbnail filling the card (the
// aspect kept, the overflow cut off), or without one a gradient from the top-leading to the
// bottom-trailing corner; clipped to the card's rounded corners and outlined inside them.
class PaperFace : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY changed)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY changed)
    Q_PROPERTY(QColor from MEMBER m_from NOTIFY changed)
    Q_PROPERTY(QColor to MEMBER m_to NOTIFY changed)
    Q_PROPERTY(qreal outline MEMBER m_outline NOTIFY changed)
    Q_PROPERTY(QColor outlineColor MEMBER m_outlineColor NOTIFY changed)

public:
    explicit PaperFace(QQuickItem *parent = nullptr);

    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QImage m_image;
    qreal m_radius = 18;
    QColor m_from;
    QColor m_to;
    qreal m_outline = 3;
    QColor m_outlineColor = Qt::white;
};
