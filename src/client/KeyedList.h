#pragma once

#include "client/Feed.h"
#include "client/RecordVariant.h"
#include "wire/Record.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A list of rows as QML views show them, each row a set of named roles; rows are told apart by a
// key. A new list is applied as removals, moves, insertions and changes of single rows, so the
// views' delegates, their scroll position and a gesture half done on a row all outlast a refresh;
// only a reply that reorders or replaces much of the list at once comes as one layout change or
// one reset (rowSignalLimit), so no reply costs more than sorting the list. An identical list
// signals nothing; a row whose roles changed signals one change with exactly those roles.
//
// Two rows with the same key (the computer's mistake, for records) both stay: the second is told
// apart as the second row of that key, the third as the third, and so on.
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

    // Every role of the row by its name; empty for a row that does not exist.
    Q_INVOKABLE QVariantMap get(int row) const;

    // A reply that needs more single-row signals than this is applied at once: its moves as one
    // layout change, its insertions and removals as one reset, its changed rows as one change
    // from the first to the last of them with every role that changed. Each row signal shifts the
    // rows behind it; 8 moves already cost a fifth more than one layout change at 1,000 rows, and
    // 32 moves more than twice as much (bench_lists, "limit").
    static constexpr int rowSignalLimit = 8;

    // Away (its page off screen for long), a list that follows a feed lets its rows go, and the
    // views' delegates with them, and takes none of the feed's new records; back, it takes the
    // feed's record of now at once. A list given its rows by hand keeps them.
    virtual void setAway(bool away) = 0;

signals:
    void countChanged();

protected:
    explicit KeyedListModel(QList<QByteArray> roleNames, QObject *parent);

    virtual int size() const = 0;
    // The value of the role at `role` in the role table.
    virtual QVariant roleValue(int row, int role) const = 0;

    static constexpr int firstRole = Qt::UserRole + 1;

private:
    QList<QByteArray> m_roleNames;
};

// One role of rows of type Row: its name, its value for QML, and whether two rows hold the same
// value (a changed row signals the roles that are not the same).
template<class Row>
struct KeyedRole
{
    QByteArray name;
    std::function<QVariant(const Row &)> value;
    std::function<bool(const Row &, const Row &)> same;

    // The role whose value is `get(row)`, the same wherever `get` gives equal values.
    template<class Get>
    static KeyedRole of(QByteArray name, Get get)
    {
        return {std::move(name), [get](const Row &row) { return QVariant::fromValue(get(row)); },
                [get](const Row &a, const Row &b) { return get(a) == get(b); }};
    }
};

// The list of rows of any type: `keyOf` gives a row's key (compared with == and hashed with
// qHash), `roles` its roles in the order of their numbers.
template<class Row, class Key>
class KeyedRows : public KeyedListModel
{
public:
    using KeyOf = std::function<Key(const Row &)>;

    KeyedRows(KeyOf keyOf, QList<KeyedRole<Row>> roles, QObject *parent = nullptr);

    const QList<Row> &rows() const { return m_rows; }

    // Makes `next` the list, row by row (at once when it changes much: rowSignalLimit), now.
    void setRows(QList<Row> next);

    // A list of this many rows or more, before or after, is worked out away from the main thread
    // by setRowsMade: indexing 100,000 keys and comparing the rows would hold the screen for
    // tens of milliseconds, where the signals that follow cost a few.
    static constexpr qsizetype madeElsewhereFrom = 4096;

    // Makes the rows `make` works out the list, as setRows does. When `expected` (the rows
    // `make` will give) or the list's length reaches madeElsewhereFrom, `make`, the keys' index
    // and the comparison with the list run on the thread pool and only the signals are sent from
    // here, a few event-loop turns later, unless a newer list has come meanwhile (through either
    // call), which supersedes it. So `make`, the key function and the roles' comparisons must be
    // functions of the rows alone. The list stays as it was until then.
    void setRowsMade(std::function<QList<Row>()> make, qsizetype expected);
    void setRowsMade(QList<Row> next)
    {
        setRowsMade([next] { return next; }, next.size());
    }

    // Every value `feed` publishes becomes the list through `select`, a pointer to the record's
    // list member or a function of the record, by setRowsMade; no value is an empty list.
    // `weigh` tells how many rows a record gives (a member's own length when not given; else the
    // list's length now). Replaces what the list followed before.
    template<class T, class Select>
    void follow(Feed<T> &feed, Select select, std::type_identity_t<std::function<qsizetype(const T &)>> weigh = {});

    void setAway(bool away) override;

    // Rows this calls equal hold the same value in every role: one comparison instead of one
    // per role for each row a reply leaves as it was (and no role's value made for it, where
    // values are made from the row when asked). Set before the first list.
    void setSameRows(std::function<bool(const Row &, const Row &)> same) { m_rules->sameRows = std::move(same); }

protected:
    int size() const override { return int(m_rows.size()); }
    QVariant roleValue(int row, int role) const override { return m_rules->roles.at(role).value(m_rows.at(row)); }

private:
    // Which row of its key a row is (0 for the first), with the hash of both made once. The key
    // itself is the row's (keyOf): 16 bytes a row beside the rows, not a copy of every key.
    struct RowKey
    {
        size_t hash = 0;
        int occurrence = 0;
    };

    // Where each row of a list is, by its key: open addressing over the keys' hashes, each slot a
    // row's place beside a part of its hash, so a look-up reads a slot or two and compares one
    // key. Flat, and at most half full: 100,000 rows are looked up in 2 MB, not in a node per
    // key, and dropping it frees one block.
    class KeyIndex
    {
    public:
        explicit KeyIndex(qsizetype count);
        // The list this indexes: its rows, their keys by keyOf and each one's RowKey.
        struct Listed
        {
            const KeyOf &keyOf;
            const QList<Row> &rows;
            const QList<RowKey> &keys;
        };
        // The place of the row of key `key` and RowKey `rowKey` in `list`; -1 when it is not there.
        int placeOf(const Listed &list, const Key &key, const RowKey &rowKey) const;
        // Enters `rowKey` at `place` unless an equal one is in `list` already: `place`, or the
        // place of the equal one.
        int enter(const Listed &list, const Key &key, const RowKey &rowKey, int place);

    private:
        struct Slot
        {
            quint32 tag = 0;
            qint32 place = -1; // -1: empty
        };
        // The slot that holds `rowKey`, else the empty slot where it would go.
        size_t slotOf(const Listed &list, const Key &key, const RowKey &rowKey) const;

        std::vector<Slot> m_slots;
        int m_shift = 0;
    };
    using Index = std::shared_ptr<const KeyIndex>;

    // A row of the reply (by its position there) and the roles in which it differs from now.
    using Changes = std::vector<std::pair<int, quint64>>;

    // How rows are told apart and compared: the same for the list's life, shared with the
    // comparisons under way on the pool.
    struct Rules
    {
        KeyOf keyOf;
        QList<KeyedRole<Row>> roles;
        std::function<bool(const Row &, const Row &)> sameRows;

        // True when `next` holds the keys of `rows`, in their order: the usual poll.
        bool sameKeysInOrder(const QList<Row> &rows, const QList<Row> &next) const;
        // The keys of `rows`, and where each is.
        std::pair<QList<RowKey>, Index> keysOf(const QList<Row> &rows) const;
        // The roles that differ, as bits by their place in the role table.
        quint64 changedRoles(const Row &before, const Row &after) const;
    };

    // The list as it stands, as a plan is worked out against it. A list that came whole into an
    // empty one has no keys yet: the next list works them out, on the pool when it is long.
    struct Now
    {
        QList<Row> rows;
        QList<RowKey> keys;
        Index index;

        bool indexed() const { return keys.size() == rows.size() && index; }
    };

    // What turns the list into `next`: worked out from the list as it stands, then applied.
    struct Plan
    {
        QList<Row> next;
        bool fill = false;     // the list was empty: `next` comes in whole, its keys left for later
        bool sameKeys = false; // the keys of now, in their order: only changes
        std::optional<QList<RowKey>> nowKeys; // the keys of now, when they were worked out here
        Index nowIndex;
        QList<RowKey> nextKeys;
        Index index;
        std::vector<int> from;  // where each row of `next` is now, -1 for a new one
        std::vector<bool> kept; // which rows of now stay
        bool replace = false;   // too many runs of insertions and removals: one reset
        Changes changes;
    };

    static QList<QByteArray> namesOf(const QList<KeyedRole<Row>> &roles);
    static Plan planFor(const Rules &rules, const Now &now, QList<Row> next);
    void apply(Plan plan);
    // Works out the plan on the pool and applies it from the event loop, never at once, while
    // the list is the one at `generation`.
    void makeElsewhere(quint64 generation, std::function<QList<Row>()> make);
    // Lets go of `old` on the thread pool: a list of many rows takes a while to free.
    template<class Old>
    static void dropElsewhere(Old old);
    QList<int> rolesOf(quint64 bits) const;
    // Runs of neighbouring positions below `count` for which `missing` holds.
    template<class Missing>
    static int runsOf(qsizetype count, Missing missing);
    // Which positions of `ranks` form one longest strictly increasing run of its values.
    static std::vector<bool> longestIncreasing(const std::vector<int> &ranks);

    void fill(QList<Row> next);
    void replaceAll(QList<Row> next, QList<RowKey> nextKeys);
    void removeMissing(const std::vector<bool> &kept);
    void reorder(const QList<Row> &next, const std::vector<int> &from, const std::vector<bool> &kept);
    void moveOneByOne(const std::vector<int> &order, const std::vector<bool> &staying);
    void rearrange(const std::vector<int> &order, QList<Row> arranged);
    void insertNew(const QList<Row> &next, const QList<RowKey> &nextKeys, const std::vector<int> &from);
    // Takes `next` as the rows, then signals each change.
    void takeChanged(QList<Row> next, const Changes &changes);

    std::shared_ptr<Rules> m_rules;
    QList<Row> m_rows;
    QList<RowKey> m_keys;
    // Where each row is, by its key: kept from one list to the next (and shared with the plans
    // under way), so a reply costs one look-up per row whatever the list's length.
    Index m_index;
    // Raised by every new list: a list worked out on the pool is applied only while it holds.
    quint64 m_generation = 0;
    QMetaObject::Connection m_following;
    // Takes what the list follows now; empty while it follows nothing.
    std::function<void()> m_takeFollowed;
    bool m_away = false;
};

namespace keyed {

// A record's identity as a key: identities that are texts compare and hash through their
// normalised form.
template<class Identity>
struct RecordKey
{
    Identity identity{};

    friend bool operator==(const RecordKey &a, const RecordKey &b)
    {
        return wire::Coder<Identity>::equal(a.identity, b.identity);
    }
    friend size_t qHash(const RecordKey &key, size_t seed = 0)
    {
        return wire::Coder<Identity>::hash(key.identity, seed);
    }
};

template<class R>
using RecordKeyOf = RecordKey<std::decay_t<decltype(std::declval<const R &>().identity())>>;

} // namespace keyed

// The list of one record type R, which must declare its identity: rows are told apart by it, and
// each of the record's fields is a role named after its wire name, with the value RecordVariant
// gives it.
template<class R>
    requires wire::HasIdentity<R>
class KeyedList : public KeyedRows<R, keyed::RecordKeyOf<R>>
{
public:
    explicit KeyedList(QObject *parent = nullptr);
    // A list that follows `feed` from the start (see follow()).
    template<class T, class Select>
    KeyedList(Feed<T> &feed, Select select, QObject *parent = nullptr);

private:
    static QList<KeyedRole<R>> fieldRoles();
};

template<class R>
    requires wire::HasIdentity<R>
KeyedList<R>::KeyedList(QObject *parent)
    : KeyedRows<R, keyed::RecordKeyOf<R>>([](const R &row) { return keyed::RecordKeyOf<R>{row.identity()}; },
                                          fieldRoles(), parent)
{
    this->setSameRows([](const R &a, const R &b) { return a == b; }); // its roles are its fields
}

template<class R>
    requires wire::HasIdentity<R>
template<class T, class Select>
KeyedList<R>::KeyedList(Feed<T> &feed, Select select, QObject *parent) : KeyedList(parent)
{
    this->follow(feed, std::move(select));
}

template<class R>
    requires wire::HasIdentity<R>
QList<KeyedRole<R>> KeyedList<R>::fieldRoles()
{
    QList<KeyedRole<R>> roles;
    const auto add = [&roles](const auto &f) {
        using M = std::decay_t<decltype(std::declval<const R &>().*f.member)>;
        roles.append(
            {QByteArray(f.name), [member = f.member](const R &row) { return wire::toVariant(row.*member); },
             [member = f.member](const R &a, const R &b) { return wire::Coder<M>::equal(a.*member, b.*member); }});
    };
    std::apply([&](const auto &...f) { (add(f), ...); }, R::fields());
    return roles;
}

template<class Row, class Key>
KeyedRows<Row, Key>::KeyedRows(KeyOf keyOf, QList<KeyedRole<Row>> roles, QObject *parent)
    : KeyedListModel(namesOf(roles), parent)
    , m_rules(std::make_shared<Rules>(Rules{std::move(keyOf), std::move(roles), {}}))
{
    Q_ASSERT(m_rules->roles.size() <= 64); // a row's changed roles are bits of one word
}

template<class Row, class Key>
template<class T, class Select>
void KeyedRows<Row, Key>::follow(Feed<T> &feed, Select select,
                                 std::type_identity_t<std::function<qsizetype(const T &)>> weigh)
{
    if constexpr (std::is_member_object_pointer_v<Select>) {
        if (!weigh)
            weigh = [select](const T &record) { return qsizetype((record.*select).size()); };
    }
    disconnect(m_following);
    const auto update = [this, &feed, weigh, select = std::function<QList<Row>(const T &)>(std::move(select))] {
        if (m_away)
            return;
        if (!feed.value()) {
            setRows({});
            return;
        }
        const T record = *feed.value(); // its lists shared, not copied
        setRowsMade([record, select] { return select(record); }, weigh ? weigh(record) : size());
    };
    m_following = connect(&feed, &FeedBase::valueChanged, this, update);
    m_takeFollowed = update;
    update();
}

template<class Row, class Key>
void KeyedRows<Row, Key>::setAway(bool away)
{
    if (away == m_away || !m_takeFollowed)
        return;
    m_away = away;
    if (away)
        setRows({}); // supersedes a list still being made
    else
        m_takeFollowed();
}

template<class Row, class Key>
QList<QByteArray> KeyedRows<Row, Key>::namesOf(const QList<KeyedRole<Row>> &roles)
{
    QList<QByteArray> names;
    names.reserve(roles.size());
    for (const KeyedRole<Row> &role : roles)
        names.append(role.name);
    return names;
}

template<class Row, class Key>
quint64 KeyedRows<Row, Key>::Rules::changedRoles(const Row &before, const Row &after) const
{
    if (sameRows && sameRows(before, after))
        return 0;
    quint64 changed = 0;
    for (int role = 0; role < roles.size(); ++role) {
        if (!roles.at(role).same(before, after))
            changed |= quint64(1) << role;
    }
    return changed;
}

template<class Row, class Key>
QList<int> KeyedRows<Row, Key>::rolesOf(quint64 bits) const
{
    QList<int> roles;
    for (int role = 0; role < m_rules->roles.size(); ++role) {
        if ((bits >> role) & 1)
            roles.append(firstRole + role);
    }
    return roles;
}

template<class Row, class Key>
bool KeyedRows<Row, Key>::Rules::sameKeysInOrder(const QList<Row> &rows, const QList<Row> &next) const
{
    if (next.size() != rows.size())
        return false;
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (!(keyOf(next.at(i)) == keyOf(rows.at(i))))
            return false;
    }
    return true;
}

template<class Row, class Key>
KeyedRows<Row, Key>::KeyIndex::KeyIndex(qsizetype count)
{
    const size_t length = std::bit_ceil(std::max<size_t>(16, 2 * size_t(count)));
    m_slots.resize(length);
    m_shift = 64 - std::countr_zero(length);
}

template<class Row, class Key>
size_t KeyedRows<Row, Key>::KeyIndex::slotOf(const Listed &list, const Key &key, const RowKey &rowKey) const
{
    const quint32 tag = quint32(rowKey.hash);
    const size_t mask = m_slots.size() - 1;
    const auto holds = [&](int place) {
        const RowKey &there = list.keys.at(place);
        return there.hash == rowKey.hash && there.occurrence == rowKey.occurrence
            && list.keyOf(list.rows.at(place)) == key;
    };
    // Fibonacci hashing: the top bits of the product, whatever bits of the hash vary.
    for (size_t at = size_t((quint64(rowKey.hash) * 0x9E3779B97F4A7C15ull) >> m_shift);; at = (at + 1) & mask) {
        const Slot &slot = m_slots[at];
        if (slot.place < 0 || (slot.tag == tag && holds(slot.place)))
            return at;
    }
}

template<class Row, class Key>
int KeyedRows<Row, Key>::KeyIndex::placeOf(const Listed &list, const Key &key, const RowKey &rowKey) const
{
    return m_slots[slotOf(list, key, rowKey)].place;
}

template<class Row, class Key>
int KeyedRows<Row, Key>::KeyIndex::enter(const Listed &list, const Key &key, const RowKey &rowKey, int place)
{
    Slot &slot = m_slots[slotOf(list, key, rowKey)];
    if (slot.place >= 0)
        return slot.place;
    slot = {quint32(rowKey.hash), qint32(place)};
    return place;
}

template<class Row, class Key>
auto KeyedRows<Row, Key>::Rules::keysOf(const QList<Row> &rows) const -> std::pair<QList<RowKey>, Index>
{
    QList<RowKey> keys;
    keys.reserve(rows.size());
    auto index = std::make_shared<KeyIndex>(rows.size());
    // For the first row of each key met again, how many rows of that key came so far: one
    // look-up finds the first row, so a key repeated n times costs n look-ups, not n squared.
    // Keys come once but for the computer's mistakes: made only when one comes again.
    std::vector<int> repeats;
    const typename KeyIndex::Listed listed{keyOf, rows, keys};
    for (int i = 0; i < rows.size(); ++i) {
        const Key key = keyOf(rows.at(i));
        const size_t hash = qHash(key, size_t(0));
        RowKey rowKey{wire::hashCombine(hash, size_t(0)), 0};
        const int first = index->enter(listed, key, rowKey, i);
        if (first != i) {
            if (repeats.empty())
                repeats.assign(size_t(rows.size()), 1);
            rowKey.occurrence = repeats[size_t(first)]++;
            rowKey.hash = wire::hashCombine(hash, size_t(rowKey.occurrence));
            // No row of this key had this occurrence yet: it goes in where the probe ends.
            index->enter(listed, key, rowKey, i);
        }
        keys.append(rowKey);
    }
    return {std::move(keys), std::move(index)};
}

template<class Row, class Key>
void KeyedRows<Row, Key>::setRows(QList<Row> next)
{
    ++m_generation;
    Plan plan = planFor(*m_rules, Now{m_rows, m_keys, m_index}, std::move(next));
    apply(std::move(plan)); // with nothing else holding the rows, so they change in place
}

template<class Row, class Key>
void KeyedRows<Row, Key>::setRowsMade(std::function<QList<Row>()> make, qsizetype expected)
{
    if (std::max(expected, qsizetype(size())) < madeElsewhereFrom) {
        setRows(make());
        return;
    }
    makeElsewhere(++m_generation, std::move(make));
}

template<class Row, class Key>
void KeyedRows<Row, Key>::makeElsewhere(quint64 generation, std::function<QList<Row>()> make)
{
    QThreadPool::globalInstance()->start([self = QPointer<KeyedRows>(this), generation, rules = m_rules,
                                          now = Now{m_rows, m_keys, m_index}, make = std::move(make)]() mutable {
        auto plan = std::make_shared<Plan>(planFor(*rules, now, make()));
        now = Now(); // let go here, so the list changes in place when the plan is applied
        make = nullptr;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, plan] {
                if (self && self->m_generation == generation)
                    self->apply(std::move(*plan));
                else
                    dropElsewhere(std::move(*plan));
            },
            Qt::QueuedConnection);
    });
}

template<class Row, class Key>
template<class Old>
void KeyedRows<Row, Key>::dropElsewhere(Old old)
{
    QThreadPool::globalInstance()->start(
        [dropped = std::make_shared<Old>(std::move(old))]() mutable { dropped.reset(); });
}

template<class Row, class Key>
auto KeyedRows<Row, Key>::planFor(const Rules &rules, const Now &now, QList<Row> next) -> Plan
{
    Plan plan;
    if (now.rows.isEmpty()) {
        plan.fill = true;
        plan.next = std::move(next);
        return plan;
    }
    if (!now.indexed())
        std::tie(plan.nowKeys, plan.nowIndex) = rules.keysOf(now.rows);
    const QList<RowKey> &nowKeys = plan.nowKeys ? *plan.nowKeys : now.keys;
    const KeyIndex &nowIndex = plan.nowIndex ? *plan.nowIndex : *now.index;
    if (rules.sameKeysInOrder(now.rows, next)) {
        plan.sameKeys = true;
        for (int i = 0; i < next.size(); ++i) {
            if (const quint64 roles = rules.changedRoles(now.rows.at(i), next.at(i)))
                plan.changes.emplace_back(i, roles);
        }
        plan.next = std::move(next);
        return plan;
    }
    std::tie(plan.nextKeys, plan.index) = rules.keysOf(next);
    // One look-up per row of the reply: where it is now (-1 for a new row), and so which rows of
    // now are kept.
    plan.from.assign(size_t(plan.nextKeys.size()), -1);
    plan.kept.assign(size_t(now.rows.size()), false);
    const typename KeyIndex::Listed nowListed{rules.keyOf, now.rows, nowKeys};
    for (qsizetype i = 0; i < plan.nextKeys.size(); ++i) {
        const int at = nowIndex.placeOf(nowListed, rules.keyOf(next.at(i)), plan.nextKeys.at(i));
        plan.from[size_t(i)] = at;
        if (at >= 0)
            plan.kept[size_t(at)] = true;
    }
    const auto &kept = plan.kept;
    const auto &from = plan.from;
    const int removals = runsOf(now.rows.size(), [&kept](qsizetype p) { return !kept[size_t(p)]; });
    const int insertions = runsOf(plan.nextKeys.size(), [&from](qsizetype i) { return from[size_t(i)] < 0; });
    plan.replace = removals + insertions > rowSignalLimit;
    if (!plan.replace) {
        // Each kept row against its next value, while the rows are where they were.
        for (int i = 0; i < next.size(); ++i) {
            if (from[size_t(i)] < 0)
                continue;
            if (const quint64 roles = rules.changedRoles(now.rows.at(from[size_t(i)]), next.at(i)))
                plan.changes.emplace_back(i, roles);
        }
    }
    plan.next = std::move(next);
    return plan;
}

template<class Row, class Key>
void KeyedRows<Row, Key>::apply(Plan plan)
{
    if (plan.fill) {
        fill(std::move(plan.next));
        return;
    }
    if (plan.nowKeys) {
        m_keys = std::move(*plan.nowKeys);
        m_index = std::move(plan.nowIndex);
    }
    if (plan.sameKeys) {
        takeChanged(std::move(plan.next), plan.changes);
        return;
    }
    const int before = size();
    if (plan.replace) {
        replaceAll(std::move(plan.next), std::move(plan.nextKeys));
    } else {
        removeMissing(plan.kept);
        reorder(plan.next, plan.from, plan.kept);
        insertNew(plan.next, plan.nextKeys, plan.from);
        takeChanged(std::move(plan.next), plan.changes);
    }
    m_index = std::move(plan.index);
    if (size() != before)
        emit countChanged();
}

template<class Row, class Key>
template<class Missing>
int KeyedRows<Row, Key>::runsOf(qsizetype count, Missing missing)
{
    int runs = 0;
    bool inRun = false;
    for (qsizetype at = 0; at < count; ++at) {
        const bool out = missing(at);
        runs += out && !inRun;
        inRun = out;
    }
    return runs;
}

template<class Row, class Key>
void KeyedRows<Row, Key>::fill(QList<Row> next)
{
    // Into an empty list: the rows as they are, one signal, no key worked out yet.
    if (next.isEmpty())
        return;
    beginInsertRows({}, 0, int(next.size()) - 1);
    m_rows = std::move(next);
    m_index.reset();
    endInsertRows();
    emit countChanged();
}

template<class Row, class Key>
void KeyedRows<Row, Key>::replaceAll(QList<Row> next, QList<RowKey> nextKeys)
{
    beginResetModel();
    std::swap(m_rows, next);
    std::swap(m_keys, nextKeys);
    endResetModel();
    if (next.size() >= madeElsewhereFrom)
        dropElsewhere(std::pair(std::move(next), std::move(nextKeys)));
}

template<class Row, class Key>
void KeyedRows<Row, Key>::removeMissing(const std::vector<bool> &kept)
{
    // From the end, one signal per run of neighbouring rows: the rows before a run keep their
    // places, so `kept` holds for them still.
    for (int last = size() - 1; last >= 0; --last) {
        if (kept[size_t(last)])
            continue;
        int first = last;
        while (first > 0 && !kept[size_t(first - 1)])
            --first;
        beginRemoveRows({}, first, last);
        m_rows.remove(first, last - first + 1);
        m_keys.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

template<class Row, class Key>
std::vector<bool> KeyedRows<Row, Key>::longestIncreasing(const std::vector<int> &ranks)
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

template<class Row, class Key>
void KeyedRows<Row, Key>::reorder(const QList<Row> &next, const std::vector<int> &from, const std::vector<bool> &kept)
{
    // Where each kept row is now that the others are gone.
    std::vector<int> now(kept.size(), -1);
    int place = 0;
    for (size_t p = 0; p < kept.size(); ++p) {
        if (kept[p])
            now[p] = place++;
    }
    std::vector<int> order; // the positions of now, in the next order
    order.reserve(size_t(place));
    for (const int was : from) {
        if (was >= 0)
            order.push_back(now[size_t(was)]);
    }
    if (std::is_sorted(order.begin(), order.end()))
        return; // already in the next order: the usual poll
    // A row that moves makes at most two places where the order falls: more of them than twice
    // the limit is more moves than the limit, without working out which.
    int falls = 0;
    for (size_t i = 1; i < order.size(); ++i)
        falls += order[i] < order[i - 1];
    std::vector<bool> staying;
    if (falls <= 2 * rowSignalLimit) {
        std::vector<int> ranks(order.size()); // ranks[p]: where the row now at p goes
        for (int i = 0; i < int(order.size()); ++i)
            ranks[size_t(order[size_t(i)])] = i;
        staying = longestIncreasing(ranks);
    }
    if (!staying.empty() && std::count(staying.begin(), staying.end(), false) <= rowSignalLimit) {
        moveOneByOne(order, staying);
        return;
    }
    // The kept rows in the next order already hold their next values; their changes are
    // signalled with the others'. With no row new, that is the reply itself.
    if (order.size() == from.size()) {
        rearrange(order, next);
        return;
    }
    QList<Row> arranged;
    arranged.reserve(qsizetype(order.size()));
    for (size_t i = 0; i < from.size(); ++i) {
        if (from[i] >= 0)
            arranged.append(next.at(qsizetype(i)));
    }
    rearrange(order, std::move(arranged));
}

template<class Row, class Key>
void KeyedRows<Row, Key>::moveOneByOne(const std::vector<int> &order, const std::vector<bool> &staying)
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

template<class Row, class Key>
void KeyedRows<Row, Key>::rearrange(const std::vector<int> &order, QList<Row> arranged)
{
    // One signal for the whole new order; persistent indexes follow their rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<RowKey> keys;
    keys.reserve(m_keys.size());
    std::vector<int> landing(order.size());
    for (int i = 0; i < int(order.size()); ++i) {
        keys.append(std::move(m_keys[order[i]]));
        landing[order[i]] = i;
    }
    m_rows = std::move(arranged);
    m_keys = std::move(keys);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &kept : before)
        after.append(index(landing[kept.row()]));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

template<class Row, class Key>
void KeyedRows<Row, Key>::insertNew(const QList<Row> &next, const QList<RowKey> &nextKeys, const std::vector<int> &from)
{
    // The rows before each new run are in place already, so a run goes in with one shift.
    const auto isNew = [&from](int at) { return from[size_t(at)] < 0; };
    for (int first = 0; first < nextKeys.size(); ++first) {
        if (!isNew(first))
            continue;
        int last = first;
        while (last + 1 < nextKeys.size() && isNew(last + 1))
            ++last;
        const int count = last - first + 1;
        beginInsertRows({}, first, last);
        if (std::none_of(from.begin() + last + 1, from.end(), [](int was) { return was < 0; })) {
            // The last run: the list is then the next one, its kept rows holding their next values
            // a moment before their changes are told (as takeChanged has them), and no row is
            // copied, so a long list appended to a short one costs what a short one does.
            m_rows = next;
            m_keys = nextKeys;
            endInsertRows();
            return;
        }
        m_rows.insert(first, count, Row());
        m_keys.insert(first, count, RowKey());
        std::copy(next.begin() + first, next.begin() + last + 1, m_rows.begin() + first);
        std::copy(nextKeys.begin() + first, nextKeys.begin() + last + 1, m_keys.begin() + first);
        endInsertRows();
        first = last;
    }
}

template<class Row, class Key>
void KeyedRows<Row, Key>::takeChanged(QList<Row> next, const Changes &changes)
{
    // The whole list first (what no role shows too), so a view reads only the new rows.
    std::swap(m_rows, next);
    if (next.size() >= madeElsewhereFrom)
        dropElsewhere(std::move(next));
    if (changes.size() <= size_t(rowSignalLimit)) {
        for (const auto &[row, roles] : changes)
            emit dataChanged(index(row), index(row), rolesOf(roles));
        return;
    }
    quint64 every = 0;
    for (const auto &[row, roles] : changes)
        every |= roles;
    emit dataChanged(index(changes.front().first), index(changes.back().first), rolesOf(every));
}
