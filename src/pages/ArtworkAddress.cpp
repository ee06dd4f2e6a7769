/*
 * Parses address text strictly, refusing malformed text instead of repairing it.
 */
#include "pages/ArtworkAddress.h"

#include "platform/UrlOpener.h"

QUrl ArtworkAddress::of(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return platform::isWebLink(url) ? url : QUrl();
}
