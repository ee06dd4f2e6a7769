#include "ShareSheet.h"

#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace platform {

ShareSheet::Outcome DesktopShareSheet::share(QString file)
{
    if (UrlOpener::shared().open(QUrl::fromLocalFile(file)))
        return Outcome::HandedOn;
    QGuiApplication::clipboard()->setText(file);
    return Outcome::PathCopied;
}

ShareSheet::Outcome DesktopShareSheet::shareText(QString text)
{
    QGuiApplication::clipboard()->setText(text);
    return Outcome::TextCopied;
}

} // namespace platform
