#include "pages/MailDetailModel.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "pages/MailText.h"

#include <QLocale>
#include <QPointer>

MailDetailModel::MailDetailModel(QObject *parent) : QObject(parent) {}

MailDetailModel::~MailDetailModel()
{
    m_fetching.cancel();
}

void MailDetailModel::setMessage(const QVariantMap &message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}

QString MailDetailModel::dateText() const
{
    return MailText::detailDate(MailText::dateOf(m_message.value(QStringLiteral("date"))), QLocale());
}

void MailDetailModel::load()
{
    m_fetching.cancel();
    m_fetching = CancelToken();
    fetch(m_fetching);
}

void MailDetailModel::cancel()
{
    m_fetching.cancel();
}

QCoro::Task<void> MailDetailModel::fetch(CancelToken cancel)
{
    QPointer<MailDetailModel> self(this);
    JSONObject params;
    params.emplace(QStringLiteral("id"), m_message.value(QStringLiteral("id")).toString());
    const QString method = QStringLiteral("mail.body");
    CallOutcome<MailBodyDTO> got = co_await outcomeOf(
        LinkClient::shared().call<MailBodyDTO>(method, params, timeout, cancel));
    if (!self || got.cancelled)
        co_return;
    // Neither clears the other: a text, once there, is what shows.
    if (got.value)
        m_text = got.value->text;
    else
        m_problem = got.failure.value_or(QString());
    emit loaded();
}
