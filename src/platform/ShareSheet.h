#pragma once

#include "platform/Shared.h"

#include <QString>

namespace platform {

class DesktopShareSheet;

// Hands a file to whatever the user wants to do with it next.
class ShareSheet : public Shared<ShareSheet, DesktopShareSheet>
{
public:
    // What became of the file: handed on, or, where nothing takes it, its path on the clipboard
    // (which the user should be told).
    enum class Outcome { HandedOn, PathCopied };

    virtual ~ShareSheet() = default;
    virtual Outcome share(QString file) = 0;
};

// A desktop has no share sheet: the file opens in the program the desktop chooses for it
// (`UrlOpener`), and when none opens it, its path goes to the clipboard, to be pasted wherever the
// user likes.
class DesktopShareSheet final : public ShareSheet
{
public:
    Outcome share(QString file) override;
};

} // namespace platform
