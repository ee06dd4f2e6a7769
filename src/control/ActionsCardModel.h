#pragma once

#include "client/ScreenModel.h"
#include "control/MacPerform.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The computer tab's grid of quick actions: four tiles, each one action.
class ActionsCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The computer tab's model makes its quick actions.")
    // Each tile: symbol, title, action and label.
    Q_PROPERTY(QVariantList tiles READ tiles CONSTANT)

public:
    explicit ActionsCardModel(MacPerform perform, QObject *parent = nullptr);

    static QVariantList tiles();

    Q_INVOKABLE void run(const QString &action, const QString &label);

private:
    MacPerform m_perform;
};
