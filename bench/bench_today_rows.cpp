// The Today tab's task rows under a poll of a large day (500 tasks): the delegates a Repeater
// makes again when the list is applied, by an identical reply and by one with one task toggled.
// Rows keyed by identity (KeyedList, as the screen binds them) beside a plain list of values, which
// is what binding the rows to the record's list would give. "rebuilt" counts the delegates made
// per reply; the time is that of applying the reply to the list, delegates included.

#include "support/RatioReporter.h"

#include "client/KeyedList.h"
#include "wire/TodayRecords.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

namespace {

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

void keyed(benchmark::State &state, bool toggled)
{
    Rows rows;
    KeyedList<TaskDTO> list;
    const QList<TaskDTO> first = tasks(int(state.range(0)), false);
    const QList<TaskDTO> next = tasks(int(state.range(0)), toggled);
    list.setRows(first);
    rows.root->setProperty("rows", QVariant::fromValue(static_cast<QObject *>(&list)));
    int rebuilt = 0;
    for (auto _ : state) {
        const int before = rows.built();
        list.setRows(next);
        rebuilt = rows.built() - before;
        state.PauseTiming();
        list.setRows(first);
        state.ResumeTiming();
    }
    state.counters["rebuilt"] = rebuilt;
}

void plain(benchmark::State &state, bool toggled)
{
    Rows rows;
    const QVariantList first = values(tasks(int(state.range(0)), false));
    const QVariantList next = values(tasks(int(state.range(0)), toggled));
    rows.root->setProperty("rows", first);
    int rebuilt = 0;
    for (auto _ : state) {
        const int before = rows.built();
        rows.root->setProperty("rows", next);
        rebuilt = rows.built() - before;
        state.PauseTiming();
        rows.root->setProperty("rows", first);
        state.ResumeTiming();
    }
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

BENCHMARK(keyedSame)->Name("today.rows.same")->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSame)->Name("today.rows.same.baseline")->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(keyedToggled)->Name("today.rows.toggled")->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainToggled)->Name("today.rows.toggled.baseline")->Arg(500)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
