#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A picture (a prepared screenshot, a photo to read), scaled to fit the item with its aspect kept and clipped to
// rounded corners. Its implicit size is the picture's fitted to the item's width and `maxHeight`.
class FittedPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY imageChanged)
    Q_PROPERTY(qreal maxHeight MEMBER m_maxHeight NOTIFY imageChanged)
    Q_PROPERTY(qreal fittedHeight READ fittedHeight NOTIFY fittedHeightChanged)

public:
    explicit FittedPicture(QQuickItem *parent = nullptr);

    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);
    qreal fittedHeight() const;

    void paint(QPainter *painter) override;

signals:
    void imageChanged();
    void fittedHeightChanged();

private:
    QRectF pictureRect() const;

    QImage m_image;
    qreal m_radius = 12;
    qreal m_maxHeight = 220;
};
