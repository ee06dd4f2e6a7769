#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// The process's resident memory from /proc/self/status, for peak measurements: reset the peak to
// the present size, run, then read the peak.
namespace bench {

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when there is none.
inline qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Starts a new peak at the present resident size; false where the kernel cannot.
inline bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace bench
