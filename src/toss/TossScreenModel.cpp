/*
 * Ties the Toss page together: one inbox feed, and a card each for sending, receiving and the
 * library. The receive card is given the page's own feed, so its refreshes update the same inbox.
 * Coming on screen reloads the library and starts the send card; leaving stops only the send card.
 */
#include "TossScreenModel.h"

#include "client/LinkClient.h"

#include <QQmlEngine>

#include <utility>

TossScreenModel::TossScreenModel(QObject *parent) : TossScreenModel(platform::MotionSource::shared(), parent) {}

TossScreenModel::TossScreenModel(platform::MotionSource &motion, QObject *parent)
    : ScreenModel(parent)
    , m_inbox(makeFeed<TossInboxDTO>(QStringLiteral("toss.inbox"), interval, timeout))
    , m_sendCard(new TossSendCardModel(motion, this))
    , m_receiveCard(new TossReceiveCardModel(m_inbox, this))
    , m_libraryCard(new TossLibraryCardModel(this))
{
    // The shared pointer owns the feed, so the QML engine must not garbage-collect it.
    QQmlEngine::setObjectOwnership(m_inbox.get(), QQmlEngine::CppOwnership);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &TossScreenModel::namesChanged);
}

TossScreenModel::~TossScreenModel() = default;

QString TossScreenModel::footnote() const
{
    return QStringLiteral("Toss goes straight from this iPhone to ") + LinkClient::shared().macName()
        + QStringLiteral(" over your Wi-Fi, originals and all. It doesn't work away from home or while Red Av is "
                         "Away.");
}

void TossScreenModel::appeared()
{
    m_libraryCard->reload();
    m_sendCard->appear();
}

void TossScreenModel::disappeared()
{
    m_sendCard->disappear();
}
