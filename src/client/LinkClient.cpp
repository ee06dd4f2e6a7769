#include "client/LinkClient.h"

#include "link/AwayRelay.h"
#include "link/OrderedSecrets.h"
#include "platform/Defaults.h"

#include <QCryptographicHash>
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
    return wire::tryDecode<LinkEndpoint>(stored.toByteArray());
}

QCoro::Task<void> tellForgotten(std::shared_ptr<LinkSession> session, CancelToken cancel)
{
    try {
        co_await session->call(QStringLiteral("pair.forget"), {}, 5, QDateTime::currentDateTimeUtc(), cancel);
    } catch (...) {
        // Unpairing never waits for the computer, nor depends on it.
    }
}

} // namespace

LinkClient::LinkClient(std::shared_ptr<platform::SecretStore> secrets, QObject *parent)
    : LinkClient(std::move(secrets), Restoring::AtOnce, parent)
{
}

LinkClient::LinkClient(std::shared_ptr<platform::SecretStore> secrets, Restoring restoring, QObject *parent)
    : QObject(parent)
    , m_secrets(std::make_shared<OrderedSecrets>(std::move(secrets)))
    , m_keychain(m_secrets)
    , m_sharedPairing(m_secrets)
    , m_transport(std::make_shared<RelayingTransport>(std::make_shared<HttpTransport>(HttpTransport::makeSession()),
                                                      m_keychain))
{
    if (restoring == Restoring::AtOnce)
        startRestoring();
}

void LinkClient::startRestoring()
{
    if (m_restoreBegun)
        return;
    m_restoreBegun = true;
    restore();
}

LinkClient::~LinkClient()
{
    m_life.cancel();
}

QString LinkClient::macName() const
{
    if (m_endpoint)
        return m_endpoint->macName;
    return QStringLiteral("your ") + Words::computer();
}

QCoro::Task<void> LinkClient::restore()
{
    QPointer<LinkClient> self(this);
    const auto endpoint = readStoredEndpoint();
    m_readingBack = endpoint;
    std::optional<QByteArray> key;
    if (endpoint)
        key = co_await m_keychain.read(endpoint->device);
    if (!self)
        co_return;
    // A stored endpoint without its key stays in the defaults: nothing is deleted here. A pairing
    // made (or undone) meanwhile is the one in force, and has forgotten this one.
    if (!endpoint || !key || m_generation != 0) {
        m_readingBack.reset();
        endRestoring();
        co_return;
    }
    const QVariant host = platform::standardDefaults()->value(workingHostKey);
    const std::optional<QString> workingHost = host.isValid() ? std::optional<QString>(host.toString()) : std::nullopt;
    auto session = co_await sessionFor(*endpoint, *key, workingHost);
    if (!self)
        co_return;
    if (m_generation != 0) {
        endRestoring();
        co_return;
    }
    m_readingBack.reset();
    // The pairing, its working host and its session come into force together, the session
    // first: whoever the news wakes calls through it.
    m_session = std::move(session);
    m_workingHost = workingHost;
    setEndpoint(endpoint);
    if (m_workingHost)
        emit workingHostChanged();
    endRestoring();
    // Every start rewrites the share program's copy of the pairing still in force.
    co_await m_sharedPairing.store(*endpoint, *key, workingHost);
}

void LinkClient::endRestoring()
{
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

LinkClient::PreparedCall LinkClient::prepare(QString method, JSONObject params, qsizetype readHereBelow)
{
    PreparedCall call;
    call.m_readHereBelow = readHereBelow;
    if (!m_session)
        return call;
    call.m_session = m_session;
    call.m_pairing.emplace(*this);
    call.m_ready = m_session->prepare(std::move(method), std::move(params));
    return call;
}

LinkClient::Sealing LinkClient::sealing()
{
    Sealing sealing;
    if (!m_session)
        return sealing;
    sealing.sealer = m_session->sealer();
    sealing.m_session = m_session;
    sealing.m_pairing.emplace(*this);
    return sealing;
}

LinkClient::PreparedCall LinkClient::ready(Sealing sealing, QString method, JSONObject params,
                                           std::optional<LinkSession::SealedCall> sealed, qsizetype readHereBelow)
{
    PreparedCall call;
    call.m_readHereBelow = readHereBelow;
    if (!sealing.m_session)
        return call;
    call.m_session = std::move(sealing.m_session);
    call.m_pairing = std::move(sealing.m_pairing);
    call.m_ready = {std::move(method), std::move(params), QtFuture::makeReadyFuture(std::move(sealed))};
    return call;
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
    // A real code is a few hundred bytes; a pasted text far beyond that is not decoded at all.
    if (code.size() > maxCodeLength)
        throw LinkFailure::rejected(notACode);
    const auto offer = PairingOffer::decode(code);
    const auto key = offer ? offer->keyData() : std::nullopt;
    if (!offer || !key)
        throw LinkFailure::rejected(notACode);
    const LinkEndpoint endpoint{{}, offer->name, offer->hosts, offer->port, offer->device};
    startRestoring();
    QPointer<LinkClient> self(this);
    const quint64 unpairings = m_unpairings;

    auto session = std::make_shared<LinkSession>(endpoint, *key, m_transport);
    // (Built apart: GCC 12 miscompiles an initializer list inside a co_await expression.)
    JSONObject params;
    params.emplace(QStringLiteral("name"), QSysInfo::machineHostName());
    JSONValue confirmed;
    try {
        confirmed = co_await session->call(QStringLiteral("pair.confirm"), params, 12, QDateTime::currentDateTimeUtc(),
                                           m_life);
    } catch (const LinkFailure &failure) {
        if (failure.kind() == LinkFailure::Case::Refused)
            throw LinkFailure::rejected(codeExpired);
        throw;
    }
    // Not an identity record: the computer is taken for a Mac and pairing goes on.
    const auto hello = wire::tryDecode<HelloDTO>(confirmed);

    // The user unpaired while the computer confirmed: this pairing is not wanted any more.
    if (!self || m_unpairings != unpairings)
        co_return;
    const bool saved = co_await m_keychain.save(*key, endpoint.device);
    if (!self)
        co_return;
    if (m_unpairings != unpairings) {
        // ... nor while its key was saved: what it saved goes, unless a pairing made since uses it.
        if (saved && (!m_endpoint || m_endpoint->device != endpoint.device))
            m_keychain.remove(endpoint.device);
        co_return;
    }
    if (!saved)
        throw LinkFailure::rejected(notSaved);
    // The new pairing comes into force at one stroke: no call started from here on reaches the
    // old computer, and nothing one started before teaches the new pairing.
    const std::optional<LinkEndpoint> previous = takeEndingPairing();
    ++m_generation;
    storeEndpoint(endpoint);
    Words::forget();
    Words::learn(Words::computerOfKind(hello ? hello->kind : std::nullopt), std::nullopt);
    // Its session first: the screens the news opens call through it at once.
    m_session = session;
    setReach(Reach::Connected, true);
    remember(session->workingHost());
    setEndpoint(endpoint);
    emit namesChanged();

    auto sharing = m_sharedPairing.store(endpoint, *key, std::nullopt);
    // The old computer's items go after the new pairing's are asked for, whatever comes next.
    if (previous && previous->device != endpoint.device)
        forgetOldPairing(*previous);
    co_await std::move(sharing);
}

std::optional<LinkEndpoint> LinkClient::takeEndingPairing()
{
    if (m_endpoint)
        return m_endpoint;
    return std::exchange(m_readingBack, std::nullopt);
}

void LinkClient::forgetOldPairing(const LinkEndpoint &old)
{
    m_keychain.remove(old.device);
    m_keychain.remove(Keychain::relayAccount);
    m_secrets->remove(SharedPairing::service, old.device);
}

void LinkClient::unpair()
{
    startRestoring();
    if (m_session) {
        // Tell the computer, without waiting and whatever it answers; the old session still
        // holds the key for it.
        tellForgotten(m_session, m_life);
    }
    clearStoredPairing(takeEndingPairing());
    ++m_generation;
    ++m_unpairings;

    const auto defaults = platform::standardDefaults();
    defaults->remove(endpointKey);
    defaults->remove(workingHostKey);
    Words::forget();
    setEndpoint(std::nullopt);
    m_session.reset();
    if (m_workingHost) {
        m_workingHost.reset();
        emit workingHostChanged();
    }
    setReach(Reach::Unknown, true);
    emit namesChanged();
}

void LinkClient::clearStoredPairing(const std::optional<LinkEndpoint> &old)
{
    if (old)
        m_keychain.remove(old->device);
    m_keychain.remove(Keychain::relayAccount);
    m_sharedPairing.clear();
}

void LinkClient::refreshRoute()
{
    m_routes.refresh();
}

QCoro::Task<bool> LinkClient::addHost(QString text)
{
    return m_routes.addHost(std::move(text));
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

void LinkClient::learnNames(const wire::Names &names)
{
    if (Words::learn(names.computer, names.assistant))
        emit namesChanged();
}

QByteArray LinkClient::digestOf(QByteArrayView text, const QString &id)
{
    // Each stretch between the id's occurrences goes in with its length: the texts "a<id>b" and
    // "ab" differ, as do two texts that split alike into other stretches.
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    const QByteArray cut = id.toUtf8();
    const auto addStretch = [&hash](QByteArrayView stretch) {
        const qint64 length = stretch.size();
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&length), sizeof length));
        hash.addData(stretch);
    };
    qsizetype from = 0;
    if (!cut.isEmpty()) {
        for (qsizetype at = text.indexOf(cut); at >= 0; at = text.indexOf(cut, from)) {
            addStretch(text.sliced(from, at - from));
            from = at + cut.size();
        }
    }
    addStretch(text.sliced(from));
    return hash.result();
}
