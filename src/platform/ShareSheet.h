#pragma once

#include "platform/Shared.h"

#include <QCoroTask>
#include <QString>

namespace platform {

class DesktopShareSheet;

// Hands a file or a text to whatever the user wants to do with it next.
class ShareSheet : public Shared<ShareSheet, DesktopShareSheet>
{
public:
    // What became of the file or text: handed on, or, where nothing takes it, the file's path or
    // the text itself on the clipboard (which the user should be told).
    enum class Outcome { HandedOn, PathCopied, TextCopied };

    virtual ~ShareSheet() = default;
    // Waits, without holding the event loop, until whatever takes the file said whether it did.
    virtual QCoro::Task<Outcome> share(QString file) = 0;
    virtual Outcome shareText(QString text) = 0;
};

// A desktop has no share sheet: the file opens in the program the desktop chooses for it
// (`UrlOpener::openWaiting`, which hears whether it did), and when none opens it, its path goes to
// the clipboard, to be pasted wherever the user likes. A text has no program of its own on a
// desktop: it always goes to the clipboard.
class DesktopShareSheet final : public ShareSheet
{
public:
    QCoro::Task<Outcome> share(QString file) override;
    Outcome shareText(QString text) override;
};

} // namespace platform
