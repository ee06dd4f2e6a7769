#include "client/LinkClient.h"

#include "link/AwayRelay.h"
#include "platform/Defaults.h"

#include <QJSEngine>
#include <QSysInfo>

namespace {

const QString endpointKey = QStringLiteral("endpoint");
const QString workingHostKey = QStringLiteral("workingHost");

const QString notACode = QStringLiteral(
    "That isn't a Kestrel pairing code. On your Mac or PC, open Kestrel and choose Pair an iPhone.");
const QString codeExpired = QStringLiteral(
    "That code has expired. Close the pairing window on your computer, open it again, and scan the new code.");
const QString notSaved = QStringLiteral("The pairing couldn't be saved on this iPhone. Try again.");

std::optional<LinkEndpoint> readStoredEndpoint()
{
    const QVariant stored = platform::standardDefaults()->value(endpointKey);
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    try {
        return wire::decode<LinkEndpoint>(stored.toByteArray());
    } catch (const wire::DecodeError &) {
        return std::nullopt;
    }
}

void forgetWords()
{
    const auto defaults = platform::standardDefaults();
    defaults->remove(QStringLiteral("words.computer"));
    defaults->remove(QStringLiteral("words.assistant"));
}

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

QCoro::Task<void> tellForgotten(std::shared_ptr<LinkSession> session)
{
    try {
        co_await session->call(QStringLiteral("pair.forget"), {}, 5, QDateTime::currentDateTimeUtc(), CancelToken());
    } catch (...) {
        // Unpairing never waits for the computer, nor depends on it.
    }
}

} // namespace

LinkClient *LinkClient::create(QQmlEngine *, QJSEngine *)
{
    LinkClient *client = &shared();
    QJSEngine::setObjectOwnership(client, QJSEngine::CppOwnership);
    return client;
}

LinkClient::LinkClient(std::shared_ptr<platform::SecretStore> secrets, QObject *parent)
    : QObject(parent)
    , m_secrets(std::move(secrets))
    , m_keychain(m_secrets)
    , m_sharedPairing(m_secrets)
    , m_transport(std::make_shared<RelayingTransport>(
          std::make_shared<HttpTransport>(HttpTransport::makeSession()), m_keychain))
{
    restore();
}

QString LinkClient::macName() const
{
    if (m_endpoint)
        return m_endpoint->macName;
    return QStringLiteral("your ") + computerWord();
}

QCoro::Task<void> LinkClient::restore()
{
    QPointer<LinkClient> self(this);
    const auto endpoint = readStoredEndpoint();
    std::optional<QByteArray> key;
    if (endpoint)
        key = co_await m_keychain.read(endpoint->device);
    if (!self)
        co_return;
    // A stored endpoint without its key stays in the defaults: nothing is deleted here.
    if (endpoint && key && m_generation == 0) {
        setEndpoint(endpoint);
        const QVariant host = platform::standardDefaults()->value(workingHostKey);
        m_workingHost = host.isValid() ? std::optional<QString>(host.toString()) : std::nullopt;
        if (m_workingHost)
            emit workingHostChanged();
        auto session = co_await sessionFor(*endpoint, *key, m_workingHost);
        if (!self)
            co_return;
        if (m_generation == 0)
            m_session = std::move(session);
        co_await m_sharedPairing.store(*endpoint, *key, m_workingHost);
        if (!self)
            co_return;
    }
    m_restoring = false;
    emit restoringChanged();
}

QCoro::Task<std::shared_ptr<LinkSession>> LinkClient::sessionFor(LinkEndpoint endpoint, QByteArray key,
                                                                 std::optional<QString> preferred)
{
    const LinkEndpoint routed = co_await AwayRelay::withRelay(m_keychain, endpoint);
    co_return std::make_shared<LinkSession>(routed, key, m_transport, preferred);
}

QCoro::Task<std::optional<QByteArray>> LinkClient::storedKey() const
{
    if (!m_endpoint)
        co_return std::nullopt;
    co_return co_await m_keychain.read(m_endpoint->device);
}

QCoro::Task<QString> LinkClient::run(QString method, JSONObject params, double timeout, CancelToken cancel)
{
    try {
        const NoteDTO note = co_await call<NoteDTO>(method, params, timeout, cancel);
        co_return note.message;
    } catch (const LinkFailure &failure) {
        if (failure.kind() != LinkFailure::Case::AlreadyDone)
            throw;
    }
    co_return QStringLiteral("Done.");
}

QCoro::Task<void> LinkClient::pair(QString code)
{
    const auto offer = PairingOffer::decode(code);
    const auto key = offer ? offer->keyData() : std::nullopt;
    if (!offer || !key)
        throw LinkFailure::rejected(notACode);
    const LinkEndpoint endpoint{{}, offer->name, offer->hosts, offer->port, offer->device};
    QPointer<LinkClient> self(this);

    auto session = std::make_shared<LinkSession>(endpoint, *key, m_transport);
    // (Built apart: GCC 12 miscompiles an initializer list inside a co_await expression.)
    JSONObject params;
    params.emplace(QStringLiteral("name"), QSysInfo::machineHostName());
    JSONValue confirmed;
    try {
        confirmed = co_await session->call(QStringLiteral("pair.confirm"), params, 12,
                                           QDateTime::currentDateTimeUtc(), CancelToken());
    } catch (const LinkFailure &failure) {
        if (failure.kind() == LinkFailure::Case::Refused)
            throw LinkFailure::rejected(codeExpired);
        throw;
    }
    std::optional<HelloDTO> hello;
    try {
        hello = confirmed.decode<HelloDTO>();
    } catch (const wire::DecodeError &) {
        // Not an identity record: the computer is taken for a Mac and pairing goes on.
    }

    if (!co_await m_keychain.save(*key, endpoint.device))
        throw LinkFailure::rejected(notSaved);
    if (!self)
        co_return;
    const std::optional<LinkEndpoint> previous = m_endpoint;
    ++m_generation;
    storeEndpoint(endpoint);
    co_await m_sharedPairing.store(endpoint, *key, std::nullopt);
    if (!self)
        co_return;
    // Only now that the new pairing is stored do the old computer's items go.
    if (previous && previous->device != endpoint.device) {
        co_await forgetOldPairing(*previous);
        if (!self)
            co_return;
    }

    forgetWords();
    Words::learn(hello && hello->kind == QLatin1String("windows") ? QStringLiteral("PC") : QStringLiteral("Mac"),
                 std::nullopt);
    setEndpoint(endpoint);
    m_session = session;
    setReach(Reach::Connected, true);
    remember(session->workingHost());
    emit namesChanged();
}

QCoro::Task<void> LinkClient::forgetOldPairing(LinkEndpoint old)
{
    co_await m_keychain.remove(old.device);
    co_await m_keychain.remove(Keychain::relayAccount);
    co_await m_secrets->remove(SharedPairing::service, old.device);
}

void LinkClient::unpair()
{
    if (m_session) {
        // Tell the computer, without waiting and whatever it answers; the old session still
        // holds the key for it.
        tellForgotten(m_session);
    }
    const std::optional<LinkEndpoint> old = m_endpoint;
    const quint64 generation = ++m_generation;
    clearStoredPairing(old, generation);

    const auto defaults = platform::standardDefaults();
    defaults->remove(endpointKey);
    defaults->remove(workingHostKey);
    forgetWords();
    setEndpoint(std::nullopt);
    m_session.reset();
    if (m_workingHost) {
        m_workingHost.reset();
        emit workingHostChanged();
    }
    setReach(Reach::Unknown, true);
    emit namesChanged();
}

QCoro::Task<void> LinkClient::clearStoredPairing(std::optional<LinkEndpoint> old, quint64 generation)
{
    QPointer<LinkClient> self(this);
    // A pairing made meanwhile has stored its own items: leave them be.
    const auto stillUnpaired = [&] { return self && m_generation == generation; };
    if (old)
        co_await m_keychain.remove(old->device);
    if (!stillUnpaired())
        co_return;
    co_await m_keychain.remove(Keychain::relayAccount);
    if (!stillUnpaired())
        co_return;
    co_await m_sharedPairing.clear();
}

void LinkClient::refreshRoute()
{
    if (m_endpoint)
        routeJob(m_generation);
}

QCoro::Task<void> LinkClient::routeJob(quint64 generation)
{
    QPointer<LinkClient> self(this);
    const auto samePairing = [&] { return self && m_generation == generation && m_endpoint; };

    auto key = co_await storedKey();
    if (!samePairing() || !key)
        co_return;
    // A refresh starts again from the real addresses.
    std::optional<QString> preferred = m_workingHost;
    if (preferred == AwayRelay::pseudoHost)
        preferred.reset();
    auto session = co_await sessionFor(*m_endpoint, *key, preferred);
    if (!samePairing())
        co_return;
    m_session = std::move(session);

    try {
        const auto anywhere = co_await call<AnywhereDTO>(QStringLiteral("anywhere.hosts"), {}, 8);
        if (!samePairing())
            co_return;
        co_await learn(anywhere.hosts, generation);
    } catch (const std::exception &) {
        // The route is refreshed as far as it goes; nothing is reported.
    }
    if (!samePairing())
        co_return;

    RelayInfoDTO relay;
    try {
        relay = co_await call<RelayInfoDTO>(QStringLiteral("relay.info"), {}, 8);
    } catch (const std::exception &) {
        co_return;
    }
    if (!samePairing())
        co_return;
    const auto stored = co_await AwayRelay::info(m_keychain);
    if (!samePairing())
        co_return;
    if (stored && stored->url == relay.url && stored->mailbox == relay.mailbox)
        co_return;
    // A record of two texts always writes; the save's own result is not looked at.
    co_await m_keychain.save(wire::encode(relay), Keychain::relayAccount);
    if (!samePairing())
        co_return;
    key = co_await storedKey();
    if (!samePairing() || !key)
        co_return;
    session = co_await sessionFor(*m_endpoint, *key, m_workingHost);
    if (samePairing())
        m_session = std::move(session);
}

QCoro::Task<void> LinkClient::learn(QList<QString> hosts, quint64 generation)
{
    QPointer<LinkClient> self(this);
    const auto samePairing = [&] { return self && m_generation == generation && m_endpoint; };
    const auto key = co_await storedKey();
    if (!samePairing() || !key)
        co_return;
    LinkEndpoint endpoint = *m_endpoint;
    bool added = false;
    for (const QString &host : hosts) {
        if (!host.isEmpty() && host != AwayRelay::pseudoHost && !endpoint.hosts.contains(host)) {
            endpoint.hosts.append(host);
            added = true;
        }
    }
    if (!added)
        co_return;
    storeEndpoint(endpoint);
    // The relay pseudo-host is never stored: then the shared record keeps the host it holds.
    // (Built apart: GCC 12 destroys a temporary of a conditional inside co_await twice.)
    std::optional<QString> sharedHost;
    if (m_workingHost && *m_workingHost != AwayRelay::pseudoHost)
        sharedHost = m_workingHost;
    co_await m_sharedPairing.store(endpoint, *key, sharedHost);
    if (!samePairing())
        co_return;
    setEndpoint(endpoint);
    auto session = co_await sessionFor(endpoint, *key, m_workingHost);
    if (samePairing())
        m_session = std::move(session);
}

QCoro::Task<bool> LinkClient::addHost(QString text)
{
    const QString host = cleanAddress(text);
    if (host.isEmpty() || host.contains(u' ') || host.contains(u'/'))
        co_return false;
    QPointer<LinkClient> self(this);
    const quint64 generation = m_generation;
    const auto samePairing = [&] { return self && m_generation == generation && m_endpoint; };
    const auto key = co_await storedKey();
    if (!samePairing() || !key)
        co_return false;

    LinkEndpoint probed = *m_endpoint;
    probed.hosts = {host};
    auto probe = std::make_shared<LinkSession>(probed, *key, m_transport);
    if (!co_await probe->findHost(LinkSession::probeTimeout, CancelToken()))
        co_return false;
    try {
        co_await probe->call(QStringLiteral("anywhere.hosts"), {}, LinkSession::probeTimeout,
                             QDateTime::currentDateTimeUtc(), CancelToken());
    } catch (const LinkFailure &failure) {
        if (!answeredSealed(failure))
            co_return false;
    } catch (const Cancelled &) {
        co_return false;
    }
    if (!samePairing())
        co_return false;

    LinkEndpoint endpoint = *m_endpoint;
    if (!endpoint.hosts.contains(host))
        endpoint.hosts.append(host);
    storeEndpoint(endpoint);
    const std::optional<QString> answered = host;
    co_await m_sharedPairing.store(endpoint, *key, answered);
    if (!samePairing())
        co_return false;
    setEndpoint(endpoint);
    auto session = co_await sessionFor(endpoint, *key, host);
    if (!samePairing())
        co_return false;
    m_session = std::move(session);
    remember(host);
    setReach(Reach::Connected, true);
    co_return true;
}

void LinkClient::setEndpoint(std::optional<LinkEndpoint> endpoint)
{
    if (m_endpoint == endpoint)
        return;
    const QString oldName = macName();
    m_endpoint = std::move(endpoint);
    emit endpointChanged();
    if (macName() != oldName)
        emit namesChanged();
}

void LinkClient::storeEndpoint(const LinkEndpoint &endpoint)
{
    platform::standardDefaults()->setValue(endpointKey, wire::encode(endpoint));
}

void LinkClient::setReach(Reach reach, bool always)
{
    if (m_reach == reach && !always)
        return;
    m_reach = reach;
    emit reachChanged();
}

void LinkClient::remember(std::optional<QString> host)
{
    if (host == m_workingHost)
        return;
    m_workingHost = host;
    emit workingHostChanged();
    if (!host || *host == AwayRelay::pseudoHost) {
        // The relay pseudo-host is shown, never stored: a restart begins from a real address.
        platform::standardDefaults()->remove(workingHostKey);
        return;
    }
    platform::standardDefaults()->setValue(workingHostKey, *host);
    m_sharedPairing.remember(*host);
}

void LinkClient::noteFailure(const LinkFailure &failure)
{
    switch (failure.kind()) {
    case LinkFailure::Case::Unreachable:
        setReach(Reach::Unreachable);
        break;
    case LinkFailure::Case::Refused:
        setReach(Reach::Refused);
        break;
    case LinkFailure::Case::Rejected:
    case LinkFailure::Case::AlreadyDone:
    case LinkFailure::Case::Garbled:
        setReach(Reach::Connected);
        break;
    }
}

void LinkClient::teach(const TodayDTO &today)
{
    teachWords(today.computer, today.assistantName);
}

void LinkClient::teach(const AssistantDTO &assistant)
{
    teachWords(std::nullopt, assistant.name);
}

void LinkClient::teachWords(const std::optional<QString> &computer, const std::optional<QString> &assistant)
{
    if (Words::learn(computer, assistant))
        emit namesChanged();
}
