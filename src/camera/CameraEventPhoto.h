/*
 * Declares a QML item that draws the photo held by the sheet model it is given, and keeps no copy
 * of the picture itself.
 */
#pragma once

#include "camera/CameraEventSheetModel.h"

#include <QPointer>
#include <QQuickPaintedItem>

// An event's photo, fitted into the item with its aspect kept and its corners rounded.
class CameraEventPhoto : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CameraEventSheetModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit CameraEventPhoto(QQuickItem *parent = nullptr);

    CameraEventSheetModel *model() const { return m_model; }
    void setModel(CameraEventSheetModel *model);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    void paint(QPainter *painter) override;

signals:
    void modelChanged();
    void radiusChanged();

private:
    // Turns null by itself when the model is destroyed first; paint() then draws nothing.
    QPointer<CameraEventSheetModel> m_model;
    double m_radius = 0;
};
