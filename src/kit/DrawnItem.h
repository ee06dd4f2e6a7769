#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// An item whose node is drawn for its size and device pixel ratio: it asks for a new one when
// either changes. The kit's own drawn items derive from it.
class DrawnItem : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit DrawnItem(QQuickItem *parent = nullptr);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
};
