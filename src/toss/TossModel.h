#pragma once

#include "client/Feed.h"
#include "client/KeyedList.h"
#include "wire/TossRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The Toss page's own state: the computer's offers, polled while the page shows. Taking and
// declining go through the shared receiver; the list is brought up to date at once after each.
class TossModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FeedBase *inbox READ inboxBase CONSTANT)
    Q_PROPERTY(KeyedListModel *offers READ offers CONSTANT)

public:
    static constexpr double interval = 3;
    static constexpr double timeout = 12;

    explicit TossModel(QObject *parent = nullptr);

    Feed<TossInboxDTO> &inbox() { return *m_inbox; }
    KeyedListModel *offers() const { return m_offers; }

    QCoro::Task<void> accept(TossOfferDTO offer);
    QCoro::Task<void> decline(TossOfferDTO offer);

private:
    FeedBase *inboxBase() const { return m_inbox.get(); }

    std::shared_ptr<Feed<TossInboxDTO>> m_inbox;
    KeyedList<TossOfferDTO> *m_offers;
};
