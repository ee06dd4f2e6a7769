// What the program costs while nobody touches it: paired with the test computer in a process of
// its own, on every tab and hub page (Today and Music in each state the computer can put them
// in), beside a bare Controls window with one label. Both run as child processes of this one, side by side over
// the same windows of time, and report their whole process's CPU per window.
//
// ./benchmark idle [SECONDS [SCREEN]]   SECONDS on each page (60 unless given), in six windows;
// only the steps of SCREEN when given

#include "support/ChildEnvironment.h"
#include "support/ComputerProcess.h"
#include "support/HelperProcess.h"
#include "support/LineCommands.h"
#include "support/MemorySecretStore.h"
#include "support/PairedRuns.h"

#include "app/MainTabsModel.h"
#include "camera/CameraAlerts.h"
#include "client/LinkClient.h"
#include "kit/ViewEngine.h"
#include "platform/LargeBuffers.h"
#include "program/DesktopBackends.h"
#include "sensors/HealthSync.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "KestrelModules.h"

namespace {

constexpr int windows = 6;
constexpr double goalPercent = 0.5;

// What is measured: a screen (a tab, or a hub page opened from More) and the computer's command
// that puts it in the state, if any.
struct Step
{
    const char *screen;
    const char *state;
    const char *command;
};

const Step plan[] = {
    {"today", "focus running", "today.focus running"},
    {"today", "focus paused", "today.focus paused"},
    {"today", "focus idle", "today.focus idle"},
    {"today", "music playing", "music.playing on"},
    {"today", "music paused", "music.playing off"},
    {"assistant", "", nullptr},
    {"computer", "", nullptr},
    {"music", "playing", "music.playing on"},
    {"music", "paused", "music.playing off"},
    {"more", "", nullptr},
    {"deck", "", nullptr},
    {"toss", "", nullptr},
    {"wingman", "", nullptr},
    {"translate", "", nullptr},
    {"parcels", "", nullptr},
    {"weather", "", nullptr},
    {"trackpad", "", nullptr},
    {"printer", "", nullptr},
    {"shortcuts", "", nullptr},
    {"sound", "music playing", "music.playing on"},
    {"tapIn", "", nullptr},
    {"googleHome", "", nullptr},
    {"mail", "", nullptr},
};

// ---- the children

// Turns the event loop for `ms` and answers the process's CPU time meanwhile, in microseconds.
QByteArray measure(const QByteArray &ms)
{
    const double before = bench::processCpuUs();
    QEventLoop loop;
    QTimer::singleShot(ms.toInt(), &loop, &QEventLoop::quit);
    loop.exec();
    return QByteArray::number(bench::processCpuUs() - before, 'f', 0);
}

// Runs the event loop until `window` has drawn a frame; false after 30 s.
bool firstFrame(QQuickWindow *window)
{
    bool drawn = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&drawn] { drawn = true; }, Qt::SingleShotConnection);
    const QDeadlineTimer deadline(30000);
    while (!drawn && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return drawn;
}

void sayReady()
{
    std::puts("ok");
    std::fflush(stdout);
}

// The item named `name` among the items drawn under `item`.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// Runs the event loop until the paired program shows its tabs; false after 30 s.
bool tabsShown(QQuickWindow &window)
{
    const QDeadlineTimer deadline(30000);
    while (!findItem(window.contentItem(), QStringLiteral("tabPage4")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return !deadline.hasExpired();
}

// Shows `screen`: a tab by its id, any other screen opened over More.
bool show(QQuickWindow &window, const QString &screen)
{
    QQuickItem *mainTabs = findItem(window.contentItem(), QStringLiteral("mainTabs"));
    auto *tabs = mainTabs ? mainTabs->findChild<MainTabsModel *>() : nullptr;
    QQuickItem *more = findItem(window.contentItem(), QStringLiteral("tabPage4"));
    if (!tabs || !more)
        return false;
    QMetaObject::invokeMethod(more, "back");
    const int tab = int(MainTabsModel::screens().indexOf(screen));
    if (tab >= 0) {
        tabs->setTab(tab);
        return true;
    }
    tabs->setTab(int(MainTabsModel::screens().indexOf(QStringLiteral("more"))));
    QVariant opened;
    return QMetaObject::invokeMethod(more, "open", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, screen),
                                     Q_ARG(QVariant, QVariant()))
        && opened.value<QQuickItem *>();
}

// The program's root view paired with the computer of `code`, as main() sets it up.
int program(const QString &code)
{
    DesktopBackends backends;
    LinkClient client(std::make_shared<MemorySecretStore>());
    const LinkClient::Scope clientInPlace(client);
    auto pairing = client.pair(code);
    const QDeadlineTimer deadline(15000);
    while (!pairing.isReady() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!client.isPaired()) {
        std::fputs("bench_idle: the program did not pair\n", stderr);
        return 1;
    }
    CameraAlerts::shared().setUp();
    HealthSync::shared();
    QQmlApplicationEngine engine;
    ViewEngine::setUp(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/App/Main.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr
                                                  : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window || !firstFrame(window) || !tabsShown(*window)) {
        std::fputs("bench_idle: the program's tabs did not show\n", stderr);
        return 1;
    }
    sayReady();
    const bench::LineCommands commands([window](const QByteArray &line) -> bench::Answer {
        if (line.startsWith("show "))
            return show(*window, QString::fromUtf8(line.mid(5))) ? std::optional(QByteArray()) : std::nullopt;
        if (line.startsWith("measure "))
            return measure(line.mid(8));
        return std::nullopt;
    });
    return QCoreApplication::exec();
}

int bare()
{
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                    "ApplicationWindow { visible: true; width: 390; height: 844; Label { text: \"Kestrel\" } }");
    auto *window = engine.rootObjects().isEmpty() ? nullptr
                                                  : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window || !firstFrame(window))
        return 1;
    sayReady();
    const bench::LineCommands commands([](const QByteArray &line) -> bench::Answer {
        if (line.startsWith("measure "))
            return measure(line.mid(8));
        return std::nullopt;
    });
    return QCoreApplication::exec();
}

// ---- the parent

// Percent of a core over each window, the program's and the bare window's.
struct Spread
{
    std::vector<double> program, bare;
};

std::optional<Spread> measureBoth(bench::HelperProcess &app, bench::HelperProcess &bareWindow, int windowMs)
{
    Spread spread;
    const QByteArray command = "measure " + QByteArray::number(windowMs);
    const auto percent = [windowMs](const QByteArray &us) { return us.toDouble() / 1000 / windowMs * 100; };
    for (int n = 0; n < windows; ++n) {
        // Both are asked before either is read, so that their windows fall on the same time.
        if (!app.send(command) || !bareWindow.send(command))
            return std::nullopt;
        const auto appCpu = bench::HelperProcess::okText(app.readLine(windowMs + 30000));
        const auto bareCpu = bench::HelperProcess::okText(bareWindow.readLine(windowMs + 30000));
        if (!appCpu || !bareCpu)
            return std::nullopt;
        spread.program.push_back(percent(*appCpu));
        spread.bare.push_back(percent(*bareCpu));
    }
    return spread;
}

int parent(const QString &self, double seconds, const QString &only)
{
    bench::ComputerProcess computer;
    if (!computer.started() || !computer.tell("recording off")) {
        std::fprintf(stderr, "bench_idle: the test computer did not start\n");
        return 1;
    }
    const QTemporaryDir appHome, bareHome;
    bench::HelperProcess app(self, {QStringLiteral("program"), computer.pairingCode()},
                             bench::childEnvironment(appHome));
    bench::HelperProcess bareWindow(self, {QStringLiteral("bare")}, bench::childEnvironment(bareHome));
    if (!bench::HelperProcess::okText(app.readLine(60000))
        || !bench::HelperProcess::okText(bareWindow.readLine(60000))) {
        std::fprintf(stderr, "bench_idle: a window did not draw\n");
        return 1;
    }
    const int windowMs = std::max(100, int(seconds * 1000 / windows));
    std::printf("%-12s %-14s %20s %20s %6s\n", "screen", "state", "% of a core (range)", "bare (range)", "< 0.5");
    bool allUnder = true;
    for (const Step &step : plan) {
        if (!only.isEmpty() && only != QLatin1String(step.screen))
            continue;
        if ((step.command && !computer.tell(step.command)) || !app.tell(QByteArray("show ") + step.screen)) {
            std::fprintf(stderr, "bench_idle: cannot show %s %s\n", step.screen, step.state);
            return 1;
        }
        app.ask("measure 3000", 60000); // the screen's first loads and animations are not idle
        bareWindow.ask("measure 10", 60000);
        const auto spread = measureBoth(app, bareWindow, windowMs);
        if (!spread)
            return 1;
        const auto text = [](const std::vector<double> &values) {
            char line[40];
            std::snprintf(line, sizeof line, "%.2f (%.2f-%.2f)", bench::median(values),
                          *std::min_element(values.begin(), values.end()),
                          *std::max_element(values.begin(), values.end()));
            return std::string(line);
        };
        const bool under = bench::median(spread->program) < goalPercent;
        allUnder = allUnder && under;
        std::printf("%-12s %-14s %20s %20s %6s\n", step.screen, step.state, text(spread->program).c_str(),
                    text(spread->bare).c_str(), under ? "yes" : "NO");
        std::fflush(stdout);
    }
    std::printf("\n%d s a screen in %d windows; the computer used %.1f s of CPU in all\n", int(seconds), windows,
                computer.cpuUs() / 1e6);
    return allUnder ? 0 : 3;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("program") && mode != QLatin1String("bare")) {
        const QCoreApplication app(argc, argv);
        bool given = false;
        const double seconds = mode.toDouble(&given);
        const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        return parent(QCoreApplication::applicationFilePath(), given && seconds > 0 ? seconds : 60, only);
    }
    if (mode == QLatin1String("program"))
        platform::keepLargeBuffers();
    const QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QGuiApplication::setApplicationName(QStringLiteral("KestrelPhone"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    if (mode == QLatin1String("bare"))
        return bare();
    return argc > 2 ? program(QString::fromLocal8Bit(argv[2])) : 2;
}
