#pragma once

#include "control/RemoteScreenModel.h"

#include <QPointer>
#include <QQuickPaintedItem>

// The remote screen's last good picture, stretched over the item with smooth scaling.
class RemotePicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RemoteScreenModel *model READ model WRITE setModel NOTIFY modelChanged)

public:
    explicit RemotePicture(QQuickItem *parent = nullptr);

    RemoteScreenModel *model() const { return m_model; }
    void setModel(RemoteScreenModel *model);
    void paint(QPainter *painter) override;

signals:
    void modelChanged();

private:
    QPointer<RemoteScreenModel> m_model;
};
