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
#include <numeric>
#include <utility>
#include <vector>

// A list of records as QML views show them. Each of the record's fields is a role named after
// its wire name, with the value RecordVariant gives it; rows are told apart by the record's
// identity (wire::identity). A new list is applied as removals, moves, insertions and changes of
// single rows, so the views' delegates, their scroll position and a gesture half done on a row all
// outlast a refresh; only a reply that reorders or replaces much of the list at once comes as one
// layout change or one reset (rowSignalLimit), so no reply costs more than sorting the list. An
// identical list signals nothing; a row whose fields changed signals one change with the roles of
// exactly those fields.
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

    // A reply that needs more single-row signals than this is applied at once: its moves as one
    // layout change, its insertions and removals as one reset. Each row signal shifts the rows
    // behind it; 8 moves already cost a fifth more than one layout change at 1,000 rows, and
    // 32 moves more than twice as much (bench_lists, "limit").
    static constexpr int rowSignalLimit = 8;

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

    // Makes `next` the list, row by row (at once when it changes much: rowSignalLimit).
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

    // An identity and which row of that identity this is (0 for the first). Its hash is made
    // once: identities that are texts compare and hash through their normalised form.
    struct Key
    {
        Identity identity{};
        int occurrence = 0;
        size_t hash = 0;

        friend bool operator==(const Key &a, const Key &b)
        {
            return a.hash == b.hash && a.occurrence == b.occurrence
                && wire::Coder<Identity>::equal(a.identity, b.identity);
        }
        friend size_t qHash(const Key &key, size_t seed = 0) { return wire::hashCombine(seed, key.hash); }
    };

    static QList<QByteArray> fieldNames();
    static QList<Key> keysOf(const QList<R> &rows);
    static QList<int> changedRoles(const R &before, const R &after);
    // Runs of neighbouring keys that `other` does not hold.
    template<class Set>
    static int runsMissing(const QList<Key> &keys, const Set &other);
    // Which positions of `ranks` form one longest strictly increasing run of its values.
    static std::vector<bool> longestIncreasing(const std::vector<int> &ranks);

    void replaceAll(QList<R> next, const QList<Key> &nextKeys);
    void removeMissing(const QHash<Key, int> &place);
    void reorder(const QHash<Key, int> &place);
    void moveOneByOne(const std::vector<int> &order, const std::vector<bool> &staying);
    void rearrange(const std::vector<int> &order);
    void insertNew(const QList<R> &next, const QList<Key> &nextKeys, const QSet<Key> &present);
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
    seen.reserve(rows.size());
    for (const R &row : rows) {
        const size_t hash = wire::Coder<Identity>::hash(row.identity(), 0);
        int &count = seen[Key{row.identity(), 0, hash}];
        keys.append(Key{row.identity(), count, wire::hashCombine(hash, size_t(count))});
        ++count;
    }
    return keys;
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::setRows(QList<R> next)
{
    const QList<Key> nextKeys = keysOf(next);
    QHash<Key, int> place; // where each row of the reply goes
    place.reserve(nextKeys.size());
    for (int i = 0; i < nextKeys.size(); ++i)
        place.insert(nextKeys.at(i), i);
    const QSet<Key> present(m_keys.begin(), m_keys.end());
    const int before = size();
    if (runsMissing(m_keys, place) + runsMissing(nextKeys, present) > rowSignalLimit) {
        replaceAll(std::move(next), nextKeys);
    } else {
        removeMissing(place);
        reorder(place);
        insertNew(next, nextKeys, present);
        updateChanged(next);
    }
    if (size() != before)
        emit countChanged();
}

template<class R>
    requires wire::HasIdentity<R>
template<class Set>
int KeyedList<R>::runsMissing(const QList<Key> &keys, const Set &other)
{
    int runs = 0;
    bool inRun = false;
    for (const Key &key : keys) {
        const bool missing = !other.contains(key);
        runs += missing && !inRun;
        inRun = missing;
    }
    return runs;
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::replaceAll(QList<R> next, const QList<Key> &nextKeys)
{
    beginResetModel();
    m_rows = std::move(next);
    m_keys = nextKeys;
    endResetModel();
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::removeMissing(const QHash<Key, int> &place)
{
    // From the end, one signal per run of neighbouring rows.
    for (int last = size() - 1; last >= 0; --last) {
        if (place.contains(m_keys.at(last)))
            continue;
        int first = last;
        while (first > 0 && !place.contains(m_keys.at(first - 1)))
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
std::vector<bool> KeyedList<R>::longestIncreasing(const std::vector<int> &ranks)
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
    std::vector<bool> run(ranks.size(), false);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[i])
        run[i] = true;
    return run;
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::reorder(const QHash<Key, int> &place)
{
    // Every row left is in the next list; ranks[p] is where the row now at p goes.
    std::vector<int> ranks;
    ranks.reserve(m_keys.size());
    for (const Key &key : m_keys)
        ranks.push_back(place.value(key));
    if (std::is_sorted(ranks.begin(), ranks.end()))
        return; // already in the next order: the usual poll
    std::vector<int> order(ranks.size()); // the positions of now, in the next order
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return ranks[a] < ranks[b]; });
    const std::vector<bool> staying = longestIncreasing(ranks);
    if (std::count(staying.begin(), staying.end(), false) > rowSignalLimit)
        rearrange(order);
    else
        moveOneByOne(order, staying);
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::moveOneByOne(const std::vector<int> &order, const std::vector<bool> &staying)
{
    // The longest run already in the next order stays where it is; each other row moves to just
    // after the row that comes before it in the next order. Where a row is now follows from
    // where it was through the moves made so far, which are few.
    std::vector<std::pair<int, int>> moves; // from, landing
    const auto now = [&moves](int position) {
        for (const auto &[from, landing] : moves) {
            if (position == from)
                position = landing;
            else if (from < landing && position > from && position <= landing)
                --position;
            else if (landing < from && position >= landing && position < from)
                ++position;
        }
        return position;
    };
    int placed = -1; // where the last row of the next order handled so far was
    for (const int was : order) {
        if (!staying[was]) {
            const int from = now(was);
            const int to = placed < 0 ? 0 : now(placed) + 1;
            if (to != from && to != from + 1) {
                beginMoveRows({}, from, from, {}, to);
                const int landing = to > from ? to - 1 : to;
                m_rows.move(from, landing);
                m_keys.move(from, landing);
                endMoveRows();
                moves.emplace_back(from, landing);
            }
        }
        placed = was;
    }
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::rearrange(const std::vector<int> &order)
{
    // One signal for the whole new order; persistent indexes follow their rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<R> rows;
    QList<Key> keys;
    rows.reserve(m_rows.size());
    keys.reserve(m_keys.size());
    std::vector<int> landing(order.size());
    for (int i = 0; i < int(order.size()); ++i) {
        rows.append(std::move(m_rows[order[i]]));
        keys.append(std::move(m_keys[order[i]]));
        landing[order[i]] = i;
    }
    m_rows = std::move(rows);
    m_keys = std::move(keys);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &kept : before)
        after.append(index(landing[kept.row()]));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

template<class R>
    requires wire::HasIdentity<R>
void KeyedList<R>::insertNew(const QList<R> &next, const QList<Key> &nextKeys, const QSet<Key> &present)
{
    // The rows before each new run are in place already, so a run goes in with one shift.
    for (int first = 0; first < nextKeys.size(); ++first) {
        if (present.contains(nextKeys.at(first)))
            continue;
        int last = first;
        while (last + 1 < nextKeys.size() && !present.contains(nextKeys.at(last + 1)))
            ++last;
        const int count = last - first + 1;
        beginInsertRows({}, first, last);
        m_rows.insert(first, count, R());
        m_keys.insert(first, count, Key());
        std::copy(next.begin() + first, next.begin() + last + 1, m_rows.begin() + first);
        std::copy(nextKeys.begin() + first, nextKeys.begin() + last + 1, m_keys.begin() + first);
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
