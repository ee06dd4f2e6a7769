/*
 * Posts notices over the session bus without waiting for the service, and answers whether that
 * service can be reached. Each tag has at most one Notify under way: send() marks the tag in
 * m_sending, and the reply stores the id in m_shown before a notice that waited goes out with it.
 * The permission check awaits the bus's answers in a coroutine instead, and an error answer counts
 * as no.
 */
#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QUrl>
#include <QVariantMap>

#include <QCoroSignal>

namespace platform {

namespace {

QDBusMessage busCall(const QString &method, const QString &name = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), method);
    if (!name.isEmpty())
        call << name;
    return call;
}

// The bus's answer to `call`, an error message included.
QCoro::Task<QDBusMessage> ask(QDBusMessage call)
{
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call));
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    co_return watcher.reply();
}

QVariant firstArgument(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst();
}

} // namespace

QCoro::Task<Notifier::Permission> FreedesktopNotifier::permission()
{
    if (!QDBusConnection::sessionBus().isConnected())
        co_return Permission::Denied;
    const QDBusMessage owned = co_await ask(busCall(QStringLiteral("NameHasOwner"), service));
    if (firstArgument(owned).toBool())
        co_return Permission::Authorised;
    // A service that is not running may still be started by the bus on the first call to it.
    const QDBusMessage startable = co_await ask(busCall(QStringLiteral("ListActivatableNames")));
    co_return firstArgument(startable).toStringList().contains(service) ? Permission::Authorised : Permission::Denied;
}

QCoro::Task<Notifier::Permission> FreedesktopNotifier::requestPermission()
{
    co_return co_await permission();
}

void FreedesktopNotifier::post(Notice notice)
{
    // While a tag's first notice is under way, a second waits here and a third overwrites it, so
    // only the first and third are sent.
    const auto sending = m_sending.find(notice.tag);
    if (sending != m_sending.end()) {
        *sending = std::move(notice);
        return;
    }
    send(notice);
}

void FreedesktopNotifier::send(const Notice &notice)
{
    m_sending.insert(notice.tag, std::nullopt);
    QVariantMap hints;
    if (!notice.picture.isEmpty())
        hints.insert(QStringLiteral("image-path"), QString::fromUtf8(QUrl::fromLocalFile(notice.picture).toEncoded()));
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    // An id of 0 asks for a new notice, and -1 leaves the time it stays on screen to the service.
    call << QGuiApplication::applicationDisplayName() << m_shown.value(notice.tag, 0u) << QString() << notice.title
         << notice.body << QStringList() << hints << -1;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, tag = notice.tag](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        // An error leaves the tag's earlier id as it was.
        if (!reply.isError())
            m_shown.insert(tag, reply.value());
        // take() frees the tag and hands over a notice of its own, so send() can mark the tag
        // again without touching what it reads.
        if (const std::optional<Notice> next = m_sending.take(tag))
            send(*next);
    });
}

} // namespace platform
