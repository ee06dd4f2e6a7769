// The screens at scale: each screen opened on the test computer (a process of its own) with a
// list of 1,000, 10,000 and 100,000 rows, and single big items (a parcel of 20,000 steps, a home of
// 600 rooms, an 8 MB mail body in lines and in one line, 2,000 camera events with photos, a 1 MB
// Japanese translation with its romanisation), beside the same screen with 10 rows. Every run is a fresh child process that pairs, opens the one screen in a window (offscreen,
// software Quick, the screen's QML type loaded beforehand) and reports:
// - the longest main-thread stall from the open until the first rows show and over a settling
//   window after (the screen's next polls where they come within it);
// - the growth of the peak resident size beyond the record's own decoded size (estimated as twice
//   its JSON size: its text held as UTF-16);
// - the time from the decoded reply to the first rows shown: from the screen's feed publishing the
//   record read from the reply (the last publish before the rows show) to the first row shown,
//   as a ratio to the 10-row screen's (the median of three rounds); a screen whose page has no
//   feed (the Japanese result) is timed from the open. Beside it, "open ms", the whole time from
//   the open to the first row, the reply's transfer and decode included.
// A run that has not reported within the time limit is cut off and printed as "over N s".
//
// ./benchmark scale [SCREEN]   only the rows of SCREEN when given

#include "support/ChildEnvironment.h"
#include "support/ComputerProcess.h"
#include "support/HelperProcess.h"
#include "support/MemorySecretStore.h"
#include "support/PairedRuns.h"
#include "support/PeakMemory.h"
#include "support/StallWatch.h"

#include "camera/CameraAlerts.h"
#include "client/LinkClient.h"
#include "client/ScreenModel.h"
#include "kit/Palette.h"
#include "kit/Screens.h"
#include "kit/ViewEngine.h"
#include "platform/LargeBuffers.h"
#include "program/DesktopBackends.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "KestrelModules.h"

namespace {

// How long a screen has to show its first rows (KX_SCALE_LIMIT seconds when set), and the time
// allowed beside it for pairing, the window and the screen under a page.
const int limitSeconds = qEnvironmentVariableIntValue("KX_SCALE_LIMIT") > 0
    ? qEnvironmentVariableIntValue("KX_SCALE_LIMIT")
    : 15;
constexpr int setUpSeconds = 15;
constexpr qint64 linkCap = 32 << 20; // the largest reply the link takes
constexpr qint64 stallGoalMs = 50;
constexpr double growthGoalMb = 50;
constexpr double firstRowsGoal = 2;
constexpr int baselineRounds = 3;

// One screen measured: the screen opened, the computer's list filled ("fill LIST ROWS") or its
// command given, the prefix of the objectName of an item that shows a row, and how long to keep
// watching after the first rows (to see the screen's next polls).
struct Screen
{
    const char *name;    // as printed and as picked on the command line
    const char *screen;  // the screen table's id
    const char *list;    // the computer's list to fill
    const char *row;     // the objectName prefix of a shown row
    int settleSeconds;
    std::vector<int> sizes;
    // A page opened from the screen in place of it ("parcel", "mailDetail"), or what is asked of
    // it ("japanese": a text translated into Japanese by the computer).
    const char *detail = nullptr;
};

// Whether `list` is a command making one big item of ROWS bytes, in place of "fill".
bool sizedInBytes(const QByteArray &list)
{
    return list == "mail.body" || list == "mail.line" || list == "translate.result";
}

const std::vector<int> listSizes{1000, 10000, 100000};

const Screen plan[] = {
    // 100,000 parcels are over the link's cap: 90,000 (33.3 MB) is the longest list under it.
    {"parcels", "parcels", "parcels", "parcelRow_", 3, {1000, 10000, 90000}},
    {"parcel steps", "parcels", "steps", "stepText", 3, {20000}, "parcel"},
    {"mail", "mail", "mail", "mailRow_", 3, listSizes},
    {"mail body", "mail", "mail.body", "detailRun_", 3, {8 << 20, 24 << 20}, "mailDetail"},
    {"mail line", "mail", "mail.line", "detailRun_", 3, {8 << 20, 24 << 20}, "mailDetail"},
    {"japanese", "translate", "translate.result", "outputRomanized", 3, {1 << 20}, "japanese"},
    {"home", "googleHome", "home", "room_", 3, listSizes},
    {"home rooms", "googleHome", "rooms", "room_", 3, {600}},
    {"shortcuts", "shortcuts", "shortcuts", "shortcut-", 7, listSizes},
    {"deck", "deck", "deck", "deckKey-", 3, listSizes},
    {"printer", "printer", "printer", "spool_", 9, listSizes},
    {"music", "music", "music", "recentName", 3, listSizes},
    {"camera", "camera", "camera", "event_", 3, {2000}},
    {"today", "today", "today", "task-", 9, listSizes},
    {"toss", "toss", "toss", "offer-", 7, listSizes},
};

// ---- the child: one screen opened in a process of its own

// Whether `item` shows: visible, of some size, and a text item's text not empty. A row below the
// fold counts (a screen's list may start under its header cards).
bool shows(QQuickItem *item)
{
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    const bool textItem = item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
    return !textItem || !item->property("text").toString().isEmpty();
}

// The first item under `item` whose objectName starts with `prefix` and shows; the walk stops there.
QQuickItem *shownRow(QQuickItem *item, const QString &prefix)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName().startsWith(prefix) && shows(item))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shownRow(child, prefix))
            return found;
    return nullptr;
}

// The names of the visible named items under `item`, for a run whose rows did not show.
void namesShown(QQuickItem *item, QStringList &names)
{
    if (!item->isVisible())
        return;
    if (!item->objectName().isEmpty())
        names.append(item->objectName()
                     + (item->property("text").isValid()
                            ? QStringLiteral("=\"%1\"").arg(item->property("text").toString().left(80))
                            : QString()));
    for (QQuickItem *child : item->childItems())
        namesShown(child, names);
}

QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findNamed(child, name))
            return found;
    return nullptr;
}

// When the feeds of the pages on screen last published a record, in ms since `clock` started: each
// page's model is found on its way up (scan() on every turn) and its feed followed from then on.
class FeedWatch
{
public:
    explicit FeedWatch(const QElapsedTimer &clock) : m_clock(clock) {}

    void scan(QQuickItem *item)
    {
        if (!item->isVisible())
            return;
        if (auto *model = qobject_cast<ScreenModel *>(item->property("model").value<QObject *>());
            model && model->feedBase() && !m_followed.contains(model->feedBase())) {
            m_followed.insert(model->feedBase());
            QObject::connect(model->feedBase(), &FeedBase::valueChanged, model->feedBase(),
                             [this] { m_publishedMs = m_clock.elapsed(); });
        }
        for (QQuickItem *child : item->childItems())
            scan(child);
    }
    // -1 while none has published.
    qint64 publishedMs() const { return m_publishedMs; }

private:
    const QElapsedTimer &m_clock;
    QSet<FeedBase *> m_followed;
    qint64 m_publishedMs = -1;
};

// Turns the event loop until `done` or `ms` have passed; whether `done` came.
template<class Done>
bool turnUntil(Done done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

void turnFor(int ms)
{
    turnUntil([] { return false; }, ms);
}

struct Opened
{
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> stack;
};

bool makeWindow(Opened &opened)
{
    ViewEngine::setUp(opened.engine);
    QQmlComponent component(&opened.engine);
    component.setData("import QtQuick\nWindow { width: 390; height: 844; visible: true }", QUrl());
    opened.window.reset(qobject_cast<QQuickWindow *>(component.create()));
    if (!opened.window)
        return false;
    Palette::dress(opened.window.get());
    bool drawn = false;
    QObject::connect(
        opened.window.get(), &QQuickWindow::frameSwapped, opened.window.get(), [&drawn] { drawn = true; },
        Qt::SingleShotConnection);
    return turnUntil([&drawn] { return drawn; }, 30000);
}

bool openStack(Opened &opened, const QString &screen)
{
    QQmlComponent component(&opened.engine);
    component.setData("import QtQuick\nimport Kestrel.Kit\nScreenStack {}", QUrl());
    opened.stack.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"root", screen}})));
    if (!opened.stack)
        return false;
    opened.stack->setParentItem(opened.window->contentItem());
    opened.stack->setSize(opened.window->size());
    return true;
}

// Opens the page `detail` over the screen, as a tap on its first row does, or asks the screen for
// its result.
bool openDetail(Opened &opened, const QString &detail)
{
    QQuickItem *root = opened.window->contentItem();
    if (detail == QLatin1String("japanese")) {
        // Hebrew to Japanese: a pair the phone leaves to the computer. A new language translates
        // at once.
        QQuickItem *screen = findNamed(root, QStringLiteral("translateScreen"));
        QObject *model = screen ? screen->property("model").value<QObject *>() : nullptr;
        QObject *textTab = model ? model->property("textTab").value<QObject *>() : nullptr;
        if (!textTab)
            return false;
        model->setProperty("to", QStringLiteral("en"));
        model->setProperty("from", QStringLiteral("he"));
        textTab->setProperty("input", QStringLiteral("שלום, מה שלומך?"));
        return model->setProperty("to", QStringLiteral("ja"));
    }
    if (detail == QLatin1String("parcel")) {
        QQuickItem *screen = findNamed(root, QStringLiteral("parcelsScreen"));
        QQuickItem *row = shownRow(root, QStringLiteral("parcelRow_"));
        if (!screen || !row)
            return false;
        const QVariantMap picked{{QStringLiteral("id"), row->objectName().mid(10)},
                                 {QStringLiteral("title"), QStringLiteral("Running shoes")}};
        return QMetaObject::invokeMethod(screen, "openParcel", Q_ARG(QVariant, QVariant(picked)));
    }
    QQuickItem *row = shownRow(root, QStringLiteral("mailRow_"));
    return row && QMetaObject::invokeMethod(row, "clicked");
}

// The page's content type loaded (and compiled) before the open is measured: a cost of the first
// open of any size, not of the rows.
void loadType(Opened &opened, const QString &screen)
{
    QQmlComponent type(&opened.engine, ScreenTable::url(screen));
    turnUntil([&type] { return !type.isLoading(); }, 30000);
}

double mib(qint64 kib)
{
    return double(kib) / 1024;
}

// Opens `screen` (and `detail` over it when given) and answers
// "ok STALL_MS OPEN_MS GROWTH_MIB DECODED_MS": the first row's time from the open and from the
// last publish of a page's feed before it (from the open when none published).
int child(const QString &code, const QString &screen, const QString &rowPrefix, int settleMs, const QString &detail)
{
    DesktopBackends backends;
    LinkClient client(std::make_shared<MemorySecretStore>());
    const LinkClient::Scope clientInPlace(client);
    auto pairing = client.pair(code);
    if (!turnUntil([&client] { return client.isPaired(); }, 15000)) {
        std::fputs("bench_scale: the program did not pair\n", stderr);
        return 1;
    }
    CameraAlerts::shared().setUp();
    Opened opened;
    if (!makeWindow(opened)) {
        std::fputs("bench_scale: no window\n", stderr);
        return 1;
    }
    const QString target = detail.isEmpty() ? screen : detail;
    loadType(opened, screen);
    loadType(opened, target);
    if (!detail.isEmpty()) {
        // The screen the page opens from, with its rows, before the page is measured.
        const QString under = screen == QLatin1String("mail")        ? QStringLiteral("mailRow_")
                            : screen == QLatin1String("translate") ? QStringLiteral("translateScreen")
                                                                     : QStringLiteral("parcelRow_");
        if (!openStack(opened, screen)
            || !turnUntil([&] { return shownRow(opened.window->contentItem(), under); }, limitSeconds * 1000)) {
            std::fputs("bench_scale: the screen under the page showed no rows\n", stderr);
            return 1;
        }
        turnFor(500);
    }
    bench::resetPeak();
    const qint64 before = bench::statusKiB("VmRSS:");
    const bench::StallWatch watch;
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    FeedWatch feeds(sinceOpen);
    const bool opening = detail.isEmpty() ? openStack(opened, screen) : openDetail(opened, detail);
    if (!opening) {
        std::fprintf(stderr, "bench_scale: %s did not open\n", qPrintable(target));
        return 1;
    }
    const auto rowShown = [&] {
        feeds.scan(opened.window->contentItem());
        return shownRow(opened.window->contentItem(), rowPrefix) != nullptr;
    };
    if (!turnUntil(rowShown, limitSeconds * 1000)) {
        QStringList names;
        namesShown(opened.window->contentItem(), names);
        std::fprintf(stderr, "bench_scale: %s showed no row named %s* in %d s, only %s\n", qPrintable(target),
                     qPrintable(rowPrefix), limitSeconds, qPrintable(names.join(QLatin1Char(' ')).left(2000)));
        std::puts("ok over");
        std::fflush(stdout);
        return 0;
        return 1;
    }
    const qint64 openMs = sinceOpen.elapsed();
    const qint64 decodedMs = openMs - std::max<qint64>(feeds.publishedMs(), 0);
    turnFor(settleMs);
    const qint64 growth = bench::statusKiB("VmHWM:") - before;
    std::printf("ok %lld %lld %.1f %lld\n", qint64(watch.longest()), openMs, mib(growth), decodedMs);
    std::fflush(stdout);
    return 0;
}

// ---- the parent

struct Figures
{
    qint64 stallMs = 0;
    double firstMs = 0; // from the decoded reply
    double openMs = 0;
    double growthMib = 0;
    double recordMib = 0;
};

// One run of `screen` with `rows` rows on a computer of its own; nothing when it was cut off or
// failed (`over` says which).
std::optional<Figures> runOnce(const QString &self, const Screen &screen, int rows, bool &over)
{
    over = false;
    bench::ComputerProcess computer;
    if (!computer.started() || !computer.tell("recording off"))
        return std::nullopt;
    const QByteArray list(screen.list);
    const QByteArray command = sizedInBytes(list) ? list + ' ' + QByteArray::number(rows)
                                                  : "fill " + list + ' ' + QByteArray::number(rows);
    const auto size = computer.ask(command);
    if (!size)
        return std::nullopt;
    if (size->toLongLong() > linkCap) {
        std::fprintf(stderr, "bench_scale: %s of %d rows is %s bytes, over the link's cap\n", screen.name, rows,
                     size->constData());
        return std::nullopt;
    }
    const QTemporaryDir home;
    bench::HelperProcess app(self,
                             {QStringLiteral("child"), computer.pairingCode(), QString::fromLatin1(screen.screen),
                              QString::fromLatin1(screen.row), QString::number(screen.settleSeconds * 1000),
                              QString::fromLatin1(screen.detail ? screen.detail : "")},
                             bench::childEnvironment(home));
    // Pairing, the window and the screen under a page come before the measured open; a child held
    // in one stall past the limit is cut off from here.
    const auto answer = app.readLine((setUpSeconds + limitSeconds + screen.settleSeconds) * 1000);
    const auto line = bench::HelperProcess::okText(answer);
    over = (!answer && app.pid() > 0) || line == "over";
    if (over && app.pid() > 0)
        ::kill(pid_t(app.pid()), SIGKILL);
    if (!line || over)
        return std::nullopt;
    const QList<QByteArray> words = line->split(' ');
    if (words.size() != 4)
        return std::nullopt;
    Figures figures;
    figures.stallMs = words[0].toLongLong();
    figures.openMs = words[1].toDouble();
    figures.growthMib = words[2].toDouble();
    figures.firstMs = words[3].toDouble();
    figures.recordMib = 2 * size->toDouble() / (1 << 20); // the decoded record: its text as UTF-16
    return figures;
}

// The median figures of `rounds` runs, each figure's median on its own.
std::optional<Figures> run(const QString &self, const Screen &screen, int rows, int rounds, bool &over)
{
    std::vector<double> stalls, firsts, opens, growths;
    Figures last;
    for (int n = 0; n < rounds; ++n) {
        const auto figures = runOnce(self, screen, rows, over);
        if (!figures)
            return std::nullopt;
        stalls.push_back(double(figures->stallMs));
        firsts.push_back(figures->firstMs);
        opens.push_back(figures->openMs);
        growths.push_back(figures->growthMib);
        last = *figures;
    }
    last.stallMs = qint64(bench::median(stalls));
    last.firstMs = bench::median(firsts);
    last.openMs = bench::median(opens);
    last.growthMib = bench::median(growths);
    return last;
}

const char *mark(bool pass)
{
    return pass ? "PASS" : "MISS";
}

// Prints the row of one run; whether it met every goal.
bool printRow(const Screen &screen, int rows, const std::optional<Figures> &figures, bool over,
              const std::optional<Figures> &base)
{
    const QByteArray size = !sizedInBytes(screen.list) ? QByteArray::number(rows)
        : rows >= 1 << 20                                          ? QByteArray::number(rows >> 20) + " MB"
                                                                   : QByteArray::number(rows) + " B";
    if (!figures) {
        std::printf("%-13s %9s  %s\n", screen.name, size.constData(),
                    over ? qPrintable(QStringLiteral("over %1 s").arg(limitSeconds)) : "failed (see above)");
        std::fflush(stdout);
        return false;
    }
    const bool stallOk = figures->stallMs <= stallGoalMs;
    const double beyond = figures->growthMib - figures->recordMib;
    // The growth goal is set at the largest sizes: 100,000 rows (or a row's longest list, under
    // the link's cap) and the single big items.
    const bool judged = rows >= 100000 || rows == screen.sizes.back() || screen.detail || screen.sizes.size() == 1;
    const bool growthOk = !judged || beyond <= growthGoalMb;
    const double ratio = base && base->firstMs > 0 ? figures->firstMs / base->firstMs : 0;
    const bool firstOk = !base || ratio <= firstRowsGoal;
    char ratioText[24] = "-";
    if (base)
        std::snprintf(ratioText, sizeof ratioText, "%.2fx %s", ratio, mark(firstOk));
    std::printf("%-13s %9s %9.1f %7lld %s %9.1f %s %9.0f %12s %9.0f  %s\n", screen.name, size.constData(),
                figures->recordMib, figures->stallMs, mark(stallOk), beyond, judged ? mark(growthOk) : "    ",
                figures->firstMs, ratioText, figures->openMs, mark(stallOk && growthOk && firstOk));
    std::fflush(stdout);
    return stallOk && growthOk && firstOk;
}

int parent(const QString &self, const QString &only)
{
    std::printf("goals: longest stall <= %lld ms; growth beyond the record <= %.0f MB at 100,000 rows and the big "
                "items; first rows (from the decoded reply) within %.0fx the 10-row screen's (median of %d); open ms: from the "
                "open, transfer and decode included\n\n",
                stallGoalMs, growthGoalMb, firstRowsGoal, baselineRounds);
    std::printf("%-13s %9s %9s %12s %14s %9s %12s %9s  %s\n", "screen", "rows", "record MB", "stall ms",
                "beyond rec MB", "first ms", "ratio", "open ms", "all");
    QElapsedTimer whole;
    whole.start();
    bool allPass = true;
    for (const Screen &screen : plan) {
        if (!only.isEmpty() && only != QLatin1String(screen.name) && only != QLatin1String(screen.screen))
            continue;
        bool over = false;
        // The 10-row screen: for a page, its own small item (a short body, a parcel of 10 steps).
        const int small = sizedInBytes(screen.list) ? 100 : 10;
        const auto base = run(self, screen, small, baselineRounds, over);
        allPass = printRow(screen, small, base, over, std::nullopt) && allPass;
        for (int rows : screen.sizes) {
            const auto figures = run(self, screen, rows, 1, over);
            allPass = printRow(screen, rows, figures, over, base) && allPass;
        }
    }
    std::printf("\n%.0f s in all; each run a fresh program process and computer; a run is cut off after %d s\n",
                whole.elapsed() / 1000.0, limitSeconds);
    return allPass ? 0 : 3;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("child")) {
        const QCoreApplication app(argc, argv);
        return parent(QCoreApplication::applicationFilePath(), mode);
    }
    if (argc < 7)
        return 2;
    platform::keepLargeBuffers();
    const QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QGuiApplication::setApplicationName(QStringLiteral("KestrelPhone"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                 QString::fromLocal8Bit(argv[5]).toInt(), QString::fromLocal8Bit(argv[6]));
}
