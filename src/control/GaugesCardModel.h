#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "kit/Palette.h"
#include "wire/ComputerRecords.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The computer tab's status header: the CPU, memory and disk gauges with the uptime.
class GaugesCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The computer tab's model makes its gauges.")
    // Each gauge by its title: title, progress, percent, detail, and its light and dark colours;
    // none without a record.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)

public:
    struct Gauge
    {
        QString title;
        double progress = 0;
        QString percent;
        QString detail;
        ColorPair color;
    };

    explicit GaugesCardModel(Feed<MacDTO> &feed, QObject *parent = nullptr);

    static QList<Gauge> gaugesOf(const MacDTO &mac);
    KeyedListModel *rows() { return &m_rows; }

private:
    KeyedRows<Gauge, QString> m_rows;
};
