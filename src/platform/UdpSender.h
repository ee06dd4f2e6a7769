#pragma once

#include "platform/Shared.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class LinuxUdpSender;

// Sends single UDP datagrams (wake-on-LAN). A send never fails: it ends when the datagram went
// out, when it could not, or when its time limit passes, whichever comes first.
class UdpSender : public Shared<UdpSender, LinuxUdpSender>
{
public:
    virtual ~UdpSender() = default;
    virtual QCoro::Task<void> send(QByteArray packet, QString host, quint16 port) = 0;
};

// Turns host names into addresses. `done` is called once, from the event loop, unless the lookup
// is aborted first.
class HostResolver
{
public:
    virtual ~HostResolver() = default;
    virtual int lookup(const QString &name, std::function<void(QList<QHostAddress>)> done) = 0;
    virtual void abort(int id) = 0;
};

// The system's resolver (QHostInfo).
class SystemResolver final : public HostResolver
{
public:
    SystemResolver();
    ~SystemResolver() override;
    int lookup(const QString &name, std::function<void(QList<QHostAddress>)> done) override;
    void abort(int id) override;

private:
    std::unique_ptr<QObject> m_context;
};

// QUdpSocket, one per datagram, released when the send ends. Linux sockets from Qt have broadcast
// permission, so subnet broadcast addresses work. A host is sent to only when it is an address in
// its strict text or a name (strictAddress(), isHostName()); a name takes its first IPv4
// address, else its first address.
class LinuxUdpSender final : public UdpSender
{
public:
    static constexpr std::chrono::milliseconds defaultLimit{1500};

    // `resolver` must outlive the sender; nullptr means the system's.
    explicit LinuxUdpSender(HostResolver *resolver = nullptr, std::chrono::milliseconds limit = defaultLimit);
    ~LinuxUdpSender() override;

    QCoro::Task<void> send(QByteArray packet, QString host, quint16 port) override;

    static QHostAddress preferred(const QList<QHostAddress> &addresses);
    // The address of a strict dotted quad (four decimal parts of 0 to 255, no leading zeros) or
    // of an IPv6 address in its standard text; nothing for any other text.
    static std::optional<QHostAddress> strictAddress(const QString &host);
    // A DNS name (letters, digits and inner hyphens, labels of 1 to 63, at most 253 in all)
    // whose last label holds a letter and is no hexadecimal number, so no parser reads it as an
    // address.
    static bool isHostName(const QString &host);

private:
    std::unique_ptr<SystemResolver> m_system;
    HostResolver *m_resolver;
    std::chrono::milliseconds m_limit;
};

} // namespace platform
