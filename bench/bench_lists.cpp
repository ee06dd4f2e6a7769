// A reordered reply applied to a keyed list (KeyedList, as every screen binds its rows) of 1,000,
// 10,000 and 100,000 tasks, reversed and shuffled, beside the plain model reset of a list model
// that knows no identities. The two sides take turns (bench::runPaired); each call applies the
// other order, so every call is a whole reordering. "limit" weighs the most moves the list still
// signals row by row (KeyedListModel::rowSignalLimit) against one move more, which comes as one
// layout change. "ns_row" is the keyed list's time per row: the same at every length when the
// list grows linearly. "oneKey" drops the first row of a list whose rows all have one key (a
// computer that repeats an id) and puts it back, beside the same with every key distinct: each
// call works out the keys of both lists.
//
// "polled" is the main thread's whole part of a poll of a mailbox of that many messages, as a
// feed publishes it to a keyed list under a lazy ListView: the reply compared with the record
// held, the list applied, the view brought up to date. Unchanged, one message read, and every
// message changed; "step_ms" is the longest of these steps, "ns_row" the median per row with
// its range.

#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include "client/KeyedList.h"
#include "wire/HomeMailRecords.h"
#include "wire/TodayRecords.h"

#include <QAbstractListModel>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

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
    state.counters["ns_row"] = state.counters["us"] * 1000 / double(first.size());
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

void oneKey(benchmark::State &state)
{
    const QList<TaskDTO> distinct = tasks(int(state.range(0)));
    QList<TaskDTO> repeated = distinct;
    for (TaskDTO &task : repeated)
        task.id = QStringLiteral("T-same");
    KeyedList<TaskDTO> one;
    KeyedList<TaskDTO> apart;
    bench::runPaired(state, alternating(one, repeated, repeated.sliced(1)),
                     alternating(apart, distinct, distinct.sliced(1)));
    state.counters["ns_row"] = state.counters["us"] * 1000 / double(distinct.size());
}

QList<MailDTO> messages(int count, const QString &subject)
{
    QList<MailDTO> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        MailDTO mail;
        mail.id = QStringLiteral("M-%1").arg(i);
        mail.from = QStringLiteral("Sender %1 <sender%1@example.com>").arg(i % 97);
        mail.subject = subject.arg(i);
        mail.snippet = QStringLiteral("The first line of message %1, as long as a snippet usually is").arg(i);
        mail.date = 1.7e9 + i;
        mail.unread = i % 4 == 0;
        list << mail;
    }
    return list;
}

// A lazy ListView of a window's height over `model`.
struct LazyView
{
    QQmlEngine engine;
    std::unique_ptr<QObject> view;

    explicit LazyView(QAbstractItemModel &model)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "ListView { width: 400; height: 800; property var rows; model: rows\n"
                          "  delegate: Column { width: 400\n"
                          "    required property string from; required property string subject\n"
                          "    required property bool unread\n"
                          "    Text { text: from; font.bold: unread } Text { text: subject } } }",
                          QUrl());
        view.reset(component.create());
        if (!view)
            qFatal("%s", qPrintable(component.errorString()));
        view->setProperty("rows", QVariant::fromValue(&model));
        settle();
    }
    // What a frame would do: the view takes the model's changes.
    void settle() { QMetaObject::invokeMethod(view.get(), "forceLayout"); }
};

// Each step publishes the next record as a feed does (compared with the one held, then
// replacing it) and applies it to the list and its view; `a` and `b` take turns. They share no
// text, as a reply read afresh shares none with the record held.
void polled(benchmark::State &state, const QList<MailDTO> &a, const QList<MailDTO> &b)
{
    KeyedList<MailDTO> list;
    LazyView view(list);
    std::optional<MailboxDTO> held;
    const auto publish = [&](const QList<MailDTO> &messages) {
        MailboxDTO next;
        next.messages = messages;
        if (!held || !(*held == next)) {
            held = std::move(next);
            list.setRows(held->messages);
        }
        view.settle();
    };
    publish(a);
    std::vector<double> steps;
    bool flip = false;
    for (auto _ : state) {
        const double start = bench::wallUs();
        publish(flip ? a : b);
        steps.push_back(bench::wallUs() - start);
        flip = !flip;
    }
    std::vector<double> perRow;
    for (const double us : steps)
        perRow.push_back(us * 1000 / double(a.size()));
    bench::setSpread(state, "ns_row", perRow);
    state.counters["step_ms"] = *std::max_element(steps.begin(), steps.end()) / 1000;
}

void pollUnchanged(benchmark::State &state)
{
    polled(state, messages(int(state.range(0)), QStringLiteral("Subject %1")),
           messages(int(state.range(0)), QStringLiteral("Subject %1")));
}

void pollOneRead(benchmark::State &state)
{
    QList<MailDTO> read = messages(int(state.range(0)), QStringLiteral("Subject %1"));
    read[read.size() / 2].unread = !read[read.size() / 2].unread;
    polled(state, messages(int(state.range(0)), QStringLiteral("Subject %1")), read);
}

void pollAllChanged(benchmark::State &state)
{
    polled(state, messages(int(state.range(0)), QStringLiteral("Subject %1")),
           messages(int(state.range(0)), QStringLiteral("Re: Subject %1")));
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(reversed)->Name("lists.reversed")->Apply(sizes);
BENCHMARK(shuffled)->Name("lists.shuffled")->Apply(sizes);
BENCHMARK(limit)->Name("lists.limit")->Apply(sizes);
BENCHMARK(oneKey)->Name("lists.oneKey")->Apply(sizes);
BENCHMARK(pollUnchanged)->Name("lists.polled.unchanged")->Apply(sizes);
BENCHMARK(pollOneRead)->Name("lists.polled.oneRead")->Apply(sizes);
BENCHMARK(pollAllChanged)->Name("lists.polled.allChanged")->Apply(sizes);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the views' engine
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
