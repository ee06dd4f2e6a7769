#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace platform {

// Shows the frames a source hands it (a camera's preview), filling the item and cut to its
// shape, as the camera's viewfinder does. The source fits each frame to `shownPixels()` before it
// comes (fitted()), so no frame held is larger than what the screen shows.
class FramePreview : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FramePreview(QQuickItem *parent = nullptr);

    // `frame` cut to the shape of `shown` about its centre, then scaled down to it (never up);
    // null when `shown` is empty. Safe on any thread.
    static QImage fitted(const QImage &frame, QSize shown);

    // The item's size in the window's pixels; empty while it is not in a window.
    QSize shownPixels() const;
    // Shows `frame` from the next frame drawn on.
    void show(const QImage &frame);
    const QImage &frame() const { return m_frame; }

signals:
    void shownPixelsChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &now, const QRectF &before) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    QImage m_frame;
    bool m_frameChanged = false;
};

} // namespace platform
