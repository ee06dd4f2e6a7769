/*
 * A frame goes from show() into m_frame and becomes a texture when the scene graph next calls
 * updatePaintNode(). m_frameChanged links the two, so a redraw for another reason, such as a new
 * size, keeps the texture and only sets the rectangles again. shownPixelsChanged() goes out when
 * the item's size, scene or pixel ratio changes, which tells a source to fit its later frames
 * anew.
 */
#include "platform/FramePreview.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace platform {

FramePreview::FramePreview(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

QImage FramePreview::fitted(const QImage &frame, QSize shown)
{
    if (frame.isNull() || shown.isEmpty())
        return {};
    // The largest area of the wanted shape that the frame holds: for 300x300 shown, a 1920x1080
    // frame gives 1080x1080, cut from x = 420.
    const QSize cut = shown.scaled(frame.size(), Qt::KeepAspectRatio);
    if (cut.isEmpty())
        return {};
    const QImage kept = frame.copy(
        QRect(QPoint((frame.width() - cut.width()) / 2, (frame.height() - cut.height()) / 2), cut));
    if (cut.width() <= shown.width() && cut.height() <= shown.height())
        return kept;
    return kept.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QSize FramePreview::shownPixels() const
{
    if (!window())
        return {};
    return (size() * window()->effectiveDevicePixelRatio()).toSize();
}

void FramePreview::show(const QImage &frame)
{
    m_frame = frame;
    m_frameChanged = true;
    update();
}

void FramePreview::geometryChange(const QRectF &now, const QRectF &before)
{
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size())
        emit shownPixelsChanged();
}

void FramePreview::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        emit shownPixelsChanged();
}

// On the scene graph's thread, while the main thread waits.
QSGNode *FramePreview::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    if (m_frame.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    auto *image = static_cast<QSGImageNode *>(node);
    if (!image) {
        image = window()->createImageNode();
        // The node deletes its texture when it gets another or goes itself; without this each new
        // frame would leave one behind.
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
        m_frameChanged = true;
    }
    if (m_frameChanged) {
        image->setTexture(window()->createTextureFromImage(m_frame));
        m_frameChanged = false;
    }
    // Filling the item, cut to its shape about the centre; a frame fitted for an earlier size
    // shows so too until the next comes.
    const QSizeF frame = m_frame.size();
    // The larger ratio leaves no side uncovered: a 400x200 frame in a 100x100 item gives max(0.25,
    // 0.5) = 0.5, so 200x200 of it is taken, from x = 100.
    const qreal scale = std::max(width() / frame.width(), height() / frame.height());
    const QSizeF taken(width() / scale, height() / scale);
    image->setSourceRect(
        QRectF(QPointF((frame.width() - taken.width()) / 2, (frame.height() - taken.height()) / 2), taken));
    image->setRect(boundingRect());
    return image;
}

} // namespace platform
