#pragma once

#include "client/Feed.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "wire/HomeMailRecords.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

// The mail page: the inbox the computer reads for the phone, polled through one feed. It only
// reads; a row opens the message's detail.
class MailScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KeyedListModel *messages READ messages CONSTANT)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The one notice above the rows; empty texts while none shows.
    Q_PROPERTY(bool noticeShown READ noticeShown NOTIFY changed)
    Q_PROPERTY(QString noticeSymbol READ noticeSymbol NOTIFY changed)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY changed)
    Q_PROPERTY(QString noticeMessage READ noticeMessage NOTIFY changed)

public:

    static constexpr double interval = 60;
    static constexpr double timeout = 40;

    explicit MailScreenModel(QObject *parent = nullptr);

    Feed<MailboxDTO> &feed() { return *m_feed; }
    KeyedListModel *messages() const { return m_messages; }
    // The moment row dates are told from; the system clock unless a test sets another.
    void setClock(platform::WallClock clock);

    bool hasRecord() const { return m_feed->value().has_value(); }
    QString title() const;
    bool noticeShown() const;
    QString noticeSymbol() const;
    QString noticeTitle() const;
    QString noticeMessage() const;

    // A row's date relative to now, from its `date` role; empty for none.
    Q_INVOKABLE QString rowDate(const QVariant &date) const;

signals:
    void changed();

private:
    std::shared_ptr<Feed<MailboxDTO>> m_feed;
    KeyedList<MailDTO> *m_messages;
};
