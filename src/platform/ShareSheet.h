#pragma once

#include "platform/Shared.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

class DesktopShareSheet;

// Hands a file to whatever the user wants to do with it next.
class ShareSheet : public Shared<ShareSheet, DesktopShareSheet>
{
public:
    virtual ~ShareSheet() = default;
    virtual void share(QString file) = 0;
};

// A desktop has no share sheet: the file opens in the program the desktop chooses for it, and
// when none opens it, its path goes to the clipboard, to be pasted wherever the user likes.
class DesktopShareSheet final : public ShareSheet
{
public:
    using Opener = std::function<bool(const QUrl &)>;

    // `open` stands in for the desktop (tests); QDesktopServices::openUrl unless given.
    explicit DesktopShareSheet(Opener open = {});

    void share(QString file) override;

private:
    Opener m_open;
};

} // namespace platform
