/*
 * Holds at most one screensaver cookie, asked for and given back by asynchronous D-Bus calls.
 * inhibit() sends the request and its reply brings the cookie. release() gives a held cookie back;
 * while the reply is still out it only clears m_wanted, and the reply's handler then returns the
 * cookie.
 */
#include "platform/IdleInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace platform {

namespace {

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(ScreenSaverInhibitor::service, ScreenSaverInhibitor::path,
                                          ScreenSaverInhibitor::service, method);
}

} // namespace

void ScreenSaverInhibitor::inhibit()
{
    m_wanted = true;
    // A second request would bring a second cookie, and m_cookie has room for one. When inhibit(),
    // release() and inhibit() all come before the reply, the first request's cookie serves.
    if (m_asking || m_cookie)
        return;
    m_asking = true;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("Used as a trackpad");
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        m_asking = false;
        const QDBusPendingReply<uint> reply = *done;
        // With m_asking cleared and no cookie kept, the next inhibit() asks again.
        if (reply.isError())
            return; // no screensaver here: nothing to switch off
        if (m_wanted)
            m_cookie = reply.value();
        else
            uninhibit(reply.value());
    });
}

void ScreenSaverInhibitor::release()
{
    m_wanted = false;
    if (!m_cookie)
        return;
    uninhibit(*m_cookie);
    m_cookie.reset();
}

void ScreenSaverInhibitor::uninhibit(uint cookie)
{
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie;
    QDBusConnection::sessionBus().asyncCall(call);
}

} // namespace platform
