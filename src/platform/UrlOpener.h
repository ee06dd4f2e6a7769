#pragma once

#include "platform/Shared.h"

#include <QUrl>

namespace platform {

// The one rule for addresses from outside that are opened or fetched: a valid http or https URL
// with a host. Anything else (file:, data:, a bare path) counts as no valid address.
bool isWebLink(const QUrl &url);

class DesktopUrlOpener;

// Hands an address to whatever on the machine opens it: a web link to the browser, a file to the
// program made for its kind.
class UrlOpener : public Shared<UrlOpener, DesktopUrlOpener>
{
public:
    virtual ~UrlOpener() = default;
    // True once something took the address; false when nothing on the machine opens it.
    virtual bool open(const QUrl &url) = 0;
};

// The desktop's handlers, through QDesktopServices: its answer is whether a handler was started.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};

} // namespace platform
