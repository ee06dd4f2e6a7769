#include "TossPapers.h"

#include "toss/TossSender.h"

#include <cmath>

namespace {

int rounded(double points)
{
    return int(std::lround(points)); // halves away from zero
}

} // namespace

QSize TossPapers::paperSize(QSize thumb)
{
    if (thumb.width() <= 0 || thumb.height() <= 0)
        return {230, 210};
    const double aspect = double(thumb.width()) / double(thumb.height());
    const double high = 250 / aspect;
    if (high <= 290)
        return {250, rounded(std::max(high, 60.0))};
    const double wide = 290 * aspect;
    return {wide <= 90 ? 90 : rounded(wide), 290};
}

TossPapers::TossPapers(TossSender &sender, QObject *parent) : QAbstractListModel(parent), m_sender(sender)
{
    m_rows = m_sender.picks().mid(0, shown);
    connect(&m_sender, &TossSender::picksChanged, this, &TossPapers::follow);
}

int TossPapers::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TossPapers::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TossPick &pick = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return pick.id.toString(QUuid::WithoutBraces);
    case LabelRole:
        return pick.link.value_or(pick.name);
    case IsLinkRole:
        return pick.kind == TossPick::Kind::Link;
    case IsVideoRole:
        return pick.kind == TossPick::Kind::Video;
    case ProgressRole:
        return pick.progress;
    case PaperWidthRole:
        return paperSize(pick.thumb.size()).width();
    case PaperHeightRole:
        return paperSize(pick.thumb.size()).height();
    case ThumbRole:
        return pick.thumb;
    case HasThumbRole:
        return !pick.thumb.isNull();
    default:
        return {};
    }
}

QHash<int, QByteArray> TossPapers::roleNames() const
{
    return {{KeyRole, "key"},
            {LabelRole, "label"},
            {IsLinkRole, "isLink"},
            {IsVideoRole, "isVideo"},
            {ProgressRole, "progress"},
            {PaperWidthRole, "paperWidth"},
            {PaperHeightRole, "paperHeight"},
            {ThumbRole, "thumb"},
            {HasThumbRole, "hasThumb"}};
}

void TossPapers::follow()
{
    const QList<TossPick> wanted = m_sender.picks().mid(0, shown);
    const auto placeIn = [](const QList<TossPick> &list, const QUuid &id) {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list.at(i).id == id)
                return i;
        return qsizetype(-1);
    };
    for (qsizetype row = m_rows.size() - 1; row >= 0; --row) {
        if (placeIn(wanted, m_rows.at(row).id) >= 0)
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_rows.removeAt(row);
        endRemoveRows();
    }
    // Picks keep their order, so what is left is in the wanted order: the rest goes in between.
    for (qsizetype row = 0; row < wanted.size(); ++row) {
        if (row < m_rows.size() && m_rows.at(row).id == wanted.at(row).id)
            continue;
        beginInsertRows({}, int(row), int(row));
        m_rows.insert(row, wanted.at(row));
        endInsertRows();
    }
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        const TossPick &now = wanted.at(row);
        if (m_rows.at(row).progress == now.progress && m_rows.at(row).thumb.cacheKey() == now.thumb.cacheKey())
            continue;
        m_rows[row] = now;
        emit dataChanged(index(int(row)), index(int(row)),
                         {ProgressRole, PaperWidthRole, PaperHeightRole, ThumbRole, HasThumbRole});
    }
}
