/*
 * Turns the state of the shared link client and one reply about away access into the texts of the
 * connection page. Changes in the client are passed on as the single signal changed(), and the
 * texts are computed when read. appeared() starts loadAnywhere() under a new cancel token;
 * disappeared(), a repeated appeared() and the destructor end it through stopLoading(). Adding an
 * address goes from addAddress() to the static probe(), which holds the page weakly because it may
 * outlive it.
 */
#include "app/ConnectionSettingsModel.h"

#include "link/CallOutcome.h"
#include "link/Words.h"

namespace {

const QString enDash = QStringLiteral("\u2013");

// Spaces and tabs only: a line break is the client's to refuse.
QString trimmedHorizontally(const QString &text)
{
    qsizetype first = 0, last = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString ConnectionSettingsModel::statusText(LinkClient::Reach reach)
{
    switch (reach) {
    case LinkClient::Reach::Unknown:
        return QStringLiteral("Not checked yet");
    case LinkClient::Reach::Connected:
        return QStringLiteral("Connected");
    case LinkClient::Reach::Unreachable:
        return QStringLiteral("Can't reach it");
    case LinkClient::Reach::Refused:
        return QStringLiteral("No longer paired");
    }
    // Reaching this is undefined behaviour, so a value added to Reach needs its own case above.
    Q_UNREACHABLE();
}

QString ConnectionSettingsModel::route(const QString &host)
{
    if (host == QLatin1String("away.relay"))
        return QStringLiteral("Away relay");
    if (host.endsWith(overlaySuffix) || host.startsWith(QLatin1String("100.")))
        return "Tailscale (" + host + ")";
    return "Home network (" + host + ")";
}

ConnectionSettingsModel::ConnectionSettingsModel(QObject *parent) : ScreenModel(parent), m_client(&LinkClient::shared())
{
    connect(m_client, &LinkClient::reachChanged, this, &ConnectionSettingsModel::changed);
    connect(m_client, &LinkClient::workingHostChanged, this, &ConnectionSettingsModel::changed);
    connect(m_client, &LinkClient::namesChanged, this, &ConnectionSettingsModel::changed);
    connect(m_client, &LinkClient::endpointChanged, this, &ConnectionSettingsModel::changed);
}

ConnectionSettingsModel::~ConnectionSettingsModel()
{
    stopLoading();
}

QString ConnectionSettingsModel::computerWord() const
{
    return Words::computerAsStored();
}

QString ConnectionSettingsModel::macName() const
{
    return m_client ? m_client->macName() : QString();
}

QString ConnectionSettingsModel::statusText() const
{
    return statusText(m_client ? m_client->reach() : LinkClient::Reach::Unknown);
}

bool ConnectionSettingsModel::showsRoute() const
{
    return m_client && m_client->workingHost().has_value();
}

QString ConnectionSettingsModel::routeText() const
{
    return showsRoute() ? route(*m_client->workingHost()) : QString();
}

QString ConnectionSettingsModel::tailscaleText() const
{
    // No reply yet and a reply without tailscale read the same here, unlike the two rows below,
    // which show a dash until a reply is in.
    if (m_anywhere && m_anywhere->tailscale)
        return QStringLiteral("Ready (needs Tailscale on this iPhone)");
    return "Not set up on the " + computerWord();
}

QString ConnectionSettingsModel::relayText() const
{
    if (!m_anywhere)
        return enDash;
    return m_anywhere->relay ? QStringLiteral("On") : QStringLiteral("Off");
}

QString ConnectionSettingsModel::awayScreenText() const
{
    if (!m_anywhere)
        return enDash;
    return m_anywhere->awayScreen ? QStringLiteral("Allowed") : QStringLiteral("Off");
}

QString ConnectionSettingsModel::awayFooter() const
{
    return "Away from home this app reaches your " + computerWord()
        + " through Tailscale (install the Tailscale app on this iPhone and sign in with the same account), or the "
          "away relay if Tailscale is off. Everything is sealed with this phone's key either way.";
}

QString ConnectionSettingsModel::placeholder() const
{
    return "Another address for the " + computerWord();
}

QString ConnectionSettingsModel::unpairTitle() const
{
    return "Unpair this iPhone from " + macName() + "?";
}

QString ConnectionSettingsModel::unpairMessage() const
{
    return "You'll need to scan a new code on the " + computerWord() + " to use this app again.";
}

void ConnectionSettingsModel::setNewAddress(const QString &text)
{
    if (text == m_newAddress)
        return;
    m_newAddress = text;
    emit changed();
}

bool ConnectionSettingsModel::canAdd() const
{
    // The trimmed copy serves this test only; addAddress() hands on the text as typed. m_adding
    // keeps a second probe from starting while one runs.
    return !m_adding && !trimmedHorizontally(m_newAddress).isEmpty();
}

void ConnectionSettingsModel::appeared()
{
    stopLoading();
    // Each visit gets a new token, because the one before it has been cancelled. loadAnywhere()
    // keeps its own copy, so stopLoading() may reset this one while the call is still waiting.
    m_loading.emplace();
    loadAnywhere(*m_loading);
}

void ConnectionSettingsModel::disappeared()
{
    stopLoading();
}

void ConnectionSettingsModel::stopLoading()
{
    if (m_loading) {
        m_loading->cancel();
        m_loading.reset();
    }
}

QCoro::Task<void> ConnectionSettingsModel::loadAnywhere(CancelToken cancel)
{
    const QPointer<ConnectionSettingsModel> page(this);
    const QPointer<LinkClient> client = m_client;
    if (!client)
        co_return;
    // Named locals live in the coroutine's frame, so they last through the wait below.
    const QString method = QStringLiteral("anywhere.hosts");
    const JSONObject none;
    CallOutcome<AnywhereDTO> got = co_await outcomeOf(client->call<AnywhereDTO>(method, none, m_giveUp, cancel));
    // The page may have been destroyed during the wait, so it is tested before any member is
    // touched. The token is asked too, so that a reply from an ended visit cannot overwrite a
    // later one.
    if (!page || got.cancelled || cancel.isCancelled())
        co_return;
    // A failure is silent: the away rows show their absent values.
    page->m_anywhere = std::move(got.value);
    emit page->changed();
}

QCoro::Task<void> ConnectionSettingsModel::addAddress()
{
    if (!canAdd())
        co_return;
    m_adding = true;
    setNotice({});
    emit changed();
    // Nothing of the page is touched after the probe: it may be gone by then.
    co_await probe(QPointer(this), m_newAddress);
}

void ConnectionSettingsModel::add()
{
    addAddress();
}

// Not bound to the page: it ends even when the page has gone, and then writes nothing.
QCoro::Task<void> ConnectionSettingsModel::probe(QPointer<ConnectionSettingsModel> page, QString text)
{
    // The page needs no test yet: a QCoro task runs at once up to its first suspension, so the
    // caller's page is still there.
    const QPointer<LinkClient> client = page->m_client;
    bool wasAdded = false;
    if (client) {
        const bool answer = co_await client->addHost(text);
        wasAdded = answer;
    }
    if (!page)
        co_return;
    page->m_adding = false;
    // After a failure the text stays, so it can be corrected and tried again. A client that has
    // gone counts as a failure too.
    if (wasAdded)
        page->m_newAddress.clear();
    page->setNotice(wasAdded ? added : notAdded);
    emit page->changed();
}

void ConnectionSettingsModel::unpair()
{
    if (m_client)
        m_client->unpair();
}
