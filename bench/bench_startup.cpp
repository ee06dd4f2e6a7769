// Time to the first frame, offscreen: the program's root view unpaired and paired, against a bare
// Controls window with one label. A process draws its first frame once, so the benchmark runs
// itself as a child per measurement, the cases taking turns round after round.

#include "support/MemorySecretStore.h"
#include "support/PairedRuns.h"

#include "TestComputer.h"
#include "camera/CameraAlerts.h"
#include "client/LinkClient.h"
#include "program/DesktopBackends.h"
#include "sensors/HealthSync.h"
#include "kit/ViewEngine.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <optional>
#include <vector>

#include "KestrelModules.h"

namespace {

const char *const cases[] = {"unpaired", "paired", "baseline"};
constexpr int rounds = 7;

// Loads `load` into a new engine and answers the microseconds from `clock` to the first frame.
template<class Load>
int untilFirstFrame(const QElapsedTimer &clock, qint64 notCountedNs, Load load)
{
    QQmlApplicationEngine engine;
    ViewEngine::setUp(engine);
    qint64 frameNs = -1;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [&](QObject *root) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window)
            return QCoreApplication::exit(1);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [&] {
                frameNs = clock.nsecsElapsed() - notCountedNs;
                QCoreApplication::exit(0);
            },
            Qt::SingleShotConnection);
    });
    load(engine);
    if (QCoreApplication::exec() != 0 || frameNs < 0)
        return 1;
    std::printf("%lld\n", static_cast<long long>(frameNs / 1000));
    return 0;
}

// Pairs `client` with `computer`; answers the nanoseconds it took.
std::optional<qint64> pairWith(LinkClient &client, const peer::TestComputer &computer)
{
    QElapsedTimer took;
    took.start();
    const QDeadlineTimer deadline(15000);
    auto pairing = client.pair(computer.pairingCode());
    while (!pairing.isReady() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!client.isPaired())
        return std::nullopt;
    return took.nsecsElapsed();
}

// The program's root view, with the backends main() puts in place; `paired` pairs with a test
// computer first, the pairing not counted.
int program(const QElapsedTimer &clock, bool paired)
{
    DesktopBackends backends;
    LinkClient client(std::make_shared<MemorySecretStore>());
    const LinkClient::Scope clientInPlace(client);

    std::optional<peer::TestComputer> computer;
    qint64 pairingNs = 0;
    if (paired) {
        computer.emplace();
        if (!computer->start({peer::Role::Computer}))
            return 1;
        const auto took = pairWith(client, *computer);
        if (!took)
            return 1;
        pairingNs = *took;
    }
    CameraAlerts::shared().setUp();
    HealthSync::shared();
    return untilFirstFrame(clock, pairingNs, [](QQmlApplicationEngine &engine) {
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/App/Main.qml")));
    });
}

int baseline(const QElapsedTimer &clock)
{
    return untilFirstFrame(clock, 0, [](QQmlApplicationEngine &engine) {
        engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                        "ApplicationWindow { visible: true; width: 390; height: 844; Label { text: \"Kestrel\" } }");
    });
}

// One measurement in a child process, in a home of its own: microseconds, or nothing.
std::optional<double> runChild(const QString &self, const char *mode)
{
    QTemporaryDir home;
    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QString::fromLatin1(mode)});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    bool ok = false;
    const double us = lines.last().toDouble(&ok);
    return ok ? std::optional<double>(us) : std::nullopt;
}

int parent(const QString &self)
{
    std::vector<double> times[3], ratios[2];
    for (int round = 0; round < rounds; ++round) {
        double took[3] = {};
        for (int step = 0; step < 3; ++step) {
            const int which = (round + step) % 3; // each case goes first in turn
            const auto us = runChild(self, cases[which]);
            if (!us) {
                std::fprintf(stderr, "the %s case failed\n", cases[which]);
                return 1;
            }
            took[which] = *us;
            times[which].push_back(*us);
        }
        ratios[0].push_back(took[0] / took[2]);
        ratios[1].push_back(took[1] / took[2]);
    }
    std::printf("%-34s %11s %7s\n", "first frame, median of 7", "ms", "ratio");
    for (int which = 0; which < 3; ++which)
        std::printf("%-34s %11.1f %7.2f\n", cases[which], bench::median(times[which]) / 1000,
                    which < 2 ? bench::median(ratios[which]) : 1.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode.isEmpty()) {
        const QCoreApplication app(argc, argv);
        return parent(QCoreApplication::applicationFilePath());
    }
    QElapsedTimer clock;
    clock.start();
    const QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QGuiApplication::setApplicationName(QStringLiteral("KestrelPhone"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    if (mode == QLatin1String("baseline"))
        return baseline(clock);
    return program(clock, mode == QLatin1String("paired"));
}
