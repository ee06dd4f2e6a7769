#pragma once

#include "HelperProcess.h"
#include "TestComputer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bench {

// The test computer in a process of its own (bench/computer/main.cpp, built beside the
// benchmarks as bench-computer), so that the whole-process CPU, heap and allocator settings of
// the benchmark are the phone side's alone. It has "bench.echo" and the route "/plain" (its body
// back); commands set up the rest (see the program). Needs the application object in place; a
// benchmark target that uses it depends on bench-computer.
class ComputerProcess
{
public:
    explicit ComputerProcess(const QList<peer::Role> &roles = {peer::Role::Computer})
        : m_process(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-computer"),
                    {QStringLiteral("--roles"), roleList(roles)})
    {
        if (const auto first = m_process.readLine())
            takePairing(*first);
    }

    bool started() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    const QList<QString> &hosts() const { return m_hosts; }
    QString host(int index) const { return m_hosts.value(index); }
    const QByteArray &key() const { return m_key; }
    const QString &device() const { return m_device; }
    const QString &pairingCode() const { return m_code; }
    qint64 pid() const { return m_process.pid(); }
    // The computer's CPU time so far, in microseconds.
    double cpuUs() const { return m_process.cpuUs(); }

    // Sends one command line (see the program) and waits for its answer: the text after "ok",
    // nothing on an error.
    std::optional<QByteArray> ask(const QByteArray &command) { return m_process.ask(command); }
    bool tell(const QByteArray &command) { return m_process.tell(command); }

    // The body of the last request kept on `path` (recording is on from the start).
    std::optional<QByteArray> lastBody(const QByteArray &path)
    {
        const auto text = ask("last-body " + path);
        return text ? std::optional(QByteArray::fromBase64(*text)) : std::nullopt;
    }
    // From now on `path` answers 200 with `body` and the headers "/rpc" has.
    bool reply(const QByteArray &path, const QByteArray &body) { return tell("reply " + path + ' ' + body.toBase64()); }

private:
    static QString roleList(const QList<peer::Role> &roles)
    {
        QStringList names;
        for (peer::Role role : roles) {
            switch (role) {
            case peer::Role::Computer:
                names.append(QStringLiteral("computer"));
                break;
            case peer::Role::OtherProgram:
                names.append(QStringLiteral("other"));
                break;
            case peer::Role::Nothing:
                names.append(QStringLiteral("nothing"));
                break;
            case peer::Role::BlackHole:
                names.append(QStringLiteral("blackhole"));
                break;
            case peer::Role::Slow:
                names.append(QStringLiteral("slow"));
                break;
            case peer::Role::NotHttp:
                names.append(QStringLiteral("nothttp"));
                break;
            }
        }
        return names.join(QLatin1Char(','));
    }

    void takePairing(const QByteArray &line)
    {
        const QJsonObject info = QJsonDocument::fromJson(line).object();
        for (const QJsonValue &host : info.value(QStringLiteral("hosts")).toArray())
            m_hosts.append(host.toString());
        m_key = QByteArray::fromBase64(info.value(QStringLiteral("key")).toString().toLatin1());
        m_device = info.value(QStringLiteral("device")).toString();
        m_code = info.value(QStringLiteral("code")).toString();
        m_port = quint16(info.value(QStringLiteral("port")).toInt());
    }

    HelperProcess m_process;
    quint16 m_port = 0;
    QList<QString> m_hosts;
    QByteArray m_key;
    QString m_device;
    QString m_code;
};

} // namespace bench
