#include "ShareSheet.h"

#include "platform/FileNames.h"
#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace platform {

QCoro::Task<ShareSheet::Outcome> DesktopShareSheet::share(QString file)
{
    // Only "xdg-open"'s exit status tells whether anything took the file: QDesktopServices says
    // yes the moment it has started it.
    const QUrl address = fileNames::fileUrl(file);
    const bool opened = co_await UrlOpener::shared().openWaiting(address);
    if (opened)
        co_return Outcome::HandedOn;
    QGuiApplication::clipboard()->setText(fileNames::readable(file));
    co_return Outcome::PathCopied;
}

ShareSheet::Outcome DesktopShareSheet::shareText(QString text)
{
    QGuiApplication::clipboard()->setText(text);
    return Outcome::TextCopied;
}

} // namespace platform
