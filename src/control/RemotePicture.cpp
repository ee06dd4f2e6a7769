/*
 * Repaints on each pictureChanged of its model, and draws nothing while there is no model or
 * picture.
 */
#include "control/RemotePicture.h"

#include <QPainter>

RemotePicture::RemotePicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RemotePicture::setModel(RemoteScreenModel *model)
{
    if (m_model == model)
        return;
    // Drops all connections from the old model, or its new pictures would go on repainting this
    // item.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &RemoteScreenModel::pictureChanged, this, [this] { update(); });
    emit modelChanged();
    update();
}

void RemotePicture::paint(QPainter *painter)
{
    if (!m_model || !m_model->hasPicture())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_model->picture());
}
