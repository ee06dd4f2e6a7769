#pragma once

#include "support/ComputerProcess.h"
#include "support/PairedRuns.h"

#include "client/LinkClient.h"
#include "platform/Defaults.h"
#include "platform/SecretServiceStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

// Whole programs measured from exec: the real program and a bare Qt Quick Controls window, each
// started afresh with the frame probe (bench/probe) loaded into it, which reports the moments the
// program reaches with its whole CPU and resident size. The program runs on the real keychain: a
// Secret Service of the benchmark's own, and a test computer in a process of its own
// (bench-computer) to be paired with.
namespace bench {

// One moment a probed program reached: from its exec, the wall and whole-process CPU times (ms)
// and its resident size then (MiB), whole and of anonymous memory alone (no file's pages).
struct Moment
{
    double wallMs = 0;
    double cpuMs = 0;
    double residentMiB = 0;
    double anonymousMiB = 0;
};

using Moments = QMap<QByteArray, Moment>;

inline qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Runs the benchmark again inside a Secret Service of its own (tests/platform/
// with-secret-service.sh); answers only inside it, where the keychain works.
inline void ensureSecretService(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("KX_SECRET_SERVICE_BUS"))
        return;
    std::vector<char *> arguments{const_cast<char *>(KX_SECRET_SERVICE)};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execv(KX_SECRET_SERVICE, arguments.data());
    std::perror("with-secret-service.sh");
    std::_Exit(1);
}

// A home for the program: its defaults, caches and runtime folder, in the run's scratch folder.
class ProgramHome
{
public:
    ProgramHome()
    {
        for (const char *folder : {"config", "data", "cache", "run"})
            QDir().mkpath(m_home.filePath(QString::fromLatin1(folder)));
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path() const { return m_home.path(); }

    void enter(QProcessEnvironment &environment) const
    {
        environment.insert(QStringLiteral("HOME"), path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
    }

    // Pairs in this home with the computer of `pairingCode`, through the Secret Service, as the
    // program would.
    bool pairWith(const QString &pairingCode) const
    {
        QProcessEnvironment environment;
        enter(environment);
        for (const QString &name : environment.keys())
            qputenv(name.toLocal8Bit().constData(), environment.value(name).toLocal8Bit());
        LinkClient client(std::make_shared<platform::SecretServiceStore>());
        const LinkClient::Scope inPlace(client);
        const QDeadlineTimer deadline(20000);
        while (client.isRestoring() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        auto pairing = client.pair(pairingCode);
        while (!pairing.isReady() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // On disk before the program reads it.
        return client.isPaired() && platform::standardDefaults()->sync();
    }

private:
    QTemporaryDir m_home;
};

// What each benchmark measures on: the program (another build of it may be given as the first
// argument), and a home paired with a test computer of the benchmark's own through the Secret
// Service, in the program's names. Made inside ensureSecretService(), with the application object.
class PairedProgram
{
public:
    PairedProgram(int argc, char **argv)
        : program(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KX_PROGRAM))
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
        QCoreApplication::setApplicationName(QStringLiteral("KestrelPhone"));
        m_paired = m_computer.started() && home.pairWith(m_computer.pairingCode());
    }

    bool isPaired() const { return m_paired; }

    const QString program;
    const ProgramHome home;

private:
    ComputerProcess m_computer;
    bool m_paired = false;
};

// Starts `program` in `home` with the probe asking `probe` (see FrameProbe.cpp), its idle and
// rest times `idleMs` and `restMs`; answers the moments it reported, or nothing when it failed or
// said nothing.
inline std::optional<Moments> runProbed(const QString &program, const ProgramHome &home, const char *probe,
                                        int idleMs = 0, int restMs = 0)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    home.enter(environment);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KX_FRAME_PROBE));
    environment.insert(QStringLiteral("KX_PROBE"), QString::fromLatin1(probe));
    environment.insert(QStringLiteral("KX_PROBE_IDLE_MS"), QString::number(idleMs));
    environment.insert(QStringLiteral("KX_PROBE_REST_MS"), QString::number(restMs));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = monotonicNs();
    child.start(program, {});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    Moments moments;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 5)
            continue;
        moments[fields[0]] = {double(fields[1].toLongLong() - started) / 1e6, fields[2].toDouble() / 1e6,
                              fields[3].toDouble() / 1024, fields[4].toDouble() / 1024};
    }
    if (moments.isEmpty())
        return std::nullopt;
    return moments;
}

// The median of `values` and their range, as "median (lowest–highest)".
inline void printSpread(const std::vector<double> &values, const char *format)
{
    if (values.empty()) {
        std::printf("%22s", "-");
        return;
    }
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, format, median(values), *lo, *hi);
    std::printf("%22s", text);
}

} // namespace bench
