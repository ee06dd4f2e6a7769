/*
 * Serves the mail page from one mailbox feed. The message list follows the feed, while the title,
 * the notice and the row dates are worked out through MailText at each read and not cached here.
 * Readers learn from changed when to ask again: after a new mailbox, a new computer name or a new
 * clock.
 */
#include "pages/MailScreenModel.h"

#include "link/Words.h"
#include "pages/MailText.h"

#include <QLocale>

namespace {

// No mailbox yet means no notice. The computer's name goes into it, so it can change without a new
// mailbox.
std::optional<MailText::Notice> noticeOf(const std::optional<MailboxDTO> &mailbox)
{
    return mailbox ? MailText::notice(*mailbox, Words::computer()) : std::nullopt;
}

} // namespace

MailScreenModel::MailScreenModel(QObject *parent)
    : ScreenModel(parent)
    , m_feed(makeFeed<MailboxDTO>(QStringLiteral("mail.get"), interval, timeout))
    , m_messages(new KeyedList<MailDTO>(*m_feed, &MailboxDTO::messages, this))
{
    connect(m_feed.get(), &FeedBase::valueChanged, this, &MailScreenModel::changed);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &MailScreenModel::changed);
}

void MailScreenModel::setClock(platform::WallClock clock)
{
    ScreenModel::setClock(std::move(clock));
    // Emitted after the base class has taken the clock, so row dates read again are set against
    // the new time.
    emit changed();
}

QString MailScreenModel::title() const
{
    return MailText::title(m_feed->value());
}

bool MailScreenModel::noticeShown() const
{
    return noticeOf(m_feed->value()).has_value();
}

QString MailScreenModel::noticeSymbol() const
{
    const auto notice = noticeOf(m_feed->value());
    return notice ? notice->symbol : QString();
}

QString MailScreenModel::noticeTitle() const
{
    const auto notice = noticeOf(m_feed->value());
    return notice ? notice->title : QString();
}

QString MailScreenModel::noticeMessage() const
{
    const auto notice = noticeOf(m_feed->value());
    return notice ? notice->message : QString();
}

QString MailScreenModel::rowDate(const QVariant &date) const
{
    return MailText::rowDate(MailText::dateOf(date), wallNow(), QLocale());
}
