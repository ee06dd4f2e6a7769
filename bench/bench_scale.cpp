// The screens at scale: each screen opened on the test computer (a process of its own) with a
// list of 1,000, 10,000 and 100,000 rows, and single big items (a parcel of 20,000 steps, a home of
// 600 rooms, an 8 MB mail body in lines and in one line, 2,000 camera events with photos, a 1 MB
// Japanese translation with its romanisation), beside the same screen with 10 rows. Every list a
// screen shows from the computer has its rows, and so do one id under every row of a list, a long
// paste, what the user stores (saved phrases, user pages, a page's entries) and the folders the
// app reads (the Toss library, the photo picker): those are made in the program's home before it
// starts, by the program's own calls ("seed"). Every run is a fresh child process that pairs,
// opens the one screen in a window (offscreen, software Quick, the screen's QML type loaded
// beforehand) and reports:
// - the longest main-thread stall from the open until the first rows show and over a settling
//   window after (the screen's next polls where they come within it);
// - the growth of the peak resident size beyond the record's own decoded size (estimated as twice
//   its JSON size: its text held as UTF-16);
// - the time from the decoded reply to the first rows shown: from the screen's feed publishing the
//   record read from the reply (the last publish before the rows show) to the first row shown,
//   as a ratio to the 10-row screen's (the median of three rounds); from the record's coming to a
//   model that has no feed and says so (ScreenModel::recordCame: the work computer, the weather, the
//   mail detail, the camera's events); a screen whose page says neither (the Japanese result, a paste, the stored lists)
//   is timed from the open or the tap. Beside it, "open ms", the whole time from the open to the
//   first row, the reply's transfer and decode included.
// - for a folder the app reads, its floor: a plain readdir and statx pass over the same folder in
//   the same process just before the open (the median of three), beside the first rows;
// - for the coach's advice, timed from the tap: its floor, the same call made by a bare client
//   (sealed beforehand, posted with bare libcurl, the reply opened with libsodium; the median of
//   three, on the same computer after the run), and the phone's part past it beside the 10-row
//   screen's.
// A run that has not reported within the time limit is cut off and printed as "over N s"; a list
// the benchmark cannot fill prints as "missing". Every goal is judged at every size.
//
// ./benchmark scale [SCREEN]   only the rows of SCREEN when given

#include "support/BarePost.h"
#include "support/ChildEnvironment.h"
#include "support/ComputerProcess.h"
#include "support/HelperProcess.h"
#include "support/MemorySecretStore.h"
#include "support/PairedRuns.h"
#include "support/PeakMemory.h"
#include "support/SealedCall.h"
#include "support/StallWatch.h"

#include "app/HubFolder.h"
#include "camera/CameraAlerts.h"
#include "client/LinkClient.h"
#include "client/ScreenModel.h"
#include "kit/Palette.h"
#include "kit/Screens.h"
#include "kit/ViewEngine.h"
#include "link/LinkCodec.h"
#include "link/LinkFailure.h"
#include "link/SealingContext.h"
#include "mypages/MyPages.h"
#include "platform/Defaults.h"
#include "platform/LargeBuffers.h"
#include "program/DesktopBackends.h"
#include "toss/TossReceiver.h"
#include "translate/PhoneTranslator.h"
#include "translate/TranslateScreenModel.h"

#include <QClipboard>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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
    // it ("japanese": a text translated into Japanese by the computer; "paste": ROWS bytes pasted
    // into the Text tab; "star": the star of the first saved row; "pagesTab": Settings' Pages tab;
    // "picker": Toss's photo picker; "advise": the coach asked about a chat; "next": the
    // computer's next reply).
    const char *detail = nullptr;
    // With a detail: the objectName prefix of a row of the screen under it, shown before the
    // detail is measured.
    const char *under = nullptr;
    // What the screen is opened with, as its opener gives it: "yourPages" (the hub's folder of
    // the user's pages), "firstPage" (the first user page's id).
    const char *properties = nullptr;
};

// Whether `list` is a command making one big item of ROWS bytes, in place of "fill" (the paste
// is made by the program's side).
bool sizedInBytes(const QByteArray &list)
{
    return list == "mail.body" || list == "mail.line" || list == "translate.result" || list == "paste";
}

// Whether `list` is kept on the phone, seeded into the program's home before it starts (the
// stored settings through the program's own calls, the folders as files): "saved" (phrasebook
// entries), "mypages" (user pages), "blocks" (one user page's entries), "library" (files in the
// Toss library), "pictures" (photos in the pictures folder).
bool seededAtHome(const QByteArray &list)
{
    return list == "saved" || list == "mypages" || list == "blocks" || list == "library" || list == "pictures";
}

const std::vector<int> listSizes{1000, 10000, 100000};
const std::vector<int> storedSizes{1000, 10000};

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
    // Every other list the computer sends a screen.
    {"habits", "today", "habits", "habit-", 9, listSizes},
    {"events", "today", "events", "event-", 9, listSizes},
    {"reminders", "today", "reminders", "reminder-", 9, listSizes},
    {"modes", "computer", "modes", "modeRow", 7, listSizes},
    {"apps", "computer", "apps", "appRow", 7, listSizes},
    {"work log", "workComputer", "log", "sessionRow", 7, listSizes},
    {"assistant", "assistant", "lines", "bubble", 7, listSizes},
    {"outputs", "sound", "outputs", "output_", 7, listSizes},
    {"playing", "sound", "playing", "playingName", 7, listSizes},
    {"hours", "weather", "hours", "hourCell", 7, listSizes},
    {"days", "weather", "days", "dayRow", 7, listSizes},
    {"places", "weather", "places", "placeControl/chosenPlace", 7, listSizes},
    {"pinned", "shortcuts", "pinned", "shortcut-Pinned", 7, listSizes},
    {"deck pages", "deck", "deck.pages", "pageStrip/segment", 3, listSizes},
    {"advice", "wingman", "advice", "ideaLine", 3, listSizes, "advise", "replyCard"},
    // One id under every row: the second reply, which has to tell them apart.
    {"one key", "today", "repeated", "task-T-next", 9, {1000, 10000}, "next", "task-"},
    // What the user pastes and stores, and the folders the app reads.
    {"paste",
     "translate",
     "paste",
     "inputField|longInputText/longTextPiece",
     3,
     {100 << 10, 1 << 20},
     "paste",
     "translateScreen"},
    {"phrasebook", "translate", "saved", "savedCard/entryRow", 3, storedSizes},
    // The star of the first saved row tapped: the entry leaves the saved list for the recent one.
    {"star", "translate", "saved", "recentCard/entryRow", 3, storedSizes, "star", "savedCard/entryRow"},
    {"pages", "settings", "mypages", "myPageRow-", 3, storedSizes, "pagesTab", "tab-pages"},
    {"your pages", "hubFolder", "mypages", "pageTile", 3, storedSizes, nullptr, nullptr, "yourPages"},
    {"page", "myPage", "blocks", "tile-", 3, storedSizes, nullptr, nullptr, "firstPage"},
    {"page editor", "pageEditor", "blocks", "blockRow-", 3, storedSizes, nullptr, nullptr, "firstPage"},
    {"library", "toss", "library", "libraryRow", 7, listSizes},
    {"picker", "toss", "pictures", "pickerRow", 3, listSizes, "picker", "offer-"},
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
QQuickItem *shownRowUnder(QQuickItem *item, const QString &prefix)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName().startsWith(prefix) && shows(item))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shownRowUnder(child, prefix))
            return found;
    return nullptr;
}

QQuickItem *findNamed(QQuickItem *item, const QString &name);

// The same for a prefix "PARENT/ROW": a row under the visible item named PARENT, where the screen
// has rows of that name elsewhere too (the segments of a segmented control); and for "A|B", a row
// of either, where a screen shows a short item and a long one differently (a paste).
QQuickItem *shownRow(QQuickItem *item, const QString &prefix)
{
    if (prefix.contains(QLatin1Char('|'))) {
        for (const QString &either : prefix.split(QLatin1Char('|')))
            if (QQuickItem *found = shownRow(item, either))
                return found;
        return nullptr;
    }
    const qsizetype slash = prefix.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return shownRowUnder(item, prefix);
    QQuickItem *parent = findNamed(item, prefix.left(slash));
    return parent ? shownRowUnder(parent, prefix.mid(slash + 1)) : nullptr;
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

// When the feeds of the pages on screen last published a record (or their models without a feed
// last took one), in ms since `clock` started: each page's model is found on its way up (scan() on
// every turn) and followed from then on.
class FeedWatch
{
public:
    explicit FeedWatch(const QElapsedTimer &clock) : m_clock(clock) {}

    void scan(QQuickItem *item)
    {
        if (!item->isVisible())
            return;
        follow(item);
        for (QQuickItem *child : item->childItems())
            scan(child);
    }
    // The feed of `page`'s own model, visible or not: a page may show only after its first turns,
    // and a short reply can come before. A model without a feed says when it takes a reply's
    // record itself (the work computer's log, the weather).
    void follow(QQuickItem *page)
    {
        auto *model = page ? qobject_cast<ScreenModel *>(page->property("model").value<QObject *>()) : nullptr;
        if (!model || m_followed.contains(model))
            return;
        m_followed.insert(model);
        const auto published = [this] { m_publishedMs = m_clock.elapsed(); };
        if (model->feedBase())
            QObject::connect(model->feedBase(), &FeedBase::valueChanged, model->feedBase(), published);
        else
            QObject::connect(model, &ScreenModel::recordCame, model, published);
    }
    // -1 while none has published.
    qint64 publishedMs() const { return m_publishedMs; }

private:
    const QElapsedTimer &m_clock;
    QSet<ScreenModel *> m_followed;
    qint64 m_publishedMs = -1;
};

// Turns the event loop until `done` or `ms` have passed; whether `done` came. `done` is asked
// after each pass: processEvents given a time goes on for all of it while events keep coming (a
// page that fills itself over turns of a zero timer), which put off the check by that long.
template<class Done>
bool turnUntil(Done done, int ms)
{
    const QDeadlineTimer deadline(ms);
    QTimer wake; // a pass that waits for events waits at most this long
    wake.start(10);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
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
    // The program's engine incubates through its window's controller (a QQmlApplicationEngine
    // gives it its window's), so a screen's later parts are made between frames, not with it.
    opened.engine.setIncubationController(opened.window->incubationController());
    Palette::dress(opened.window.get());
    bool drawn = false;
    QObject::connect(
        opened.window.get(), &QQuickWindow::frameSwapped, opened.window.get(), [&drawn] { drawn = true; },
        Qt::SingleShotConnection);
    return turnUntil([&drawn] { return drawn; }, 30000);
}

// Opens `screen` in a stack of its own, with `properties` when given (as the screen's opener
// gives them: `open(id, properties)` on an empty stack).
bool openStack(Opened &opened, const QString &screen, const QVariantMap &properties = {})
{
    QQmlComponent component(&opened.engine);
    component.setData("import QtQuick\nimport Kestrel.Kit\nScreenStack {}", QUrl());
    opened.stack.reset(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{"root", screen}, {"startsAtOnce", properties.isEmpty()}})));
    if (!opened.stack)
        return false;
    opened.stack->setParentItem(opened.window->contentItem());
    opened.stack->setSize(opened.window->size());
    if (properties.isEmpty())
        return true;
    QVariant made;
    return QMetaObject::invokeMethod(opened.stack.get(), "open", Q_RETURN_ARG(QVariant, made), Q_ARG(QVariant, screen),
                                     Q_ARG(QVariant, properties))
        && made.value<QObject *>();
}

// What a screen is opened with ("yourPages", "firstPage"), from the stored pages as the hub
// reads them; nothing when there is nothing to open it with.
std::optional<QVariantMap> openedWith(const QString &name)
{
    if (name.isEmpty())
        return QVariantMap();
    if (name == QLatin1String("firstPage")) {
        if (MyPages::shared().pages().isEmpty())
            return std::nullopt;
        return QVariantMap{
            {QStringLiteral("pageID"), MyPages::shared().pages().first().id.toString(QUuid::WithoutBraces)}};
    }
    // The hub's last folder tile is the user's pages, while there are any.
    const HubGridModel hub;
    const QVariantList tiles = hub.tiles();
    const QVariantMap tile = tiles.isEmpty() ? QVariantMap() : tiles.last().toMap();
    if (tile.value(QStringLiteral("mine")).value<PageIds>().isEmpty())
        return std::nullopt;
    return QVariantMap{{QStringLiteral("title"), tile.value(QStringLiteral("title"))},
                       {QStringLiteral("pages"), tile.value(QStringLiteral("pages"))},
                       {QStringLiteral("mine"), tile.value(QStringLiteral("mine"))}};
}

// `bytes` of plain English text in sentences, as a long article copied whole.
QString pastedText(int bytes)
{
    const QString sentence = QStringLiteral(
        "The committee met on Tuesday to review the budget, and the second table has the regional split. ");
    QString text = sentence.repeated(bytes / int(sentence.size()) + 1);
    text.truncate(bytes);
    return text;
}

// Opens the page `detail` over the screen, as a tap on its first row does, or asks the screen for
// its result.
bool openDetail(Opened &opened, const QString &detail)
{
    QQuickItem *root = opened.window->contentItem();
    if (detail == QLatin1String("next"))
        return true; // the computer's next reply comes by itself
    if (detail == QLatin1String("paste")) {
        // The text is on the clipboard before the tap, as it would be.
        QQuickItem *button = findNamed(root, QStringLiteral("pasteButton"));
        return button && QMetaObject::invokeMethod(button, "clicked");
    }
    if (detail == QLatin1String("star")) {
        QQuickItem *row = shownRow(root, QStringLiteral("savedCard/entryRow"));
        QQuickItem *star = row ? findNamed(row, QStringLiteral("entryStar")) : nullptr;
        return star && QMetaObject::invokeMethod(star, "clicked");
    }
    if (detail == QLatin1String("pagesTab")) {
        QQuickItem *tab = findNamed(root, QStringLiteral("tab-pages"));
        return tab && QMetaObject::invokeMethod(tab, "clicked");
    }
    if (detail == QLatin1String("picker")) {
        QQuickItem *picker = findNamed(root, QStringLiteral("photoPicker"));
        return picker && QMetaObject::invokeMethod(picker, "open");
    }
    if (detail == QLatin1String("advise")) {
        QQuickItem *card = findNamed(root, QStringLiteral("replyCard"));
        QObject *tab = card ? card->property("model").value<QObject *>() : nullptr;
        return tab
            && tab->setProperty("chatText", QStringLiteral("Her: pancakes or waffles?\nMe: depends who's cooking"))
            && QMetaObject::invokeMethod(tab, "advise");
    }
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

// What the child is asked to open and watch.
struct Asked
{
    QString code;       // the computer's pairing code
    QString screen;     // the screen table's id
    QString rowPrefix;  // the objectName prefix of a shown row
    int settleMs = 0;
    QString detail;     // opened over the screen, or asked of it
    QString under;      // a row of the screen under the detail
    QString properties; // what the screen is opened with
    int bytes = 0;      // the paste's length
    QString list;       // the list seeded or filled
};

// The folder a seeded list lies in, or nothing for a list that is not a folder.
QString folderOf(const QString &list)
{
    if (list == QLatin1String("library"))
        return TossReceiver::folder();
    if (list == QLatin1String("pictures"))
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QString();
}

// What the file system itself takes to list `folder` and look at each entry once (its type,
// mode, owner, date and size, as a listing needs them): the median ms of three passes.
double floorMs(const QString &folder)
{
    std::vector<double> passes;
    const QByteArray path = QFile::encodeName(folder);
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer pass;
        pass.start();
        DIR *listing = ::opendir(path.constData());
        if (!listing)
            return -1;
        while (const dirent *entry = ::readdir(listing)) {
            struct statx looked {};
            ::statx(::dirfd(listing), entry->d_name, AT_NO_AUTOMOUNT,
                    STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_MTIME | STATX_SIZE, &looked);
        }
        ::closedir(listing);
        passes.push_back(double(pass.nsecsElapsed()) / 1e6);
    }
    return bench::median(passes);
}

// Opens `screen` (and `detail` over it when given) and answers
// "ok STALL_MS OPEN_MS GROWTH_MIB DECODED_MS FLOOR_MS": the first row's time from the open and
// from the last record a page's feed published or its model took before it (from the open when
// none came), and the
// folder's floor (-1 for a list that is not a folder); "ok missing" when there is nothing stored
// to open the screen with.
int child(const Asked &asked)
{
    DesktopBackends backends;
    LinkClient client(std::make_shared<MemorySecretStore>());
    const LinkClient::Scope clientInPlace(client);
    auto pairing = client.pair(asked.code);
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
    const QString &detail = asked.detail;
    const QString target = detail.isEmpty() ? asked.screen : detail;
    loadType(opened, asked.screen);
    if (!detail.isEmpty() && ScreenTable::contains(detail))
        loadType(opened, detail);
    // The stored pages are read as the program starts (the hub shows them; a long list on the
    // pool), before the open.
    if (asked.list == QLatin1String("mypages") || asked.list == QLatin1String("blocks"))
        turnUntil([] { return MyPages::shared().pagesRead(); }, 30000);
    const auto properties = openedWith(asked.properties);
    if (!properties) {
        std::puts("ok missing");
        std::fflush(stdout);
        return 0;
    }
    if (!detail.isEmpty()) {
        // The screen the page opens from, with its rows, before the page is measured.
        if (!openStack(opened, asked.screen, *properties)
            || !turnUntil([&] { return shownRow(opened.window->contentItem(), asked.under); }, limitSeconds * 1000)) {
            std::fputs("bench_scale: the screen under the page showed no rows\n", stderr);
            return 1;
        }
        turnFor(500);
        if (detail == QLatin1String("paste"))
            QGuiApplication::clipboard()->setText(pastedText(asked.bytes));
    }
    const QString folder = folderOf(asked.list);
    const double floor = folder.isEmpty() ? -1 : floorMs(folder);
    bench::resetPeak();
    const qint64 before = bench::statusKiB("VmRSS:");
    const bench::StallWatch watch;
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    FeedWatch feeds(sinceOpen);
    const bool opening = detail.isEmpty() ? openStack(opened, asked.screen, *properties) : openDetail(opened, detail);
    if (!opening) {
        std::fprintf(stderr, "bench_scale: %s did not open\n", qPrintable(target));
        return 1;
    }
    // A tap on the screen (a paste, a tab, the picker, the coach asked) is timed from the tap, not
    // from the screen's own polls.
    const bool tapped = !detail.isEmpty() && detail != QLatin1String("next") && detail != QLatin1String("japanese")
        && !ScreenTable::contains(detail);
    const auto rowShown = [&] {
        if (!tapped) {
            if (detail.isEmpty() || detail == QLatin1String("next"))
                feeds.follow(opened.stack->property("current").value<QQuickItem *>());
            feeds.scan(opened.window->contentItem());
        }
        return shownRow(opened.window->contentItem(), asked.rowPrefix) != nullptr;
    };
    if (!turnUntil(rowShown, limitSeconds * 1000)) {
        QStringList names;
        namesShown(opened.window->contentItem(), names);
        std::fprintf(stderr, "bench_scale: %s showed no row named %s* in %d s, only %s\n", qPrintable(target),
                     qPrintable(asked.rowPrefix), limitSeconds, qPrintable(names.join(QLatin1Char(' ')).left(2000)));
        std::puts("ok over");
        std::fflush(stdout);
        return 0;
    }
    if (detail == QLatin1String("paste")) {
        // The text is in its field at once; it has shown when the next frame is drawn.
        bool drawn = false;
        QObject::connect(
            opened.window.get(), &QQuickWindow::frameSwapped, opened.window.get(), [&drawn] { drawn = true; },
            Qt::SingleShotConnection);
        opened.window->update();
        turnUntil([&drawn] { return drawn; }, limitSeconds * 1000);
    }
    const qint64 openMs = sinceOpen.elapsed();
    const qint64 decodedMs = openMs - std::max<qint64>(feeds.publishedMs(), 0);
    turnFor(asked.settleMs);
    const qint64 growth = bench::statusKiB("VmHWM:") - before;
    std::printf("ok %lld %lld %.1f %lld %.1f\n", qint64(watch.longest()), openMs, mib(growth), decodedMs, floor);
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
    double floorMs = -1; // a folder's plain pass, -1 for other lists
    double callFloorMs = -1; // a bare client's same call, -1 where the screen makes none
};

// How a run ended without figures.
enum class Cut {
    none,
    failed,  // see the child's words above
    over,    // no rows within the limit
    missing, // the benchmark cannot fill this list
};

// Seeds `list` with `rows` rows into the home `home` as the program keeps them, in a process of
// the program's own with that home; the stored size in bytes, nothing when it cannot.
std::optional<double> seed(const QString &self, const QTemporaryDir &home, const QByteArray &list, int rows)
{
    bench::HelperProcess seeding(self, {QStringLiteral("seed"), QString::fromLatin1(list), QString::number(rows)},
                                 bench::childEnvironment(home));
    const auto line = bench::HelperProcess::okText(seeding.readLine(600000));
    return line ? std::optional(line->toDouble()) : std::nullopt;
}

// The median time of three "wingman.reply" calls a bare client makes to `computer`, after one that
// warms them up, each sealed beforehand under an id of its own, posted with bare libcurl and its
// reply opened; none when one fails.
std::optional<double> bareAdviceMs(const bench::ComputerProcess &computer)
{
    constexpr int calls = 4;
    QList<QByteArray> sealed;
    for (int n = 0; n < calls; ++n)
        sealed << bench::sealedCall(computer, QStringLiteral("wingman.reply"), {});
    bench::BarePost post(computer.port(), computer.device(), computer.host(0), "/rpc", sealed.first(), -1);
    std::vector<double> times;
    for (const QByteArray &call : std::as_const(sealed)) {
        // The first makes the connection, which the program's call had made before its tap.
        const bool warming = &call == &sealed.first();
        post.setBody(call);
        QElapsedTimer timer;
        timer.start();
        try {
            if (!post.post()
                || !LinkCodec::open(post.reply(), computer.key(), SealingContext::reply(computer.device()))
                        .contains(R"("ok":true)"))
                return std::nullopt;
        } catch (const LinkError &) {
            return std::nullopt;
        }
        if (!warming)
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return bench::median(times);
}

// One run of `screen` with `rows` rows on a computer of its own; nothing when it was cut off or
// failed (`cut` says which).
std::optional<Figures> runOnce(const QString &self, const Screen &screen, int rows, Cut &cut)
{
    cut = Cut::failed;
    bench::ComputerProcess computer;
    if (!computer.started() || !computer.tell("recording off"))
        return std::nullopt;
    const QByteArray list(screen.list);
    const QTemporaryDir home;
    double recordBytes = 0;
    if (seededAtHome(list)) {
        const auto stored = seed(self, home, list, rows);
        if (!stored) {
            cut = Cut::missing;
            return std::nullopt;
        }
        recordBytes = *stored;
    } else if (list == "paste") {
        recordBytes = rows;
    } else {
        const QByteArray command = sizedInBytes(list) ? list + ' ' + QByteArray::number(rows)
                                                      : "fill " + list + ' ' + QByteArray::number(rows);
        const auto size = computer.ask(command);
        if (!size) {
            cut = Cut::missing;
            return std::nullopt;
        }
        if (size->toLongLong() > linkCap) {
            std::fprintf(stderr, "bench_scale: %s of %d rows is %s bytes, over the link's cap\n", screen.name, rows,
                         size->constData());
            return std::nullopt;
        }
        recordBytes = size->toDouble();
    }
    const auto text = [](const char *word) { return QString::fromLatin1(word ? word : ""); };
    bench::HelperProcess app(self,
                             {QStringLiteral("child"), computer.pairingCode(), text(screen.screen), text(screen.row),
                              QString::number(screen.settleSeconds * 1000), text(screen.detail), text(screen.under),
                              text(screen.properties), QString::number(rows), text(screen.list)},
                             bench::childEnvironment(home));
    // Pairing, the window and the screen under a page come before the measured open; a child held
    // in one stall past the limit is cut off from here.
    const auto answer = app.readLine((setUpSeconds + limitSeconds + screen.settleSeconds) * 1000);
    const auto line = bench::HelperProcess::okText(answer);
    const bool over = (!answer && app.pid() > 0) || line == "over";
    if (over && app.pid() > 0)
        ::kill(pid_t(app.pid()), SIGKILL);
    if (over)
        cut = Cut::over;
    else if (line == "missing")
        cut = Cut::missing;
    if (!line || over || line == "missing")
        return std::nullopt;
    const QList<QByteArray> words = line->split(' ');
    if (words.size() != 5)
        return std::nullopt;
    cut = Cut::none;
    Figures figures;
    figures.stallMs = words[0].toLongLong();
    figures.openMs = words[1].toDouble();
    figures.growthMib = words[2].toDouble();
    figures.firstMs = words[3].toDouble();
    figures.floorMs = words[4].toDouble();
    figures.recordMib = 2 * recordBytes / (1 << 20); // the decoded record: its text as UTF-16
    if (screen.detail == QByteArrayView("advise")) {
        const auto bare = bareAdviceMs(computer);
        if (!bare) {
            std::fputs("bench_scale: the bare client's advice failed\n", stderr);
            return std::nullopt;
        }
        figures.callFloorMs = *bare;
    }
    return figures;
}

// The median figures of `rounds` runs, each figure's median on its own.
std::optional<Figures> run(const QString &self, const Screen &screen, int rows, int rounds, Cut &cut)
{
    std::vector<double> stalls, firsts, opens, growths, floors, callFloors;
    Figures last;
    for (int n = 0; n < rounds; ++n) {
        const auto figures = runOnce(self, screen, rows, cut);
        if (!figures)
            return std::nullopt;
        stalls.push_back(double(figures->stallMs));
        firsts.push_back(figures->firstMs);
        opens.push_back(figures->openMs);
        growths.push_back(figures->growthMib);
        floors.push_back(figures->floorMs);
        callFloors.push_back(figures->callFloorMs);
        last = *figures;
    }
    last.stallMs = qint64(bench::median(stalls));
    last.firstMs = bench::median(firsts);
    last.openMs = bench::median(opens);
    last.growthMib = bench::median(growths);
    last.floorMs = bench::median(floors);
    last.callFloorMs = bench::median(callFloors);
    return last;
}

const char *mark(bool pass)
{
    return pass ? "PASS" : "MISS";
}

// Prints the row of one run; whether it met every goal.
bool printRow(const Screen &screen, int rows, const std::optional<Figures> &figures, Cut cut,
              const std::optional<Figures> &base)
{
    const QByteArray size = !sizedInBytes(screen.list) ? QByteArray::number(rows)
        : rows >= 1 << 20                              ? QByteArray::number(rows >> 20) + " MB"
        : rows >= 1 << 10                              ? QByteArray::number(rows >> 10) + " KB"
                                                       : QByteArray::number(rows) + " B";
    if (!figures) {
        const QString why = cut == Cut::over ? QStringLiteral("over %1 s").arg(limitSeconds)
            : cut == Cut::missing            ? QStringLiteral("missing: the benchmark cannot fill it")
                                             : QStringLiteral("failed (see above)");
        std::printf("%-13s %9s  %s\n", screen.name, size.constData(), qPrintable(why));
        std::fflush(stdout);
        return false;
    }
    const bool stallOk = figures->stallMs <= stallGoalMs;
    const double beyond = figures->growthMib - figures->recordMib;
    const bool growthOk = beyond <= growthGoalMb;
    const double ratio = base && base->firstMs > 0 ? figures->firstMs / base->firstMs : 0;
    const bool firstOk = !base || ratio <= firstRowsGoal;
    char ratioText[24] = "-";
    if (base)
        std::snprintf(ratioText, sizeof ratioText, "%.2fx %s", ratio, mark(firstOk));
    std::printf("%-13s %9s %9.1f %7lld %s %9.1f %s %9.0f %12s %9.0f  %s\n", screen.name, size.constData(),
                figures->recordMib, figures->stallMs, mark(stallOk), beyond, mark(growthOk), figures->firstMs,
                ratioText, figures->openMs, mark(stallOk && growthOk && firstOk));
    if (figures->floorMs >= 0)
        std::printf("%-13s %9s   floor: %.1f ms for a plain readdir + statx pass over the folder; first rows %.1fx "
                    "that\n",
                    "", "", figures->floorMs, figures->floorMs > 0 ? figures->firstMs / figures->floorMs : 0.0);
    if (figures->callFloorMs >= 0) {
        const double past = figures->firstMs - figures->callFloorMs;
        char pastRatio[48] = "";
        if (base && base->callFloorMs >= 0 && base->firstMs - base->callFloorMs > 0)
            std::snprintf(pastRatio, sizeof pastRatio, ", %.2fx the 10-row screen's",
                          past / (base->firstMs - base->callFloorMs));
        std::printf("%-13s %9s   floor: %.1f ms for the same call by a bare client; first rows %.1f ms past it%s\n",
                    "", "", figures->callFloorMs, past, pastRatio);
    }
    std::fflush(stdout);
    return stallOk && growthOk && firstOk;
}

int parent(const QString &self, const QString &only)
{
    std::printf("goals at every size: longest stall <= %lld ms; growth beyond the record <= %.0f MB; first rows "
                "(from the decoded reply) within %.0fx the 10-row screen's (median of %d); open ms: from the open, "
                "transfer and decode included; a list the benchmark cannot fill is missing, which fails\n\n",
                stallGoalMs, growthGoalMb, firstRowsGoal, baselineRounds);
    std::printf("%-13s %9s %9s %12s %14s %9s %12s %9s  %s\n", "screen", "rows", "record MB", "stall ms",
                "beyond rec MB", "first ms", "ratio", "open ms", "all");
    QElapsedTimer whole;
    whole.start();
    bool allPass = true;
    for (const Screen &screen : plan) {
        if (!only.isEmpty() && only != QLatin1String(screen.name) && only != QLatin1String(screen.screen))
            continue;
        Cut cut = Cut::none;
        // The 10-row screen: for a page, its own small item (a short body, a parcel of 10 steps).
        const int small = sizedInBytes(screen.list) ? 100 : 10;
        const auto base = run(self, screen, small, baselineRounds, cut);
        allPass = printRow(screen, small, base, cut, std::nullopt) && allPass;
        const bool missing = cut == Cut::missing;
        for (int rows : screen.sizes) {
            // What cannot be filled at 10 rows cannot be at any size.
            const auto figures = missing ? std::nullopt : run(self, screen, rows, 1, cut);
            allPass = printRow(screen, rows, figures, cut, base) && allPass;
        }
    }
    std::printf("\n%.0f s in all; each run a fresh program process and computer; a run is cut off after %d s\n",
                whole.elapsed() / 1000.0, limitSeconds);
    return allPass ? 0 : 3;
}

// ---- the seed: what the phone keeps, made in a home of its own before the program starts there

// `count` empty files named `pattern` with their number in `folder` (what the lists read is the
// folder's entries, not the files: empty, 100,000 of them take no room on the disk); their names'
// length.
std::optional<double> makeFiles(const QString &folder, const QString &pattern, int count)
{
    if (!QDir().mkpath(folder))
        return std::nullopt;
    double names = 0;
    for (int n = 0; n < count; ++n) {
        const QString name = pattern.arg(n, 6, 10, QLatin1Char('0'));
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly))
            return std::nullopt;
        names += double(name.toUtf8().size());
    }
    return names;
}

// The size of the stored settings, every file of the configuration folder.
// What the stored settings come to on disk, once the store's writes have reached it.
double storedBytes()
{
    platform::standardDefaults()->sync();
    double bytes = 0;
    QDirIterator files(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += double(QFileInfo(files.next()).size());
    return bytes;
}

// A user page of `count` entries: buttons, links and notes in turn.
MyPage pageOf(int number, int count)
{
    MyPage page;
    page.id = QUuid::createUuid();
    page.title = QStringLiteral("Page %1").arg(number);
    page.symbol = QStringLiteral("sparkle");
    page.color = 0x3A7BD5;
    for (int n = 0; n < count; ++n) {
        MyBlock block;
        block.id = QUuid::createUuid();
        block.kind = MyBlockKinds::allCases[size_t(n % 3)];
        block.title = QStringLiteral("Entry %1").arg(n);
        block.value = block.kind == MyBlock::Kind::link ? QStringLiteral("https://example.com/%1").arg(n)
            : block.kind == MyBlock::Kind::note         ? QStringLiteral("Remember the second table, item %1.").arg(n)
                                                        : QStringLiteral("Open the report for week %1").arg(n);
        block.symbol = QStringLiteral("star");
        page.blocks.append(block);
    }
    return page;
}

// Seeds `list` with `rows` rows through the program's own calls and answers "ok BYTES" (the
// stored settings' size, or the files' names').
int seedHome(const QByteArray &list, int rows)
{
    std::optional<double> bytes;
    if (list == "saved") {
        {
            PhoneTranslator translator;
            const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-rows);
            for (int n = 0; n < rows; ++n) {
                PhoneTranslation entry;
                entry.id = QUuid::createUuid();
                entry.source = QStringLiteral("Where is the station number %1?").arg(n);
                entry.result = QStringLiteral("¿Dónde está la estación número %1?").arg(n);
                entry.from = QStringLiteral("en");
                entry.to = QStringLiteral("es");
                entry.date = PhoneTranslation::secondsOf(start.addSecs(n));
                translator.toggleSaved(entry);
            }
        } // its writes finished
        // The translator opens on its phrasebook, as when the user left it there.
        platform::standardDefaults()->setValue(TranslateScreenModel::tabKey,
                                               TranslateScreenModel::rawValue(TranslateScreenModel::Tab::Phrasebook));
        bytes = storedBytes();
    } else if (list == "mypages" || list == "blocks") {
        QList<MyPage> pages;
        const int count = list == "mypages" ? rows : 1;
        for (int n = 0; n < count; ++n)
            pages.append(pageOf(n + 1, list == "mypages" ? 3 : rows));
        MyPages::shared().setPages(pages);
        MyPages::shared().save();
        bytes = storedBytes();
    } else if (list == "library") {
        bytes = makeFiles(TossReceiver::folder(), QStringLiteral("notes-%1.txt"), rows);
    } else if (list == "pictures") {
        bytes = makeFiles(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                          QStringLiteral("IMG_%1.jpg"), rows);
    }
    if (!bytes)
        return 1;
    std::printf("ok %.0f\n", *bytes);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("child") && mode != QLatin1String("seed")) {
        const QCoreApplication app(argc, argv);
        return parent(QCoreApplication::applicationFilePath(), mode);
    }
    if (argc < (mode == QLatin1String("seed") ? 4 : 11))
        return 2;
    platform::keepLargeBuffers();
    const QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QGuiApplication::setApplicationName(QStringLiteral("KestrelPhone"));
    if (mode == QLatin1String("seed"))
        return seedHome(QByteArray(argv[2]), QByteArray(argv[3]).toInt());
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const auto word = [argv](int n) { return QString::fromLocal8Bit(argv[n]); };
    Asked asked;
    asked.code = word(2);
    asked.screen = word(3);
    asked.rowPrefix = word(4);
    asked.settleMs = word(5).toInt();
    asked.detail = word(6);
    asked.under = word(7);
    asked.properties = word(8);
    asked.bytes = word(9).toInt();
    asked.list = word(10);
    return child(asked);
}
