// Loaded into a Qt Quick program with LD_PRELOAD, so the program itself is measured as it stands:
// it prints, on standard output, the moments the program reaches, each as
//   <what> <monotonic ns> <CPU ns of the whole process> <resident KiB> <anonymous resident KiB>
// and ends the program once it has said all it was asked (KX_PROBE):
// - "frame": "frame" at the first frame a window shows;
// - "tabs": "frame", then "tabs" at the first frame that shows the paired tabs;
// - "memory": "frame", then, once the tabs show, "tab<i>" on each tab in turn once it has stood
//   idle there for KX_PROBE_IDLE_MS;
// - "idle": "frame", then "tab<i>" at the same moments, for a program without tabs;
// - "all": "frame" and "tabs", then each further tab chosen in turn as a user taps through them,
//   KX_PROBE_IDLE_MS after the frame that showed the tab before (0: on the next turn of the event
//   loop): "tap<i>" as it is chosen, "shown<i>" at the first frame that shows its screen,
//   "filled<i>" at the first that shows it with its record (no loading state on it), and "all"
//   once every tab has been shown filled; then "rest" after standing idle KX_PROBE_REST_MS;
// - "rest": "frame", then "rest" KX_PROBE_REST_MS later, for a program without tabs.
// With KX_PROBE_SMAPS set to a folder, the process's /proc/self/smaps is copied into it at "rest"
// (as smaps-<program>-<pid>) and at each "tab<i>" (as smaps-<program>-<pid>-tab<i>), for a
// profile of what stays resident.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int tabCount = 5;

qint64 nsOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Resident
{
    qint64 wholeKiB = -1;
    // What no file holds (heaps, stacks): the page cache's pages of files mapped in do not count.
    qint64 anonymousKiB = -1;
};

Resident resident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    Resident sizes;
    if (!status.open(QIODevice::ReadOnly))
        return sizes;
    const auto kiBAfter = [](const QByteArray &line, qsizetype name) {
        return line.mid(name).trimmed().split(' ').first().toLongLong();
    };
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            sizes.wholeKiB = kiBAfter(line, 6);
        else if (line.startsWith("RssAnon:"))
            sizes.anonymousKiB = kiBAfter(line, 8);
    }
    return sizes;
}

void report(const char *what)
{
    const Resident sizes = resident();
    std::printf("%s %lld %lld %lld %lld\n", what, static_cast<long long>(nsOf(CLOCK_MONOTONIC)),
                static_cast<long long>(nsOf(CLOCK_PROCESS_CPUTIME_ID)), static_cast<long long>(sizes.wholeKiB),
                static_cast<long long>(sizes.anonymousKiB));
    std::fflush(stdout);
}

// Ends at once: what the program would do on its way out is not measured.
[[noreturn]] void end()
{
    std::fflush(stdout);
    std::_Exit(0);
}

void saveMappings(const QByteArray &moment = {})
{
    const QString folder = qEnvironmentVariable("KX_PROBE_SMAPS");
    if (folder.isEmpty())
        return;
    QFile mappings(QStringLiteral("/proc/self/smaps"));
    QFile copy(
        QStringLiteral("%1/smaps-%2-%3")
            .arg(folder, QCoreApplication::applicationName(), QString::number(QCoreApplication::applicationPid()))
        + (moment.isEmpty() ? QString() : QLatin1Char('-') + QString::fromLatin1(moment)));
    if (mappings.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        copy.write(mappings.readAll());
}

bool showsTabs(QQuickItem *item)
{
    if (!item->isVisible())
        return false;
    if (item->objectName() == QLatin1String("mainTabs"))
        return true;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        if (showsTabs(child))
            return true;
    return false;
}

// Whether `item` or an item inside it shows the loading state of a page without its record.
bool showsLoading(QQuickItem *item)
{
    if (!item->isVisible())
        return false;
    if (item->objectName() == QLatin1String("pageLoading"))
        return true;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        if (showsLoading(child))
            return true;
    return false;
}

// The item named `name` in the item tree under `item` (a repeater's items are not its QObject
// children).
QQuickItem *itemNamed(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    return nullptr;
}

QObject *tabsModelIn(QObject *root)
{
    const auto objects = root->findChildren<QObject *>();
    for (QObject *object : objects)
        if (qstrcmp(object->metaObject()->className(), "MainTabsModel") == 0)
            return object;
    return nullptr;
}

class Probe : public QObject
{
public:
    Probe()
        : m_mode(qgetenv("KX_PROBE"))
        , m_idleMs(qEnvironmentVariableIntValue("KX_PROBE_IDLE_MS"))
        , m_restMs(qEnvironmentVariableIntValue("KX_PROBE_REST_MS"))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_window && watched->isWindowType()) {
            if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
                m_window = window;
                connect(window, &QQuickWindow::frameSwapped, this, &Probe::frameShown, Qt::DirectConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void frameShown()
    {
        if (!m_framed) {
            m_framed = true;
            report("frame");
            if (m_mode == "frame")
                end();
            if (m_mode == "idle")
                return visitTab(0, nullptr);
            if (m_mode == "rest")
                return rest();
        }
        if (m_tapped >= 0)
            return tapShown();
        if (m_tabsShown || !showsTabs(m_window->contentItem()))
            return;
        m_tabsShown = true;
        if (m_mode == "tabs") {
            report("tabs");
            end();
        }
        if (m_mode == "all") {
            report("tabs");
            m_tabs = tabsModelIn(m_window);
            return tapAfterPause(1);
        }
        // Leaves the frame's emission before the tabs change.
        QTimer::singleShot(0, this, [this] { visitTab(0, tabsModelIn(m_window)); });
    }

    void visitTab(int tab, QObject *tabs)
    {
        if (tab == tabCount)
            end();
        if (tabs)
            tabs->setProperty("tab", tab);
        QTimer::singleShot(m_idleMs, this, [this, tab, tabs] {
            const QByteArray moment = "tab" + QByteArray::number(tab);
            report(moment.constData());
            saveMappings(moment);
            visitTab(tab + 1, tabs);
        });
    }

    // Chooses tab `tab` once the window has stood KX_PROBE_IDLE_MS; the frame that shows it is
    // then awaited by tapShown().
    void tapAfterPause(int tab)
    {
        QTimer::singleShot(m_idleMs, this, [this, tab] {
            if (tab == tabCount) {
                report("all");
                return rest();
            }
            m_tapped = tab;
            m_shownTab = false;
            report(QByteArray("tap" + QByteArray::number(tab)).constData());
            m_tabs->setProperty("tab", tab);
            m_window->update();
        });
    }

    // At each frame after a tap: the tab's screen made and on view, then without its loading state.
    void tapShown()
    {
        const QByteArray number = QByteArray::number(m_tapped);
        QQuickItem *page = itemNamed(m_window->contentItem(), QStringLiteral("tabPage") + QString::number(m_tapped));
        const auto *screen = page ? page->property("current").value<QQuickItem *>() : nullptr;
        if (!screen || !screen->isVisible())
            return;
        if (!m_shownTab) {
            m_shownTab = true;
            report(QByteArray("shown" + number).constData());
        }
        if (showsLoading(page))
            return;
        report(QByteArray("filled" + number).constData());
        const int next = m_tapped + 1;
        m_tapped = -1;
        tapAfterPause(next);
    }

    void rest()
    {
        QTimer::singleShot(m_restMs, this, [] {
            report("rest");
            saveMappings();
            end();
        });
    }

    const QByteArray m_mode;
    const int m_idleMs;
    const int m_restMs;
    QQuickWindow *m_window = nullptr;
    QObject *m_tabs = nullptr;
    bool m_framed = false;
    bool m_tabsShown = false;
    // The tab last chosen until it has been shown filled, else -1.
    int m_tapped = -1;
    bool m_shownTab = false;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new Probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
