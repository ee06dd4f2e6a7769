#pragma once

#include "platform/Shared.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace platform {

// Notices the program posts for the user to see at once, each with a picture when it has one.
// A later notice of the same tag takes the place of the earlier one. Tests put a fake in place.
class Notifier : public Shared<Notifier>
{
public:
    enum class Permission {
        NotDetermined, // nobody was asked yet
        Denied,
        Authorised,
    };

    struct Notice
    {
        QString tag; // notices of one tag replace each other
        QString title;
        QString body;
        QString picture; // a file of the program's own; empty for none
    };

    virtual ~Notifier() = default;

    // Whether notices may be posted now.
    virtual QCoro::Task<Permission> permission() = 0;
    // Asks the user where that was never done; the answer as permission() gives it afterwards.
    virtual QCoro::Task<Permission> requestPermission() = 0;
    // Posted without waiting; a notice that cannot be shown is dropped.
    virtual void post(Notice notice) = 0;
};

// The freedesktop notification service on the session bus ("org.freedesktop.Notifications"): a
// notice is one "Notify", its picture the "image-path" hint, and the id the service gave a tag's
// last notice goes as "replaces_id" with the tag's next one. Notices are authorised while the bus
// has the service or can start it; there is nobody to ask.
class FreedesktopNotifier final : public QObject, public Notifier
{
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");

    using QObject::QObject;
    QCoro::Task<Permission> permission() override;
    QCoro::Task<Permission> requestPermission() override;
    void post(Notice notice) override;

private:
    void send(const Notice &notice);

    QHash<QString, uint> m_shown; // tag -> the id of its notice on screen
    // Tags whose Notify is under way: the newest notice asked for meanwhile, sent once the id is
    // known, so that it replaces rather than stands beside the first.
    QHash<QString, std::optional<Notice>> m_sending;
};

} // namespace platform
