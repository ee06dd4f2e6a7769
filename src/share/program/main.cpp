// pitchbox: sends the files, links and text it is given to the paired computer.

#include "platform/FileNames.h"
#include "platform/SecretServiceStore.h"
#include "platform/SensorMotionSource.h"
#include "share/program/ShareViewController.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

// Imports the share program's QML modules.
#include "KestrelModules.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the share as Cancel does, so the working folder goes with it.
void cancelOnSignals(ShareModel &model, QObject &owner)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, &model, [&model, notifier] {
        notifier->setEnabled(false);
        model.cancel();
    });
    struct sigaction action
    {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Its own name, so its defaults are its own: they hold no computer word, and the link's texts
    // say "Mac".
    QGuiApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QGuiApplication::setApplicationName(QStringLiteral("Pitchbox"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Toss"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    platform::SensorMotionSource motion;
    ShareViewController controller(std::make_shared<platform::SecretServiceStore>(), motion);
    cancelOnSignals(controller.model(), controller);
    // Read from the bytes, as Qt leaves them once it has taken its own: a path whose name is not
    // UTF-8 keeps it, where arguments() would decode it into a name nothing holds.
    QStringList arguments;
    for (int n = 1; n < argc; ++n)
        arguments << platform::fileNames::fromBytes(argv[n]);
    if (!controller.start(share::providersOf(arguments))) {
        controller.model().cancel();
        return 1;
    }
    return app.exec();
}
