#pragma once

#include "platform/Shared.h"

#include <QObject>

#include <optional>

namespace platform {

// Keeps the computer's screen from going idle while a screen asks for it: the phone's idle timer
// switched off while it serves as a trackpad. Asking never waits and never fails visibly.
class IdleInhibitor : public Shared<IdleInhibitor>
{
public:
    virtual ~IdleInhibitor() = default;
    // The screen came up: no idling from now on.
    virtual void inhibit() = 0;
    // The screen went away: idling as usual again.
    virtual void release() = 0;
};

// The freedesktop screensaver on the session bus ("org.freedesktop.ScreenSaver"). Calls go out
// asynchronously; without a service that answers nothing happens. A release that comes before
// the answer lets go of the cookie as soon as it arrives.
class ScreenSaverInhibitor final : public QObject, public IdleInhibitor
{
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

    using QObject::QObject;
    void inhibit() override;
    void release() override;

private:
    void uninhibit(uint cookie);

    bool m_wanted = false;
    bool m_asking = false;
    std::optional<uint> m_cookie;
};

} // namespace platform
