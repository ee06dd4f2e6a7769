#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>

#include <cstdio>
#include <functional>
#include <optional>

#include <unistd.h>

// The command side of a benchmark's helper process: one command a line on stdin, each answered
// with one line on stdout, "ok", "ok <text>" or "error" (bench::HelperProcess is the other
// side). The process ends when stdin closes.
namespace bench {

// The text after "ok"; nothing for an error.
using Answer = std::optional<QByteArray>;

class LineCommands
{
public:
    explicit LineCommands(std::function<Answer(const QByteArray &)> carryOut)
        : m_notifier(STDIN_FILENO, QSocketNotifier::Read), m_carryOut(std::move(carryOut))
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { readSome(); });
    }

private:
    static void answer(const Answer &answer)
    {
        if (!answer)
            std::fputs("error\n", stdout);
        else if (answer->isEmpty())
            std::fputs("ok\n", stdout);
        else
            std::printf("ok %s\n", answer->constData());
        std::fflush(stdout);
    }

    void readSome()
    {
        char data[65536];
        const ssize_t got = ::read(STDIN_FILENO, data, sizeof data);
        if (got <= 0) {
            m_notifier.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        m_pending.append(data, got);
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QByteArray line = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            if (!line.isEmpty())
                answer(m_carryOut(line));
        }
    }

    QSocketNotifier m_notifier;
    std::function<Answer(const QByteArray &)> m_carryOut;
    QByteArray m_pending;
};

} // namespace bench
