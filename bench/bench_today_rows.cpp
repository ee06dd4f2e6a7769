// The Today tab's task rows under a poll of a large day (500 tasks): the delegates a Repeater
// makes again when the list is applied, by an identical reply and by one with one task toggled.
// Rows keyed by identity (KeyedList, as the screen binds them) beside a plain list of values, which
// is what binding the rows to the record's list would give. Each is paired in alternating rounds
// with the bare floor under any list: comparing the reply with the rows held, row by row, and
// keeping the changed ones. "rebuilt" counts the delegates made per reply; the time is that of
// applying the reply to the list, delegates included.

#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include "client/KeyedList.h"
#include "wire/TodayRecords.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

namespace {

using bench::Call;

QList<TaskDTO> tasks(int count, bool firstDone)
{
    QList<TaskDTO> list;
    for (int i = 0; i < count; ++i) {
        TaskDTO task;
        task.id = QStringLiteral("T-%1").arg(i);
        task.title = QStringLiteral("Task number %1 with a title of ordinary length").arg(i);
        task.done = i == 0 ? firstDone : i % 3 == 0;
        task.priority = i % 7 == 0;
        task.overdue = i % 5 == 0;
        task.due = QStringLiteral("Today %1:00").arg(8 + i % 12);
        list << task;
    }
    return list;
}

QVariantList values(const QList<TaskDTO> &list)
{
    QVariantList out;
    for (const TaskDTO &task : list)
        out << wire::toVariant(task);
    return out;
}

// A Repeater of `model` whose delegates count themselves in the root's `built`.
struct Rows
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root;

    Rows()
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "Item { id: root; property int built: 0; property var rows\n"
                          "  Repeater { model: root.rows\n"
                          "    delegate: Item { Component.onCompleted: root.built++ } } }",
                          QUrl());
        root.reset(component.create());
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
    }

    int built() const { return root->property("built").toInt(); }
};

// The replies in turns: the next day, then the first again, so that every call applies a reply
// that differs from what is held as much as the case says.
struct Replies
{
    QList<TaskDTO> first;
    QList<TaskDTO> next;
    int turn = 0;

    Replies(int count, bool toggled) : first(tasks(count, false)), next(tasks(count, toggled)) {}
    const QList<TaskDTO> &take() { return (turn ^= 1) ? next : first; }
};

// The floor under any list of rows: finding what changed, row by row, and keeping the changed
// rows; no model, no delegates.
Call floorOf(Replies &replies, QList<TaskDTO> &held)
{
    held = replies.first;
    return [&replies, &held] {
        const QList<TaskDTO> &reply = replies.take();
        int changed = 0;
        for (qsizetype i = 0; i < reply.size(); ++i)
            if (!(held[i] == reply[i])) {
                held[i] = reply[i];
                ++changed;
            }
        benchmark::DoNotOptimize(changed);
        return true;
    };
}

void keyed(benchmark::State &state, bool toggled)
{
    Rows rows;
    KeyedList<TaskDTO> list;
    Replies replies(int(state.range(0)), toggled), floorReplies(int(state.range(0)), toggled);
    list.setRows(replies.first);
    rows.root->setProperty("rows", QVariant::fromValue(static_cast<QObject *>(&list)));
    int rebuilt = 0;
    const auto apply = [&] {
        const int before = rows.built();
        list.setRows(replies.take());
        rebuilt = rows.built() - before;
        return true;
    };
    QList<TaskDTO> held;
    bench::runPaired(state, apply, floorOf(floorReplies, held));
    state.counters["rebuilt"] = rebuilt;
}

void plain(benchmark::State &state, bool toggled)
{
    Rows rows;
    const int count = int(state.range(0));
    const QVariantList valueLists[2] = {values(tasks(count, false)), values(tasks(count, toggled))};
    int turn = 0;
    rows.root->setProperty("rows", valueLists[0]);
    int rebuilt = 0;
    const auto apply = [&] {
        const int before = rows.built();
        rows.root->setProperty("rows", valueLists[turn ^= 1]);
        rebuilt = rows.built() - before;
        return true;
    };
    Replies floorReplies(count, toggled);
    QList<TaskDTO> held;
    bench::runPaired(state, apply, floorOf(floorReplies, held));
    state.counters["rebuilt"] = rebuilt;
}

void keyedSame(benchmark::State &state)
{
    keyed(state, false);
}
void keyedToggled(benchmark::State &state)
{
    keyed(state, true);
}
void plainSame(benchmark::State &state)
{
    plain(state, false);
}
void plainToggled(benchmark::State &state)
{
    plain(state, true);
}

} // namespace

BENCHMARK(keyedSame)->Name("today.rows.same")->Arg(500)->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSame)
    ->Name("today.rows.same.plain")
    ->Arg(500)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(keyedToggled)
    ->Name("today.rows.toggled")
    ->Arg(500)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(plainToggled)
    ->Name("today.rows.toggled.plain")
    ->Arg(500)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
