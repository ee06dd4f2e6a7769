#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "control/MacPerform.h"
#include "wire/ComputerRecords.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The computer tab's focus modes, each started with one action.
class ModesCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The computer tab's model makes its modes card.")
    // The record's modes in the order received; the card is shown while there is one.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)

public:
    ModesCardModel(Feed<MacDTO> &feed, MacPerform perform, QObject *parent = nullptr);

    KeyedListModel *rows() { return &m_rows; }

    Q_INVOKABLE void run(const QString &id, const QString &name);

private:
    KeyedList<ModeDTO> m_rows;
    MacPerform m_perform;
};
