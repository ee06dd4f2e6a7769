#include "client/KeyedList.h"

KeyedListModel::KeyedListModel(QList<QByteArray> fieldNames, QObject *parent)
    : QAbstractListModel(parent), m_fieldNames(std::move(fieldNames))
{
}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : size();
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    const int field = role - firstFieldRole;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || field < 0
        || field >= m_fieldNames.size())
        return {};
    return fieldValue(index.row(), field);
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int field = 0; field < m_fieldNames.size(); ++field)
        names.insert(firstFieldRole + field, m_fieldNames.at(field));
    return names;
}

QVariantMap KeyedListModel::get(int row) const
{
    QVariantMap fields;
    if (row < 0 || row >= size())
        return fields;
    for (int field = 0; field < m_fieldNames.size(); ++field)
        fields.insert(QString::fromLatin1(m_fieldNames.at(field)), fieldValue(row, field));
    return fields;
}
