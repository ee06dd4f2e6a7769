/*
 * Shows the state and log of the computer's screen sharing service and lets the user switch it off
 * or end a session. Showing the page, pulling and finishing an action all lead to refreshFor(),
 * which asks for the status and passes it to setStatus(), where the site, log and state change
 * together. Requests made by showing or pulling carry the token of the current showing, so leaving
 * the page drops their answers; the check after an action has its own token.
 */
#include "control/WorkComputerModel.h"

#include "client/LinkClient.h"
#include "kit/DateText.h"
#include "link/CallOutcome.h"
#include "platform/Defaults.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

WorkComputerModel::WorkComputerModel(QObject *parent) : ScreenModel(parent) {}

WorkComputerModel::~WorkComputerModel()
{
    m_showing.cancel();
}

QString WorkComputerModel::storedSite()
{
    // A missing setting reads as empty text, so it gives the default just as an empty one does.
    const QString stored = platform::standardDefaults()->value(QLatin1String(siteKey)).toString();
    return stored.isEmpty() ? QLatin1String(defaultSite) : stored;
}

QString WorkComputerModel::statusText() const
{
    if (!m_status)
        return QStringLiteral("…");
    return m_status->on ? QStringLiteral("On") : QStringLiteral("Off on the Mac");
}

QString WorkComputerModel::footer() const
{
    return QStringLiteral("On the work computer, open ") + m_site
        + QStringLiteral(" and type your Mac password. Switch it back on in the Mac's Settings, iPhone.");
}

std::optional<QDateTime> WorkComputerModel::internetTime(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    // The pattern fixes the shape and the parser checks the values: "2023-02-30T10:00:00Z" passes
    // the pattern but is no valid date.
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

QString WorkComputerModel::when(const WorkStatusDTO::Entry &entry)
{
    const auto start = internetTime(entry.started);
    if (!start)
        return entry.started;
    QString text = DateText::dateAndTime(*start, QLocale());
    const auto end = entry.ended ? internetTime(*entry.ended) : std::nullopt;
    if (end && entry.ok) {
        // Whole minutes, rounded down but at least 1: 150 seconds read as 2 min and 20 seconds as
        // 1 min.
        const qint64 minutes = std::max<qint64>(1, start->secsTo(*end) / 60);
        text += QStringLiteral(", %1 min").arg(minutes);
    }
    return text;
}

QString WorkComputerModel::when(const QString &started, const QVariant &ended, bool ok) const
{
    WorkStatusDTO::Entry entry;
    entry.started = started;
    // QML may pass undefined or null for a session that has not ended; the entry then has no end
    // rather than an empty text.
    if (ended.isValid() && !ended.isNull())
        entry.ended = ended.toString();
    entry.ok = ok;
    return when(entry);
}

void WorkComputerModel::setStatus(std::optional<WorkStatusDTO> status)
{
    m_status = std::move(status);
    // When the status is lost, the last known site stays, so the footer still names an address.
    if (m_status)
        m_site = m_status->site;
    // A long log is compared with the one shown on the pool; the rows follow a few turns later.
    m_log.setRowsMade(m_status ? m_status->log : QList<WorkStatusDTO::Entry>());
    emit changed();
}

QCoro::Task<void> WorkComputerModel::refresh()
{
    return refreshFor(QPointer<WorkComputerModel>(this), m_showing);
}

QCoro::Task<void> WorkComputerModel::refreshFor(QPointer<WorkComputerModel> self, CancelToken cancel)
{
    const CallOutcome<std::optional<WorkStatusDTO>> got = co_await outcomeOf(
        LinkClient::shared().call<std::optional<WorkStatusDTO>>(QStringLiteral("screenshare.status"), JSONObject(),
                                                                timeout, cancel));
    // A cancelled request belongs to a page that is gone or has asked again.
    if (!self || got.cancelled || cancel.isCancelled())
        co_return;
    // There are two optionals here: the outer is empty when the call gave no value, the inner when
    // the answer held no status. Only a real status is announced, but both cases clear the one
    // shown.
    if (got.value && *got.value)
        emit self->recordCame();
    // A failure shows as no status.
    self->setStatus(got.value.value_or(std::nullopt));
}

void WorkComputerModel::appeared()
{
    m_showing.cancel();
    // A fresh token is needed because refresh() passes on the current one, and refreshFor() drops
    // its answer when that is cancelled.
    m_showing = CancelToken();
    refresh();
}

void WorkComputerModel::disappeared()
{
    m_showing.cancel();
    m_showing = CancelToken();
}

void WorkComputerModel::pullRefresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    pulled(QPointer<WorkComputerModel>(this));
}

QCoro::Task<void> WorkComputerModel::pulled(QPointer<WorkComputerModel> self)
{
    // A cancelled refresh also returns here, so leaving the page during a pull does not leave
    // `m_refreshing` set and block later pulls.
    co_await self->refresh();
    if (!self)
        co_return;
    self->m_refreshing = false;
    emit self->refreshingChanged();
}

void WorkComputerModel::turnOff()
{
    act(QPointer<WorkComputerModel>(this), QStringLiteral("screenshare.off"));
}

void WorkComputerModel::endSession()
{
    act(QPointer<WorkComputerModel>(this), QStringLiteral("screenshare.end"));
}

QCoro::Task<void> WorkComputerModel::act(QPointer<WorkComputerModel> self, QString method)
{
    try {
        const QString answer = co_await LinkClient::shared().run(method, JSONObject(), timeout);
        Q_UNUSED(answer);
    } catch (...) {
        // Whatever became of the action, the status asked for next shows it: the screen shows
        // what the computer now says, not how the request went.
    }
    // The model may be gone by now; the action itself was not cancelled with it.
    if (!self)
        co_return;
    // Not tied to the page: its own token, so leaving does not cancel the check that follows.
    co_await refreshFor(self, CancelToken());
}
