#pragma once

#include "client/Feed.h"
#include "wire/ComputerRecords.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The computer tab's status header: the CPU, memory and disk gauges with the uptime.
class GaugesCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The computer tab's model makes its gauges.")
    // Each gauge: title, progress, percent, detail and its light and dark colours; none without a record.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit GaugesCardModel(Feed<MacDTO> &feed, QObject *parent = nullptr);

    static QVariantList rowsOf(const MacDTO &mac);
    const QVariantList &rows() const { return m_rows; }

signals:
    void changed();

private:
    void take(const std::optional<MacDTO> &record);

    QVariantList m_rows;
};
