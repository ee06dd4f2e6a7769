#pragma once

#include "client/Feed.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "wire/TossRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class TossReceiver;

// The receive card of the Toss page: what the computer offers, from the page's inbox feed, with
// the shared receiver's downloads under way and, as its notice, the outcome of the last one.
class TossReceiveCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Toss screen's model makes its receive card.")
    Q_PROPERTY(FeedBase *inbox READ inboxBase CONSTANT)
    // Whether an inbox has come; the card reads this, never the inbox's whole value.
    Q_PROPERTY(bool hasInbox READ hasInbox NOTIFY hasInboxChanged)
    Q_PROPERTY(KeyedListModel *offers READ offers CONSTANT)
    Q_PROPERTY(QString fromTitle READ fromTitle NOTIFY changed)
    Q_PROPERTY(QString nothingWaiting READ nothingWaiting NOTIFY changed)
    Q_PROPERTY(QVariantMap taking READ taking NOTIFY changed)

public:
    explicit TossReceiveCardModel(std::shared_ptr<Feed<TossInboxDTO>> inbox, QObject *parent = nullptr);

    Q_INVOKABLE static QString symbolOf(const QString &kind);
    // An offer's size line: its decimal file size, nothing under one byte.
    Q_INVOKABLE static QString sizeText(qint64 bytes);

    KeyedListModel *offers() const { return m_offers; }
    bool hasInbox() const { return m_inbox->value().has_value(); }
    QString fromTitle() const;
    QString nothingWaiting() const;
    QVariantMap taking() const;

    Q_INVOKABLE void acceptOffer(const QString &id);
    Q_INVOKABLE void declineOffer(const QString &id);
    QCoro::Task<void> accept(TossOfferDTO offer);
    QCoro::Task<void> decline(TossOfferDTO offer);

signals:
    void changed();
    void hasInboxChanged();

private:
    FeedBase *inboxBase() const { return m_inbox.get(); }
    std::optional<TossOfferDTO> offer(const QString &id) const;

    TossReceiver &m_receiver;
    std::shared_ptr<Feed<TossInboxDTO>> m_inbox;
    KeyedList<TossOfferDTO> *m_offers;
};
