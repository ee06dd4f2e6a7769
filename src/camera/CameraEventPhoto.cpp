/*
 * Paints the sheet model's decoded photo, centred and rounded, and repaints when the model, its
 * photo or the radius changes.
 */
#include "camera/CameraEventPhoto.h"

#include <QPainter>
#include <QPainterPath>

CameraEventPhoto::CameraEventPhoto(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CameraEventPhoto::setModel(CameraEventSheetModel *model)
{
    if (m_model == model)
        return;
    // Without this the former model's photoChanged would go on repainting this item.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &CameraEventSheetModel::photoChanged, this, [this] { update(); });
    emit modelChanged();
    update();
}

void CameraEventPhoto::setRadius(double radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void CameraEventPhoto::paint(QPainter *painter)
{
    if (!m_model || !m_model->hasPhoto())
        return;
    const QImage &photo = m_model->photo();
    // A 1600×1200 photo in a 400×400 item becomes 400×300, placed at (0, 50).
    const QSizeF fitted = QSizeF(photo.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF place(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    QPainterPath rounded;
    // Rounds the fitted photo rather than the item, whose corners may lie in the empty bands.
    rounded.addRoundedRect(place, m_radius, m_radius);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(rounded);
    painter->drawImage(place, photo);
}
