#pragma once

#include "kit/LookColors.h"

#include <QAbstractListModel>
#include <QColor>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The cells of a row of swatch circles: which one carries the check mark and in which colour.
// Picking plays a light impact, then announces the picked id for the caller to store.
class SwatchModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The swatches to show, in order (LookColors.backgrounds or LookColors.accents).
    Q_PROPERTY(QVariantList list READ listValue WRITE setListValue NOTIFY listChanged)
    Q_PROPERTY(QString selected READ selected WRITE setSelected NOTIFY selectedChanged)

public:
    enum Role {
        SwatchIdRole = Qt::UserRole + 1,
        NameRole,
        ColorRole,
        IsSystemRole,
        IsQuillRole,
        CheckedRole,
        CheckColorRole,
    };

    explicit SwatchModel(QObject *parent = nullptr);

    // White on "system" and on dark swatches, black on light ones.
    static QColor checkColor(const Swatch &swatch);

    const QList<Swatch> &swatches() const { return m_list; }
    void setSwatches(const QList<Swatch> &list);
    QString selected() const { return m_selected; }
    void setSelected(const QString &id);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void pick(int row);

signals:
    void listChanged();
    void selectedChanged();
    void picked(const QString &id);

private:
    QVariantList listValue() const { return LookColors::toVariantList(m_list); }
    void setListValue(const QVariantList &list);

    QList<Swatch> m_list;
    QString m_selected;
};
