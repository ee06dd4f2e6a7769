#include "platform/UdpSender.h"

#include <QCoroSignal>
#include <QHostInfo>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

namespace platform {

namespace {

// The end of one send, taken once: by the lookup's answer or by the time limit.
class SendEnd : public QObject
{
    Q_OBJECT

public:
    bool done = false;
    QHostAddress address;

    void finish(QHostAddress found)
    {
        if (done)
            return;
        done = true;
        address = std::move(found);
        emit ended();
    }

signals:
    void ended();
};

} // namespace

SystemResolver::SystemResolver() : m_context(std::make_unique<QObject>()) {}
SystemResolver::~SystemResolver() = default;

int SystemResolver::lookup(const QString &name, std::function<void(QList<QHostAddress>)> done)
{
    return QHostInfo::lookupHost(name, m_context.get(),
                                 [done = std::move(done)](const QHostInfo &info) { done(info.addresses()); });
}

void SystemResolver::abort(int id)
{
    QHostInfo::abortHostLookup(id);
}

LinuxUdpSender::LinuxUdpSender(HostResolver *resolver, std::chrono::milliseconds limit)
    : m_system(resolver ? nullptr : std::make_unique<SystemResolver>())
    , m_resolver(resolver ? resolver : m_system.get())
    , m_limit(limit)
{
}

LinuxUdpSender::~LinuxUdpSender() = default;

QHostAddress LinuxUdpSender::preferred(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    return addresses.isEmpty() ? QHostAddress() : addresses.first();
}

QCoro::Task<void> LinuxUdpSender::send(QByteArray packet, QString host, quint16 port)
{
    QHostAddress address;
    if (!address.setAddress(host)) {
        auto end = std::make_unique<SendEnd>();
        QPointer<SendEnd> guard(end.get());
        HostResolver *resolver = m_resolver;
        const int id = resolver->lookup(host, [guard](QList<QHostAddress> found) {
            if (guard)
                guard->finish(preferred(found));
        });
        QTimer::singleShot(m_limit, end.get(), [guard, resolver, id] {
            if (guard && !guard->done) {
                resolver->abort(id);
                guard->finish(QHostAddress());
            }
        });
        if (!end->done)
            co_await qCoro(end.get(), &SendEnd::ended);
        address = end->address;
    }
    if (address.isNull())
        co_return;
    QUdpSocket socket;
    socket.writeDatagram(packet, address, port);
}

} // namespace platform

#include "UdpSender.moc"
