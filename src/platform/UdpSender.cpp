/*
 * Sends one UDP datagram to a host given as text, resolving it first when it is a name. The text
 * is sorted by strict checks: an address goes straight to the socket, a name goes through the
 * resolver, and other text ends the send with nothing sent. For a name, the resolver's answer and
 * a timer race to finish one shared end object, on which the coroutine waits. Failures are not
 * reported, so a caller learns only that the send is over.
 */
#include "platform/UdpSender.h"

#include <QCoroSignal>
#include <QHostInfo>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>

#include <algorithm>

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
        // The first caller wins: a later answer can't replace the address the send goes on with.
        if (done)
            return;
        // Both fields are set before the signal, because the waiting send reads them once it
        // resumes.
        done = true;
        address = std::move(found);
        emit ended();
    }

signals:
    void ended();
};

// ASCII only, unlike QChar::isLetter(), so a name with "é" in it is no host name here.
bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Four decimal parts of 0 to 255 without leading zeros, and nothing else.
std::optional<quint32> dottedQuad(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &part : parts) {
        // At most three digits keeps the value below 1000, so it can't overflow; "0" passes, "010"
        // does not.
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.front() == QLatin1Char('0')))
            return std::nullopt;
        uint value = 0;
        for (const QChar c : part) {
            if (!isDigit(c))
                return std::nullopt;
            value = value * 10 + uint(c.unicode() - u'0');
        }
        if (value > 255)
            return std::nullopt;
        address = address << 8 | value;
    }
    return address;
}

bool isLabel(const QString &label)
{
    // The empty check must come first, as front() and back() need a character. It also turns down
    // "a..b" and a name with a trailing dot.
    if (label.isEmpty() || label.size() > 63 || label.front() == QLatin1Char('-') || label.back() == QLatin1Char('-'))
        return false;
    return std::all_of(label.begin(), label.end(),
                       [](QChar c) { return isLetter(c) || isDigit(c) || c == QLatin1Char('-'); });
}

// "0x7f" and the like: the system's address parsers read them as numbers.
bool isHexNumber(const QString &label)
{
    // A bare "0x" counts too, since all_of is true for an empty range.
    return label.size() >= 2 && label[0] == QLatin1Char('0') && label[1].toLower() == QLatin1Char('x')
        && std::all_of(label.begin() + 2, label.end(), isHexDigit);
}

} // namespace

SystemResolver::SystemResolver() : m_context(std::make_unique<QObject>()) {}
SystemResolver::~SystemResolver() = default;

int SystemResolver::lookup(const QString &name, std::function<void(QList<QHostAddress>)> done)
{
    // The context object ties the callback to this resolver: once it is destroyed, no answer is
    // delivered. A failed lookup arrives as an empty list.
    return QHostInfo::lookupHost(name, m_context.get(),
                                 [done = std::move(done)](const QHostInfo &info) { done(info.addresses()); });
}

void SystemResolver::abort(int id)
{
    QHostInfo::abortHostLookup(id);
}

// m_system is declared before m_resolver, so it is already built when its pointer is taken here.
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
    // An empty list gives a null address, which send() takes as nothing to send to.
    return addresses.isEmpty() ? QHostAddress() : addresses.first();
}

std::optional<QHostAddress> LinuxUdpSender::strictAddress(const QString &host)
{
    if (const auto quad = dottedQuad(host))
        return QHostAddress(*quad);
    // inet_pton reads IPv6 in its standard text only (its IPv4 tail a strict quad, no scope).
    const bool plain = std::all_of(host.begin(), host.end(), [](QChar c) {
        return isHexDigit(c) || c == QLatin1Char(':') || c == QLatin1Char('.');
    });
    in6_addr address{};
    // The character test also rules out an embedded NUL, at which inet_pton would stop and accept
    // just the text before it.
    if (plain && host.contains(QLatin1Char(':')) && inet_pton(AF_INET6, host.toLatin1().constData(), &address) == 1)
        return QHostAddress(reinterpret_cast<const quint8 *>(&address));
    return std::nullopt;
}

bool LinuxUdpSender::isHostName(const QString &host)
{
    if (host.size() > 253)
        return false;
    const QStringList labels = host.split(QLatin1Char('.'));
    const QString &last = labels.back();
    // "127.1" fails for want of a letter in its last label; "0x7f" has one, the x, and needs the
    // separate test.
    return std::all_of(labels.begin(), labels.end(), isLabel) && std::any_of(last.begin(), last.end(), isLetter)
        && !isHexNumber(last);
}

QCoro::Task<void> LinuxUdpSender::send(QByteArray packet, QString host, quint16 port)
{
    // Every other text is skipped: the system's parsers would read "010.0.0.7" as octal, "127.1"
    // or "2130706433" as 127.0.0.1, and send where no one meant to.
    std::optional<QHostAddress> strict = strictAddress(host);
    if (!strict && !isHostName(host))
        co_return;
    QHostAddress address = strict.value_or(QHostAddress());
    if (!strict) {
        auto end = std::make_unique<SendEnd>();
        // Becomes null when the coroutine's frame, which owns the end, is gone, so a late answer
        // is dropped.
        QPointer<SendEnd> guard(end.get());
        HostResolver *resolver = m_resolver;
        const int id = resolver->lookup(host, [guard](QList<QHostAddress> found) {
            if (guard)
                guard->finish(preferred(found));
        });
        // With the end as its context, the timer's callback goes away with the send.
        QTimer::singleShot(m_limit, end.get(), [guard, resolver, id] {
            if (guard && !guard->done) {
                resolver->abort(id);
                guard->finish(QHostAddress());
            }
        });
        // Had the resolver answered inside lookup(), the signal would be past and waiting for it
        // would never end.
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
