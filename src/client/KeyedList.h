#pragma once

#include "client/Feed.h"
#include "client/RecordVariant.h"
#include "wire/Record.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <functional>
#include <vector>

// A list of records as QML views show them. Each of the record's fields is a role named after
// its wire name, with the value RecordVariant gives it; rows are told apart by the record's
// identity (wire::identity). A new list is applied as removals, moves, insertions and changes of
// single rows, never as a reset, so the views' delegates, their scroll position and a gesture half
// done on a row all outlast a refresh. An identical list signals nothing; a row whose fields
// changed signals one change with the roles of exactly those fields.
//
// Two rows with the same identity (the computer's mistake) both stay: the second is told apart
// as the second row of that identity, the third as the third, and so on.
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(KeyedList)
    QML_UNCREATABLE("A screen's model owns its lists.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Every field of the row by its wire name; empty for a row that does not exist.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

protected:
    explicit KeyedListModel(QList<QByteArray> fieldNames, QObject *parent);

    virtual int size() const = 0;
    virtual QVariant fieldValue(int row, int field) const = 0;

    static constexpr int firstFieldRole = Qt::UserRole + 1;

private:
    QList<QByteArray> m_fieldNames;
};

// The model of one record type R, which must declare its identity.
template<class R>
    requires wire::HasIdentity<R>
class KeyedList : public KeyedListModel
{
public:
    explicit KeyedList(QObject *parent = nullptr);
    // A list that follows `feed` from the start (see follow()).
    template<class T, class Select>
    KeyedList(Feed<T> &feed, Select select, QObject *parent = nullptr);

    const QList<R> &rows() const { return m_rows; }

    // Makes `next` the list, row by row.
    void setRows(QList<R> next);

    // Every value `feed` publishes becomes the list through `select`, a pointer to the record's
    // list member or a function of the record; no value is an empty list. Replaces what the list
    // followed before.
    template<class T, class Select>
    void follow(Feed<T> &feed, Select select);

protected:
    int size() const override { return int(m_rows.size()); }
    QVariant fieldValue(int row, int field) const override;

private:
    using Identity = std::decay_t<decltype(std::declval<const R &>().identity())>;

    // An identity and which row of that identity this is (0 for the first).
    struct Key
    {
        Identity identity;
        int occurrence = 0;

        friend bool operator==(const Key &a, const Key &b)
        {
            return a.occurrence == b.occurrence && wire::Coder<Identity>::equal(a.identity, b.identity);
        }
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return wire::Coder<Identity>::hash(key.identity, wire::hashCombine(seed, size_t(key.occurrence)));
        }
    };

    static QList<QByteArray> fieldNames();
    static QList<Key> keysOf(const QList<R> &rows);
    static QList<int> changedRoles(const R &before, const R &after);
    // Positions in `ranks` of one longest strictly increasing run of its values.
    static QSet<int> longestIncreasing(const std::vector<int> &ranks);

    void removeMissing(const QSet<Key> &kept);
    void reorder(const QList<Key> &nextKeys);
    void insertNew(const QList<R> &next, const QList<Key> &nextKeys);
    void updateChanged(const QList<R> &next);

    QList<R> m_rows;
    QList<Key> m_keys;
    QMetaObject::Connection m_following;
};

template<class R>
    requires wire::HasIdentity<R>
KeyedList<R>::KeyedList(QObject *parent) : KeyedListModel(fieldNames(), parent)
{
}

template<class R>
    requires wire::HasIdentity<R>
template<class T, class Select>
KeyedList<R>::KeyedList(Feed<T> &feed, Select select, QObject *parent) : KeyedList(parent)
{
    follow(feed, std::move(select));
}

template<class R>
    requires wire::HasIdentity<R>
template<class T, class Select>
void KeyedList<R>::follow(Feed<T> &feed, Select select)
{
    disconnect(m_following);
    const auto update = [this, &feed, select = std::function<QList<R>(const T &)>(std::move(select))] {
        setRows(feed.value() ? select(*feed.value()) : QList<R>());
    };
    m_following = connect(&feed, &FeedBase::valueChanged, this, update);
    update();
}

template<class R>
    requires wire::HasIdentity<R>
QList<QByteArray> KeyedList<R>::fieldNames()
{
    QList<QByteArray> names;
    std::apply([&](const auto &...f) { (names.append(QByteArray(f.name)), ...); }, R::fields());
    return names;
}

template<class R>
    requires wire::HasIdentity<R>
QVariant KeyedList<R>::fieldValue(int row, int field) const
{
    const R &record = m_rows.at(row);
    QVariant value;
    int index = 0;
    const auto take = [&](const auto &f) {
        if (index++ == field)
            value = wire::toVariant(record.*f.member);
    };
    std::apply([&](const auto &...f) { (take(f), ...); }, R::fields());
    return value;
}

template<class R>
    requires wire::HasIdentity<R>
QList<int> KeyedList<R>::changedRoles(const R &before, const R &after)
{
    QList<int> roles;
    int role = firstFieldRole;
    const auto compare = [&](const auto &f) {
        using M = std::decay_t<decltype(before.*f.member)>;
        if (!wire::Coder<M>::equal(before.*f.member, after.*f.member))
            roles.append(role);
        ++role;
    };
    std::apply([&](const auto &...f) { (compare(f), ...); }, R::fields());
    return roles;
}

template<class R>
    requires wire::HasIdentity<R>
auto KeyedList<R>::keysOf(const QList<R> &rows) -> QList<Key>
{
    QList<Key> keys;
    keys.reserve(rows.size());
    QHash<Key, int> seen; // identity (as occurrence 0) -> rows of it so far
    for (const R &row : rows) {
        int &count = seen[Key{row.identity(), 0}];
        keys.append(Key{row.identity(), count++});
    }
    return keys;
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::setRows(QList<R> next)
{
    const QList<Key> nextKeys = keysOf(next);
    const int before = size();
    removeMissing(QSet<Key>(nextKeys.begin(), nextKeys.end()));
    reorder(nextKeys);
    insertNew(next, nextKeys);
    updateChanged(next);
    if (size() != before)
        emit countChanged();
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::removeMissing(const QSet<Key> &kept)
{
    // From the end, one signal per run of neighbouring rows.
    for (int last = size() - 1; last >= 0; --last) {
        if (kept.contains(m_keys.at(last)))
            continue;
        int first = last;
        while (first > 0 && !kept.contains(m_keys.at(first - 1)))
            --first;
        beginRemoveRows({}, first, last);
        m_rows.remove(first, last - first + 1);
        m_keys.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

template<class R>
    requires wire::HasIdentity<R>
QSet<int> KeyedList<R>::longestIncreasing(const std::vector<int> &ranks)
{
    // Patience sorting: tails[k] is the position ending the best run of length k + 1.
    std::vector<int> tails;
    std::vector<int> previous(ranks.size(), -1);
    for (int i = 0; i < int(ranks.size()); ++i) {
        const auto place = std::lower_bound(tails.begin(), tails.end(), ranks[i],
                                            [&](int position, int rank) { return ranks[position] < rank; });
        if (place != tails.begin())
            previous[i] = *(place - 1);
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    QSet<int> run;
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[i])
        run.insert(i);
    return run;
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::reorder(const QList<Key> &nextKeys)
{
    // Every row left is in the next list. The longest run already in the next order stays where
    // it is; each other row moves to just after the row that comes before it in the next order.
    QHash<Key, int> rank;
    for (int i = 0; i < nextKeys.size(); ++i)
        rank.insert(nextKeys.at(i), i);
    std::vector<int> ranks;
    for (const Key &key : m_keys)
        ranks.push_back(rank.value(key));
    const QSet<int> staying = longestIncreasing(ranks);
    if (staying.size() == m_keys.size())
        return; // already in the next order: the usual poll
    QSet<Key> still;
    for (int position : staying)
        still.insert(m_keys.at(position));
    const QSet<Key> present(m_keys.begin(), m_keys.end());

    // Positions are looked up only for the rows that move, so a poll costs what its moves cost.
    const Key *placed = nullptr; // the last row of the next order handled so far
    for (const Key &key : nextKeys) {
        if (!present.contains(key))
            continue; // new: inserted later
        if (!still.contains(key)) {
            const int from = int(m_keys.indexOf(key));
            const int to = placed ? int(m_keys.indexOf(*placed)) + 1 : 0;
            if (to != from && to != from + 1) {
                beginMoveRows({}, from, from, {}, to);
                const int landing = to > from ? to - 1 : to;
                m_rows.move(from, landing);
                m_keys.move(from, landing);
                endMoveRows();
            }
        }
        placed = &key;
    }
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::insertNew(const QList<R> &next, const QList<Key> &nextKeys)
{
    const QSet<Key> present(m_keys.begin(), m_keys.end());
    for (int first = 0; first < nextKeys.size(); ++first) {
        if (present.contains(nextKeys.at(first)))
            continue;
        int last = first;
        while (last + 1 < nextKeys.size() && !present.contains(nextKeys.at(last + 1)))
            ++last;
        beginInsertRows({}, first, last);
        for (int i = first; i <= last; ++i) {
            m_rows.insert(i, next.at(i));
            m_keys.insert(i, nextKeys.at(i));
        }
        endInsertRows();
        first = last;
    }
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::updateChanged(const QList<R> &next)
{
    for (int i = 0; i < next.size(); ++i) {
        if (m_rows.at(i) == next.at(i))
            continue;
        const QList<int> roles = changedRoles(m_rows.at(i), next.at(i));
        m_rows[i] = next.at(i);
        emit dataChanged(index(i), index(i), roles);
    }
}
