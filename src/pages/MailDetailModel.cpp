#include "pages/MailDetailModel.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "pages/MailText.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>

#include <algorithm>

MailDetailModel::MailDetailModel(QObject *parent) : ScreenModel(parent)
{
    m_runs.setSingleShot(true);
    m_runs.setInterval(0);
    connect(&m_runs, &QTimer::timeout, this, &MailDetailModel::sendRun);
}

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

void MailDetailModel::appeared()
{
    m_fetching.cancel();
    m_fetching = CancelToken();
    fetch(m_fetching);
}

void MailDetailModel::disappeared()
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
    if (got.value) {
        emit recordCame();
        m_text = std::move(got.value->text);
        m_body.setText(*m_text);
        m_sent = m_runEnd = 0;
        m_runLength = firstRunLength;
    } else {
        setProblem(got.failure.value_or(QString()));
    }
    emit loaded();
    if (got.value)
        sendRun();
}

qsizetype MailDetailModel::runEnd(const QString &text, qsizetype from, qsizetype length)
{
    const qsizetype end = std::min(text.size(), from + std::max<qsizetype>(length, 1));
    if (end == text.size())
        return end;
    const qsizetype lineBreak = QStringView(text).sliced(from, end - from).lastIndexOf(u'\n');
    if (lineBreak >= 0)
        return from + lineBreak + 1;
    // A paragraph is laid out whole at each change to it: a long one goes in one run.
    const qsizetype next = text.indexOf(u'\n', end);
    return next < 0 ? text.size() : next + 1;
}

void MailDetailModel::sendRun()
{
    const qsizetype from = m_sent;
    if (m_runEnd == from)
        m_runEnd = runEnd(*m_text, from, m_runLength);
    // A run of one long line is cut over several turns, each as far as the pace allows, so its
    // first pieces show while the rest of the line is still to cut.
    QElapsedTimer took;
    took.start();
    const qsizetype cutFrom = m_body.cutTo();
    m_body.takeIn(std::min(m_runEnd, cutFrom + m_runLength), QDeadlineTimer(runBudget));
    const qsizetype cut = m_body.cutTo();
    const double spent = double(std::max<qint64>(took.nsecsElapsed(), 1));
    // As long as this turn's pace allows within the budget, at most four times as long.
    const double budget = double(std::chrono::nanoseconds(runBudget).count());
    m_runLength = std::clamp<qsizetype>(qsizetype(double(cut - cutFrom) * budget / spent), 1024,
                                        std::min(4 * m_runLength, longestRun));
    if (cut >= m_runEnd) {
        m_sent = m_runEnd;
        // The whole text is sent as it stands, not copied.
        emit textRun(m_sent - from == m_text->size() ? *m_text : m_text->sliced(from, m_sent - from), from == 0);
    }
    const bool filling = m_sent < m_text->size();
    if (filling)
        m_runs.start();
    if (filling != m_filling) {
        m_filling = filling;
        emit fillingChanged();
    }
}
