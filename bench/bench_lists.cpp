// A reordered reply applied to a keyed list (KeyedList, as every screen binds its rows) of 1,000,
// 10,000 and 100,000 tasks, reversed and shuffled, beside the plain model reset of a list model
// that knows no identities. The two sides take turns (bench::runPaired); each call applies the
// other order, so every call is a whole reordering. "limit" weighs the most moves the list still
// signals row by row (KeyedListModel::rowSignalLimit) against one move more, which comes as one
// layout change.

#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include "client/KeyedList.h"
#include "wire/TodayRecords.h"

#include <QAbstractListModel>

#include <algorithm>
#include <random>

namespace {

QList<TaskDTO> tasks(int count)
{
    QList<TaskDTO> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        TaskDTO task;
        task.id = QStringLiteral("T-%1").arg(i);
        task.title = QStringLiteral("Task number %1 with a title of ordinary length").arg(i);
        task.done = i % 3 == 0;
        task.due = QStringLiteral("Today %1:00").arg(8 + i % 12);
        list << task;
    }
    return list;
}

// The first `moved` rows at the end, in reverse: `moved` rows out of the longest run either way.
QList<TaskDTO> movedToTheEnd(const QList<TaskDTO> &list, int moved)
{
    QList<TaskDTO> result = list.sliced(moved);
    for (int i = moved - 1; i >= 0; --i)
        result.append(list.at(i));
    return result;
}

// The baseline: a list model that replaces its rows with a reset.
class PlainList : public QAbstractListModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int) const override { return m_rows.at(index.row()).title; }

    void setRows(QList<TaskDTO> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

private:
    QList<TaskDTO> m_rows;
};

// A call that applies `a` and `b` in turn.
template<class Model>
bench::Call alternating(Model &model, QList<TaskDTO> a, QList<TaskDTO> b)
{
    model.setRows(a);
    return [&model, a, b, flip = false]() mutable {
        model.setRows(flip ? a : b);
        flip = !flip;
        return true;
    };
}

void reordered(benchmark::State &state, const QList<TaskDTO> &first, const QList<TaskDTO> &second)
{
    KeyedList<TaskDTO> keyed;
    PlainList plain;
    bench::runPaired(state, alternating(keyed, first, second), alternating(plain, first, second));
}

void reversed(benchmark::State &state)
{
    const QList<TaskDTO> first = tasks(int(state.range(0)));
    QList<TaskDTO> second = first;
    std::reverse(second.begin(), second.end());
    reordered(state, first, second);
}

void shuffled(benchmark::State &state)
{
    const QList<TaskDTO> first = tasks(int(state.range(0)));
    QList<TaskDTO> second = first;
    std::shuffle(second.begin(), second.end(), std::mt19937(7));
    reordered(state, first, second);
}

void limit(benchmark::State &state)
{
    const QList<TaskDTO> first = tasks(int(state.range(0)));
    const int most = KeyedListModel::rowSignalLimit;
    KeyedList<TaskDTO> byMoves;
    KeyedList<TaskDTO> byLayout;
    bench::runPaired(state, alternating(byMoves, first, movedToTheEnd(first, most)),
                     alternating(byLayout, first, movedToTheEnd(first, most + 1)));
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(reversed)->Name("lists.reversed")->Apply(sizes);
BENCHMARK(shuffled)->Name("lists.shuffled")->Apply(sizes);
BENCHMARK(limit)->Name("lists.limit")->Apply(sizes);

KX_BENCHMARK_MAIN()
