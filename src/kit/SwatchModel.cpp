/*
 * Serves a list of swatches to views as rows, one of which can be marked by id. A pick only
 * reports the row's id through `picked`; the mark moves when `setSelected` is called. The selected
 * id is kept apart from the list, so it survives a new list and marks no row while none has it.
 */
#include "kit/SwatchModel.h"

#include "platform/Haptics.h"

SwatchModel::SwatchModel(QObject *parent) : QAbstractListModel(parent) {}

QColor SwatchModel::checkColor(const Swatch &swatch)
{
    // Comes before the test of `dark`, so this swatch gets white whatever its `dark` says.
    if (swatch.id == QLatin1String("system"))
        return Qt::white;
    if (!swatch.dark)
        return Qt::black;
    // White, unless it would not read on the swatch (orange, teal): then the ink of text on them.
    return textOn(swatch.color());
}

void SwatchModel::setSwatches(const QList<Swatch> &list)
{
    if (list == m_list)
        return;
    beginResetModel();
    m_list = list;
    endResetModel();
    emit listChanged();
}

void SwatchModel::setListValue(const QVariantList &list)
{
    QList<Swatch> swatches;
    for (const QVariant &item : list) {
        // Items that are no Swatch are dropped, so later ones move up a row.
        if (item.canConvert<Swatch>())
            swatches.append(item.value<Swatch>());
    }
    setSwatches(swatches);
}

void SwatchModel::setSelected(const QString &id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    emit selectedChanged();
    // The old and the new row both change, so the whole range is reported, for three swatches rows
    // 0 to 2. An empty list has no first or last row to name.
    if (!m_list.isEmpty())
        emit dataChanged(index(0), index(int(m_list.size()) - 1), {CheckedRole});
}

int SwatchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list.size());
}

QVariant SwatchModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Swatch &swatch = m_list.at(index.row());
    switch (role) {
    case SwatchIdRole:
        return swatch.id;
    case NameRole:
        return swatch.name;
    case ColorRole:
        return swatch.color();
    case IsSystemRole:
        return swatch.id == QLatin1String("system");
    case IsQuillRole:
        return swatch.id == QLatin1String("quill");
    case CheckedRole:
        return swatch.id == m_selected;
    case CheckColorRole:
        return checkColor(swatch);
    default:
        return {};
    }
}

QHash<int, QByteArray> SwatchModel::roleNames() const
{
    return {
        {SwatchIdRole, "swatchId"}, {NameRole, "name"},      {ColorRole, "swatchColor"},     {IsSystemRole, "isSystem"},
        {IsQuillRole, "isQuill"},   {CheckedRole, "marked"}, {CheckColorRole, "checkColor"},
    };
}

void SwatchModel::pick(int row)
{
    // A row outside the list, such as -1, gives neither haptic nor signal.
    if (row < 0 || row >= m_list.size())
        return;
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    emit picked(m_list.at(row).id);
}
