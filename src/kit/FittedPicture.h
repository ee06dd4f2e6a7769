#pragma once

#include "kit/PaintedItem.h"

#include <QColor>
#include <QImage>
#include <QtQml/qqmlregistration.h>

// The one item that draws a picture: fitted inside the item with its aspect kept, or with
// `covers` covering it (the overflow cut off), centred, as the decoder's `PictureBounds` shrink
// it; clipped to rounded corners. Without a picture it shows the wash from `from` to `to`, from the
// top-leading to the bottom-trailing corner (transparent: nothing). With an `outline`, a line runs
// inside its corners. Its implicit size is the picture's fitted to the item's width and
// `maxHeight`.
class FittedPicture : public PaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY lookChanged)
    Q_PROPERTY(bool covers MEMBER m_covers NOTIFY lookChanged)
    Q_PROPERTY(QColor from MEMBER m_from NOTIFY lookChanged)
    Q_PROPERTY(QColor to MEMBER m_to NOTIFY lookChanged)
    Q_PROPERTY(qreal outline MEMBER m_outline NOTIFY lookChanged)
    Q_PROPERTY(QColor outlineColor MEMBER m_outlineColor NOTIFY lookChanged)
    Q_PROPERTY(qreal maxHeight MEMBER m_maxHeight NOTIFY fittedHeightChanged)
    Q_PROPERTY(qreal fittedHeight READ fittedHeight NOTIFY fittedHeightChanged)

public:
    explicit FittedPicture(QQuickItem *parent = nullptr);

    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);
    bool hasImage() const { return !m_image.isNull(); }
    qreal fittedHeight() const;

    void paint(QPainter *painter) override;

signals:
    void imageChanged();
    void lookChanged();
    void fittedHeightChanged();

private:
    QRectF pictureRect() const;

    QImage m_image;
    qreal m_radius = 12;
    bool m_covers = false;
    QColor m_from = Qt::transparent;
    QColor m_to = Qt::transparent;
    qreal m_outline = 0;
    QColor m_outlineColor = Qt::white;
    qreal m_maxHeight = 220;
};
