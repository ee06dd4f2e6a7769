#pragma once

#include "platform/Shared.h"

#include <QCoroTask>
#include <QUrl>

#include <chrono>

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
    // Opens the address and waits, without holding the event loop, until what opens it said
    // whether it did: true when it did (or is still at it after a few seconds, as a browser it
    // started in the foreground is), false when it failed. By default, open()'s answer.
    virtual QCoro::Task<bool> openWaiting(QUrl url);
};

// The desktop's handlers. open() goes through QDesktopServices, whose answer is only whether a
// handler was started; openWaiting() runs "xdg-open" (the program QDesktopServices starts) and
// reads its exit status.
class DesktopUrlOpener final : public UrlOpener
{
public:
    // How long "xdg-open" may take to answer before the handler counts as at work.
    explicit DesktopUrlOpener(std::chrono::milliseconds answerWait = std::chrono::seconds(5))
        : m_answerWait(answerWait)
    {
    }

    bool open(const QUrl &url) override;
    QCoro::Task<bool> openWaiting(QUrl url) override;

private:
    std::chrono::milliseconds m_answerWait;
};

} // namespace platform
