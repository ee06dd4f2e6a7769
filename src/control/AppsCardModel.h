#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "control/MacPerform.h"
#include "wire/ComputerRecords.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The computer's apps: a tap on a name opens it, a running one can be quit.
class AppsCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The computer tab's model makes its apps card.")
    // The record's apps in the order received; the card is shown while there is one.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)

public:
    AppsCardModel(Feed<MacDTO> &feed, MacPerform perform, QObject *parent = nullptr);

    KeyedListModel *rows() { return &m_rows; }

    Q_INVOKABLE void open(const QString &name);
    Q_INVOKABLE void quit(const QString &name);

private:
    KeyedList<AppDTO> m_rows;
    MacPerform m_perform;
};
