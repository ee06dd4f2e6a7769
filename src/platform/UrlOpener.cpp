#include "UrlOpener.h"

#include "ProcessExit.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>

namespace platform {

bool isWebLink(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QCoro::Task<bool> UrlOpener::openWaiting(QUrl url)
{
    co_return open(url);
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QCoro::Task<bool> DesktopUrlOpener::openWaiting(QUrl url)
{
    // Owned by the application, so a handler still at work when the program ends goes with it.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The address as one argument, never through a shell. Started and waited for at once: a
    // program that cannot start says so at once (awaiting the start signal would sit out its
    // whole time-out).
    process->start(QStringLiteral("xdg-open"), {QString::fromUtf8(url.toEncoded())});
    if (!process->waitForStarted()) {
        process->deleteLater();
        co_return false;
    }
    if (!co_await waitForExit(process, m_answerWait)) {
        // A handler still at work is left to end by itself.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        co_return true;
    }
    process->deleteLater();
    co_return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

} // namespace platform
