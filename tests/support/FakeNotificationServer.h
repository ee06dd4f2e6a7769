#pragma once

#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One Notify as the server read it.
struct Shown
{
    QString application;
    uint replaces = 0;
    QString summary;
    QString body;
    QVariantMap hints;
};

// The freedesktop notification server, on a connection of its own to the test's private bus.
// Ids count up from 7. A test that makes one lists this header among its sources, for moc.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    FakeNotificationServer()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notices")))
    {
        m_bus.registerObject(platform::FreedesktopNotifier::path, this, QDBusConnection::ExportAllSlots);
        m_bus.registerService(platform::FreedesktopNotifier::service);
    }
    ~FakeNotificationServer() override
    {
        m_bus.unregisterService(platform::FreedesktopNotifier::service);
        m_bus.unregisterObject(platform::FreedesktopNotifier::path);
        QDBusConnection::disconnectFromBus(QStringLiteral("notices"));
    }

    QList<Shown> shown;
    QList<uint> given; // the id each Notify was answered with

public slots:
    uint Notify(const QString &application, uint replaces, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &hints, int)
    {
        shown << Shown{application, replaces, summary, body, hints};
        given << (replaces ? replaces : m_next++);
        return given.last();
    }

private:
    QDBusConnection m_bus;
    uint m_next = 7;
};
