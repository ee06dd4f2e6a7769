#pragma once

#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testsupport {

// The full "today.get" fixture with `count` tasks, copies of its first with ids "T-0", "T-1", ...;
// the task at `badRow`, when given, has a number where the record takes a truth value.
inline QJsonObject todayWithTasks(int count, int badRow = -1)
{
    QJsonObject today = QJsonDocument::fromJson(fixture("today.get-full.json")).object();
    const QJsonObject task = today.value("tasks").toArray().first().toObject();
    QJsonArray tasks;
    for (int i = 0; i < count; ++i) {
        QJsonObject row = task;
        row.insert("id", QStringLiteral("T-%1").arg(i));
        if (i == badRow)
            row.insert("done", 1);
        tasks.append(row);
    }
    today.insert("tasks", tasks);
    return today;
}

} // namespace testsupport
