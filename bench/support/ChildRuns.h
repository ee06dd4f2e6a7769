#pragma once

#include "support/PairedRuns.h"

#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <optional>
#include <vector>

// Measurements made in child processes of the benchmark's own program, so that one's heap and
// threads are not another's: the parent starts `<program> child <arguments>`, the child prints its
// figures on one line, separated by spaces.
namespace bench {

// The `count` figures a child printed; nothing when it failed.
inline std::optional<std::vector<double>> runChild(const QStringList &arguments, int count)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("child")} + arguments);
    if (!process.waitForFinished(15 * 60 * 1000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> printed = process.readAllStandardOutput().trimmed().split(' ');
    if (printed.size() != count)
        return std::nullopt;
    std::vector<double> values;
    for (const QByteArray &value : printed)
        values.push_back(value.toDouble());
    return values;
}

} // namespace bench
