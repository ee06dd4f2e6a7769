// Loaded into a Qt Quick program with LD_PRELOAD, so the program itself is measured as it stands:
// it prints, on standard output, the moments the program reaches, each as
//   <what> <monotonic ns> <CPU ns of the whole process> <resident KiB>
// and ends the program once it has said all it was asked (KX_PROBE):
// - "frame": "frame" at the first frame a window shows;
// - "tabs": "frame", then "tabs" at the first frame that shows the paired tabs;
// - "memory": "frame", then, once the tabs show, "tab<i>" on each tab in turn once it has stood
//   idle there for KX_PROBE_IDLE_MS;
// - "idle": "frame", then "tab<i>" at the same moments, for a program without tabs.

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

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

void report(const char *what)
{
    std::printf("%s %lld %lld %lld\n", what, static_cast<long long>(nsOf(CLOCK_MONOTONIC)),
                static_cast<long long>(nsOf(CLOCK_PROCESS_CPUTIME_ID)), static_cast<long long>(residentKiB()));
    std::fflush(stdout);
}

// Ends at once: what the program would do on its way out is not measured.
[[noreturn]] void end()
{
    std::fflush(stdout);
    std::_Exit(0);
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
    Probe() : m_mode(qgetenv("KX_PROBE")), m_idleMs(qEnvironmentVariableIntValue("KX_PROBE_IDLE_MS")) {}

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
        }
        if (m_tabsShown || !showsTabs(m_window->contentItem()))
            return;
        m_tabsShown = true;
        if (m_mode == "tabs") {
            report("tabs");
            end();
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
            report(QByteArray("tab" + QByteArray::number(tab)).constData());
            visitTab(tab + 1, tabs);
        });
    }

    const QByteArray m_mode;
    const int m_idleMs;
    QQuickWindow *m_window = nullptr;
    bool m_framed = false;
    bool m_tabsShown = false;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new Probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
