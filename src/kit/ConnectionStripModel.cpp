/*
 * Turns the link's reach and the computer's name into an optional warning and tells bindings when
 * it changes. The client's signals lead to update(), which asks the static content() for the next
 * warning, compares it with the one held and emits changed() only on a difference. A change of
 * appearance skips that comparison, since it alters the picked colour and not the content.
 */
#include "kit/ConnectionStripModel.h"

std::optional<ConnectionStripModel::Content> ConnectionStripModel::content(LinkClient::Reach reach,
                                                                           const QString &macName)
{
    switch (reach) {
    case LinkClient::Reach::Unreachable:
        return Content{QStringLiteral("Can't reach ") + macName
                           + QStringLiteral(". Is it awake with Kestrel open? Away from home, turn on Tailscale "
                                            "on this iPhone."),
                       QStringLiteral("wifi.exclamationmark"), Palette::emberPair};
    case LinkClient::Reach::Refused:
        return Content{macName + QStringLiteral(" no longer accepts this iPhone. Pair again from More."),
                       QStringLiteral("lock.slash.fill"), Palette::warnPair};
    case LinkClient::Reach::Unknown:
    case LinkClient::Reach::Connected:
        break;
    }
    return std::nullopt;
}

ConnectionStripModel::ConnectionStripModel(QObject *parent) : QObject(parent), m_client(&LinkClient::shared())
{
    connect(m_client, &LinkClient::reachChanged, this, &ConnectionStripModel::update);
    connect(m_client, &LinkClient::namesChanged, this, &ConnectionStripModel::update);
    connect(m_client, &LinkClient::endpointChanged, this, &ConnectionStripModel::update);
    // The colour follows the scheme.
    connect(&AppearanceWatch::instance(), &AppearanceWatch::changed, this, &ConnectionStripModel::changed);
    // The connections only report later changes, so the state the client already has is read here.
    update();
}

void ConnectionStripModel::update()
{
    // Once the client is destroyed the QPointer is null, and the strip hides.
    auto next = m_client ? content(m_client->reach(), m_client->macName()) : std::nullopt;
    // The message and symbol decide the colour too.
    const bool same = next.has_value() == m_content.has_value()
        && (!next || (next->message == m_content->message && next->symbol == m_content->symbol));
    if (same)
        return;
    m_content = std::move(next);
    emit changed();
}
