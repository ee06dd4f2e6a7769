/*
 * Polls the computer's offers and, once the receiver has dealt with one, asks the feed for a fresh
 * list.
 */
#include "TossModel.h"

#include "toss/TossReceiver.h"

#include <QPointer>
#include <QQmlEngine>

TossModel::TossModel(QObject *parent)
    : QObject(parent)
    , m_inbox(std::make_shared<Feed<TossInboxDTO>>(QStringLiteral("toss.inbox"), interval, timeout))
    , m_offers(new KeyedList<TossOfferDTO>(*m_inbox, &TossInboxDTO::offers, this))
{
    // The shared_ptr alone decides when the feed ends; this bars the QML engine from deleting it.
    QQmlEngine::setObjectOwnership(m_inbox.get(), QQmlEngine::CppOwnership);
}

QCoro::Task<void> TossModel::accept(TossOfferDTO offer)
{
    // The feed outlives this model for as long as the refresh needs it.
    const std::shared_ptr<Feed<TossInboxDTO>> inbox = m_inbox;
    co_await TossReceiver::shared().accept(offer);
    co_await inbox->refresh();
}

QCoro::Task<void> TossModel::decline(TossOfferDTO offer)
{
    // Copied before the first wait, since m_inbox cannot be read afterwards if the model is gone.
    const std::shared_ptr<Feed<TossInboxDTO>> inbox = m_inbox;
    co_await TossReceiver::shared().decline(offer);
    co_await inbox->refresh();
}
