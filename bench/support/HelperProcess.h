#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

#include <time.h>

#include <unistd.h>

namespace bench {

// A helper program of a benchmark in a process of its own, spoken to a line at a time: it answers
// each command line with one line, "ok", "ok <text>" or "error" (bench::LineCommands is its
// side). Closing its input ends it; it is killed only when it does not end by itself.
class HelperProcess
{
public:
    HelperProcess(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }

    ~HelperProcess()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;

    qint64 pid() const { return m_process.processId(); }

    // The next line it writes, without its end; nothing once it has ended or after `waitMs`.
    std::optional<QByteArray> readLine(int waitMs = 30000)
    {
        while (!m_process.canReadLine())
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(waitMs))
                return std::nullopt;
        return m_process.readLine().trimmed();
    }

    // Sends one command line; its answer is the next line (several helpers may work at once).
    bool send(const QByteArray &command) { return m_process.write(command + '\n') == command.size() + 1; }

    // Sends one command line and waits for its answer: the text after "ok", nothing on an error.
    std::optional<QByteArray> ask(const QByteArray &command, int waitMs = 30000)
    {
        if (!send(command))
            return std::nullopt;
        return okText(readLine(waitMs));
    }
    bool tell(const QByteArray &command) { return ask(command).has_value(); }

    // The text of an "ok" line, nothing for any other.
    static std::optional<QByteArray> okText(const std::optional<QByteArray> &line)
    {
        if (!line || !(*line == "ok" || line->startsWith("ok ")))
            return std::nullopt;
        return line->mid(3);
    }

    // Its CPU time so far, every thread of it, in microseconds; -1 once it has gone.
    double cpuUs() const
    {
        clockid_t clock{};
        timespec now{};
        if (clock_getcpuclockid(pid_t(pid()), &clock) != 0 || clock_gettime(clock, &now) != 0)
            return -1;
        return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
    }

private:
    QProcess m_process;
};

} // namespace bench
