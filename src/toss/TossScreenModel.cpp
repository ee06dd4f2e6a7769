#include "TossScreenModel.h"

#include "client/LinkClient.h"

#include <QQmlEngine>

#include <utility>

TossScreenModel::TossScreenModel(QObject *parent) : TossScreenModel(platform::MotionSource::shared(), parent) {}

TossScreenModel::TossScreenModel(platform::MotionSource &motion, QObject *parent)
    : QObject(parent)
    , m_inbox(std::make_shared<Feed<TossInboxDTO>>(QStringLiteral("toss.inbox"), interval, timeout))
    , m_sendCard(new TossSendCardModel(motion, this))
    , m_receiveCard(new TossReceiveCardModel(m_inbox, this))
    , m_libraryCard(new TossLibraryCardModel(this))
{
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

void TossScreenModel::appear()
{
    m_libraryCard->reload();
    m_sendCard->setShown(true);
}

void TossScreenModel::disappear()
{
    m_sendCard->setShown(false);
}
