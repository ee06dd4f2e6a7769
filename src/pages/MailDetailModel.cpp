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
        m_sent = 0;
        m_runEnd = 0;
        m_runLength = firstRunLength;
    } else {
        setProblem(got.failure.value_or(QString()));
    }
    emit loaded();
    if (got.value)
        sendRun();
}

namespace {

// After the next line break from `from`, or at the text's end, looked for up to `lookTo`.
std::optional<qsizetype> paragraphEnd(const QString &text, qsizetype from, qsizetype lookTo)
{
    const qsizetype to = std::clamp(lookTo, from, text.size());
    const qsizetype next = QStringView(text).sliced(from, to - from).indexOf(u'\n');
    if (next >= 0)
        return from + next + 1;
    return to == text.size() ? std::optional(to) : std::nullopt;
}

} // namespace

std::optional<qsizetype> MailDetailModel::runEnd(const QString &text, qsizetype from, qsizetype length,
                                                 qsizetype lookTo)
{
    const qsizetype end = std::min(text.size(), from + std::max<qsizetype>(length, 1));
    if (end == text.size())
        return end;
    const qsizetype lineBreak = QStringView(text).sliced(from, end - from).lastIndexOf(u'\n');
    if (lineBreak >= 0)
        return from + lineBreak + 1;
    // A paragraph is laid out whole at each change to it: a long one goes in one run.
    return paragraphEnd(text, end, lookTo);
}

void MailDetailModel::sendRun()
{
    const qsizetype from = m_sent;
    const qsizetype cutFrom = m_body.cutTo();
    // A long paragraph's end is looked for as far as this turn can cut (to the end of the piece
    // holding its target), not through the whole of it before its first pieces show.
    const qsizetype lookTo = cutFrom + m_runLength + LongText::longestPiece;
    if (m_runEnd == from) {
        m_runEnd = runEnd(*m_text, from, m_runLength, lookTo);
        m_lookedTo = std::min(lookTo, m_text->size());
    } else if (!m_runEnd) {
        m_runEnd = paragraphEnd(*m_text, m_lookedTo, lookTo);
        m_lookedTo = std::clamp(lookTo, m_lookedTo, m_text->size());
    }
    // A run of one long line is cut over several turns, each as far as the pace allows, so its
    // first pieces show while the rest of the line is still to cut.
    QElapsedTimer took;
    took.start();
    m_body.takeIn(std::min(m_runEnd.value_or(m_lookedTo), cutFrom + m_runLength), QDeadlineTimer(runBudget));
    const qsizetype cut = m_body.cutTo();
    const double spent = double(std::max<qint64>(took.nsecsElapsed(), 1));
    // As long as this turn's pace allows within the budget, at most four times as long.
    const double budget = double(std::chrono::nanoseconds(runBudget).count());
    m_runLength = std::clamp<qsizetype>(qsizetype(double(cut - cutFrom) * budget / spent), 1024,
                                        std::min(4 * m_runLength, longestRun));
    if (m_runEnd && cut >= *m_runEnd) {
        m_sent = *m_runEnd;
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
