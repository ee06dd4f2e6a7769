#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <QCoroTask>

namespace bench {

// The benchmark's application object, made on the first call: `App` (QGuiApplication for those
// that make pictures), offscreen, with the program's defaults and caches in a folder of the run's
// own rather than the user's. It is never destroyed: as a static it would go among the exit
// handlers, where a post routine of Qt GUI crashed once the camera's window had been shown.
template<class App = QCoreApplication>
void ensureApplication(const char *name)
{
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8() + "/config");
    qputenv("XDG_CACHE_HOME", home.path().toUtf8() + "/cache");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static QByteArray program(name);
    static char *argv[] = {program.data(), nullptr};
    static const App *application = new App(argc, argv);
    Q_UNUSED(application);
}

// Whether `task` ended without throwing.
inline QCoro::Task<bool> succeeds(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

} // namespace bench
