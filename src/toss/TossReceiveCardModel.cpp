/*
 * Backs the card that lists the computer's offers and lets the user take or refuse them. Offers
 * come from the page's inbox feed, while progress and notices come from the shared receiver, whose
 * signals are passed on here. A choice looks its offer up by id, hands it to the receiver, then
 * refreshes the inbox.
 */
#include "TossReceiveCardModel.h"

#include "client/LinkClient.h"
#include "kit/Format.h"
#include "link/Words.h"
#include "toss/TossReceiver.h"

TossReceiveCardModel::TossReceiveCardModel(std::shared_ptr<Feed<TossInboxDTO>> inbox, QObject *parent)
    : ScreenModel(parent)
    , m_receiver(TossReceiver::shared())
    , m_inbox(std::move(inbox))
    , m_offers(new KeyedList<TossOfferDTO>(*m_inbox, &TossInboxDTO::offers, this))
{
    connect(&m_receiver, &TossReceiver::takingChanged, this, &TossReceiveCardModel::changed);
    const auto showNotice = [this] { setNotice(m_receiver.notice().value_or(QString())); };
    connect(&m_receiver, &TossReceiver::noticeChanged, this, showNotice);
    // The shared receiver may already hold a notice from before this card was made, and no signal
    // would announce it.
    showNotice();
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &TossReceiveCardModel::changed);
    connect(m_inbox.get(), &FeedBase::valueChanged, this, &TossReceiveCardModel::hasInboxChanged);
}

QString TossReceiveCardModel::symbolOf(const QString &kind)
{
    if (kind == QLatin1String("photo") || kind == QLatin1String("video") || kind == QLatin1String("link"))
        return kind;
    return QStringLiteral("doc");
}

QString TossReceiveCardModel::sizeText(qint64 bytes)
{
    return bytes >= 1 ? fileSize(bytes) : QString();
}

QString TossReceiveCardModel::fromTitle() const
{
    return QStringLiteral("From ") + LinkClient::shared().macName();
}

QString TossReceiveCardModel::nothingWaiting() const
{
    return QStringLiteral("Nothing waiting. Drop files on the Toss screen on the ") + Words::computer()
        + QStringLiteral(" and they show up here to accept. Keep this screen open.");
}

QVariantMap TossReceiveCardModel::taking() const
{
    // The receiver's getter for this map is private, so it is read by name as a Qt property.
    return m_receiver.property("taking").toMap();
}

std::optional<TossOfferDTO> TossReceiveCardModel::offer(const QString &id) const
{
    if (!m_inbox->value())
        return std::nullopt;
    for (const TossOfferDTO &each : m_inbox->value()->offers)
        if (each.id == id)
            return each;
    return std::nullopt;
}

void TossReceiveCardModel::acceptOffer(const QString &id)
{
    // An id that has left the inbox since the card was drawn does nothing. The task takes the
    // offer by value, so it outlives `found`.
    if (const std::optional<TossOfferDTO> found = offer(id))
        accept(*found);
}

void TossReceiveCardModel::declineOffer(const QString &id)
{
    if (const std::optional<TossOfferDTO> found = offer(id))
        decline(*found);
}

QCoro::Task<void> TossReceiveCardModel::accept(TossOfferDTO offer)
{
    // The feed outlives this model for as long as the refresh needs it.
    const std::shared_ptr<Feed<TossInboxDTO>> inbox = m_inbox;
    co_await TossReceiver::shared().accept(offer);
    // Reached after a failed or cancelled download too, since the receiver tells those by notice
    // or silence, not by throwing.
    co_await inbox->refresh();
}

QCoro::Task<void> TossReceiveCardModel::decline(TossOfferDTO offer)
{
    const std::shared_ptr<Feed<TossInboxDTO>> inbox = m_inbox;
    co_await TossReceiver::shared().decline(offer);
    co_await inbox->refresh();
}
