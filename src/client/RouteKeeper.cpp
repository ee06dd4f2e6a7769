#include "client/RouteKeeper.h"

#include "client/LinkClient.h"
#include "link/AwayRelay.h"

namespace {

const QString anywhereHosts = QStringLiteral("anywhere.hosts");
const QString relayInfo = QStringLiteral("relay.info");

// What a typed address must show before it is trusted: the computer opened our sealed request
// and answered under the pairing key. Anything on the network can answer the open probe.
bool answeredSealed(const LinkFailure &failure)
{
    return failure.kind() == LinkFailure::Case::Rejected || failure.kind() == LinkFailure::Case::AlreadyDone;
}

QString cleanAddress(QString text)
{
    text = text.trimmed();
    text.remove(QStringLiteral("http://"), Qt::CaseInsensitive);
    text.remove(QStringLiteral("https://"), Qt::CaseInsensitive);
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u'/')
        ++start;
    while (end > start && text.at(end - 1) == u'/')
        --end;
    return text.mid(start, end - start);
}

} // namespace

QCoro::Task<void> RouteKeeper::refresh()
{
    const PairingGuard pairing(m_client);
    if (!pairing.holds())
        co_return;
    try {
        co_await refreshUnder(pairing);
    } catch (const Superseded &) {
    }
}

QCoro::Task<void> RouteKeeper::refreshUnder(PairingGuard pairing)
{
    LinkClient &client = m_client;
    const auto key = co_await pairing(client.storedKey());
    if (!key)
        co_return;
    // A refresh starts again from the real addresses.
    std::optional<QString> preferred = client.m_workingHost;
    if (preferred == AwayRelay::pseudoHost)
        preferred.reset();
    co_await replaceSession(*key, preferred, pairing);

    try {
        const auto anywhere = co_await pairing(client.call<AnywhereDTO>(anywhereHosts, {}, 8));
        co_await learnHosts(anywhere.hosts, pairing);
    } catch (const std::exception &) {
        // The route is refreshed as far as it goes; nothing is reported.
    }
    co_await refreshRelay(pairing);
}

QCoro::Task<void> RouteKeeper::refreshRelay(PairingGuard pairing)
{
    LinkClient &client = m_client;
    RelayInfoDTO relay;
    try {
        relay = co_await pairing(client.call<RelayInfoDTO>(relayInfo, {}, 8));
    } catch (const std::exception &) {
        co_return;
    }
    const auto stored = co_await pairing(AwayRelay::info(client.m_keychain));
    if (stored && stored->url == relay.url && stored->mailbox == relay.mailbox)
        co_return;
    // A record of two texts always writes; the save's own result is not looked at.
    co_await pairing(client.m_keychain.save(wire::encode(relay), Keychain::relayAccount));
    const auto key = co_await pairing(client.storedKey());
    if (!key)
        co_return;
    co_await replaceSession(*key, client.m_workingHost, pairing);
}

QCoro::Task<void> RouteKeeper::learnHosts(QList<QString> hosts, PairingGuard pairing)
{
    LinkClient &client = m_client;
    const auto key = co_await pairing(client.storedKey());
    if (!key)
        co_return;
    QList<QString> fresh;
    for (const QString &host : hosts) {
        if (!host.isEmpty() && host != AwayRelay::pseudoHost && !client.m_endpoint->hosts.contains(host)
            && !fresh.contains(host))
            fresh.append(host);
    }
    if (fresh.isEmpty())
        co_return;
    // The relay pseudo-host is never stored: then the shared record keeps the host it holds.
    std::optional<QString> sharedHost;
    if (client.m_workingHost && *client.m_workingHost != AwayRelay::pseudoHost)
        sharedHost = client.m_workingHost;
    co_await addHosts(fresh, *key, sharedHost, pairing);
    co_await replaceSession(*key, client.m_workingHost, pairing);
}

QCoro::Task<void> RouteKeeper::addHosts(QList<QString> hosts, QByteArray key, std::optional<QString> sharedHost,
                                        PairingGuard pairing)
{
    LinkClient &client = m_client;
    // Applied to the hosts as they are now, at one stroke: an edit that overlaps this one (a
    // refresh and a typed address) has either come before or comes after, never in between.
    LinkEndpoint endpoint = *client.m_endpoint;
    for (const QString &host : hosts) {
        if (!endpoint.hosts.contains(host))
            endpoint.hosts.append(host);
    }
    client.storeEndpoint(endpoint);
    client.setEndpoint(endpoint);
    co_await pairing(client.m_sharedPairing.store(endpoint, key, sharedHost));
}

QCoro::Task<void> RouteKeeper::replaceSession(QByteArray key, std::optional<QString> preferred, PairingGuard pairing)
{
    LinkClient &client = m_client;
    for (;;) {
        const LinkEndpoint endpoint = *client.m_endpoint;
        auto session = co_await pairing(client.sessionFor(endpoint, key, preferred));
        // Hosts added while the relay record was read would be missing from this session.
        if (*client.m_endpoint == endpoint) {
            client.m_session = std::move(session);
            co_return;
        }
    }
}

QCoro::Task<bool> RouteKeeper::addHost(QString text)
{
    const QString host = cleanAddress(text);
    // The relay's pseudo-host is a route, not an address: it is never stored among the hosts.
    if (host.isEmpty() || host.contains(u' ') || host.contains(u'/') || host == AwayRelay::pseudoHost)
        co_return false;
    const PairingGuard pairing(m_client);
    bool added = false;
    try {
        added = co_await addAnsweringHost(host, pairing);
    } catch (const Superseded &) {
    }
    co_return added;
}

QCoro::Task<bool> RouteKeeper::addAnsweringHost(QString host, PairingGuard pairing)
{
    LinkClient &client = m_client;
    const auto key = co_await pairing(client.storedKey());
    if (!key)
        co_return false;

    LinkEndpoint probed = *client.m_endpoint;
    probed.hosts = {host};
    auto probe = std::make_shared<LinkSession>(probed, *key, client.m_transport);
    const auto found = co_await pairing(probe->findHost(LinkSession::probeTimeout, client.m_life));
    if (!found)
        co_return false;
    try {
        auto answer = probe->call(anywhereHosts, {}, LinkSession::probeTimeout, QDateTime::currentDateTimeUtc(),
                                  client.m_life);
        co_await pairing(std::move(answer));
    } catch (const LinkFailure &failure) {
        if (!answeredSealed(failure))
            co_return false;
    } catch (const Cancelled &) {
        co_return false;
    }

    const std::optional<QString> answered = host;
    const QList<QString> added{host};
    co_await addHosts(added, *key, answered, pairing);
    co_await replaceSession(*key, answered, pairing);
    client.remember(host);
    client.setReach(LinkClient::Reach::Connected, true);
    co_return true;
}
