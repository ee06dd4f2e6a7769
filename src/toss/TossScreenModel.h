#pragma once

#include "client/Feed.h"
#include "client/ScreenModel.h"
#include "cancel/CancelToken.h"
#include "toss/TossLibraryCardModel.h"
#include "toss/TossReceiveCardModel.h"
#include "toss/TossSendCardModel.h"
#include "wire/TossRecords.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The Toss page: its three cards, each on a model of its own, the inbox feed it polls while it is
// on screen, and its footnote.
class TossScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TossSendCardModel *sendCard READ sendCard CONSTANT)
    Q_PROPERTY(TossReceiveCardModel *receiveCard READ receiveCard CONSTANT)
    Q_PROPERTY(TossLibraryCardModel *libraryCard READ libraryCard CONSTANT)
    Q_PROPERTY(QString footnote READ footnote NOTIFY namesChanged)

public:
    static constexpr double interval = 3; // seconds between inbox polls
    static constexpr double timeout = 12;

    // On the program's shared motion source.
    explicit TossScreenModel(QObject *parent = nullptr);
    explicit TossScreenModel(platform::MotionSource &motion, QObject *parent = nullptr);
    ~TossScreenModel() override;

    Feed<TossInboxDTO> &inbox() { return *m_inbox; }
    TossSendCardModel *sendCard() const { return m_sendCard; }
    TossReceiveCardModel *receiveCard() const { return m_receiveCard; }
    TossLibraryCardModel *libraryCard() const { return m_libraryCard; }
    QString footnote() const;

signals:
    void namesChanged();

protected:
    void appeared() override;
    void disappeared() override;

private:
    std::shared_ptr<Feed<TossInboxDTO>> m_inbox;
    TossSendCardModel *m_sendCard;
    TossReceiveCardModel *m_receiveCard;
    TossLibraryCardModel *m_libraryCard;
};
