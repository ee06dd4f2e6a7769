/*
 * Maps the role numbers that views use to positions in one table of names, and leaves the row
 * count and the values to the subclass through size() and roleValue().
 */
#include "client/KeyedList.h"

KeyedListModel::KeyedListModel(QList<QByteArray> roleNames, QObject *parent)
    : QAbstractListModel(parent), m_roleNames(std::move(roleNames))
{
}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : size();
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    // The third name has number firstRole + 2, so `at` is 2; built-in roles such as
    // Qt::DisplayRole give a negative `at` and an empty value.
    const int at = role - firstRole;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || at < 0
        || at >= m_roleNames.size())
        return {};
    return roleValue(index.row(), at);
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int at = 0; at < m_roleNames.size(); ++at)
        names.insert(firstRole + at, m_roleNames.at(at));
    return names;
}

QVariantMap KeyedListModel::get(int row) const
{
    QVariantMap roles;
    // QML may pass any number, so the row is checked before roleValue() gets it.
    if (row < 0 || row >= size())
        return roles;
    for (int at = 0; at < m_roleNames.size(); ++at)
        roles.insert(QString::fromLatin1(m_roleNames.at(at)), roleValue(row, at));
    return roles;
}
