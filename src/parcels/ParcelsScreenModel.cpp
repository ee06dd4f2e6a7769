#include "parcels/ParcelsScreenModel.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "parcels/CarrierGuess.h"
#include "platform/Haptics.h"

#include <QColor>
#include <QPointer>

namespace {

const QString getMethod = QStringLiteral("parcels.get");
const QString refreshMethod = QStringLiteral("parcels.refresh");

QCoro::Task<ParcelsDTO> linkCall(QString method, JSONObject params, double timeout, CancelToken cancel)
{
    return LinkClient::shared().call<ParcelsDTO>(std::move(method), std::move(params), timeout, std::move(cancel));
}

} // namespace

ParcelsScreenModel::ParcelsScreenModel(QObject *parent)
    : QObject(parent)
    , m_call(linkCall)
    , m_active(new KeyedList<ParcelDTO>(this))
    , m_delivered(new KeyedList<ParcelDTO>(this))
{
}

ParcelsScreenModel::~ParcelsScreenModel()
{
    m_pageWork.cancel();
}

void ParcelsScreenModel::setLook(ParcelLook look)
{
    m_look = std::move(look);
    emit changed();
}

void ParcelsScreenModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    showRows();
    emit searchChanged();
    emit changed();
}

void ParcelsScreenModel::setShowDelivered(bool shown)
{
    if (shown == m_showDelivered)
        return;
    m_showDelivered = shown;
    emit showDeliveredChanged();
}

bool ParcelsScreenModel::emptyShown() const
{
    return (m_data || m_problem) && m_active->rowCount() == 0 && m_delivered->rowCount() == 0;
}

QString ParcelsScreenModel::deliveredHeader() const
{
    return QStringLiteral("Delivered (") + QString::number(m_delivered->rowCount()) + u')';
}

bool ParcelsScreenModel::matches(const ParcelDTO &parcel) const
{
    if (m_search.isEmpty())
        return true;
    return parcel.title.contains(m_search, Qt::CaseInsensitive) || parcel.number.contains(m_search, Qt::CaseInsensitive)
        || parcel.carrier.contains(m_search, Qt::CaseInsensitive);
}

void ParcelsScreenModel::showRows()
{
    QList<ParcelDTO> active;
    QList<ParcelDTO> delivered;
    if (m_data) {
        for (const ParcelDTO &parcel : m_data->parcels) {
            if (matches(parcel))
                (parcel.archived ? delivered : active).append(parcel);
        }
    }
    m_active->setRows(std::move(active));
    m_delivered->setRows(std::move(delivered));
}

void ParcelsScreenModel::load()
{
    call(getMethod, {}, getTimeout, m_pageWork);
}

void ParcelsScreenModel::refresh()
{
    whileRefreshing(call(refreshMethod, {}, refreshTimeout, m_pageWork));
}

QCoro::Task<void> ParcelsScreenModel::whileRefreshing(QCoro::Task<bool> call)
{
    QPointer<ParcelsScreenModel> self(this);
    ++m_refreshing;
    emit refreshingChanged();
    co_await std::move(call);
    if (!self)
        co_return;
    --m_refreshing;
    emit refreshingChanged();
}

void ParcelsScreenModel::setAdding(bool adding)
{
    if (adding == m_adding)
        return;
    m_adding = adding;
    emit addingChanged();
}

void ParcelsScreenModel::openAdd()
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    setAdding(true);
}

void ParcelsScreenModel::turnOn()
{
    JSONObject params;
    params.emplace(QStringLiteral("on"), true);
    call(QStringLiteral("parcels.online"), std::move(params), actionTimeout);
}

QCoro::Task<bool> ParcelsScreenModel::call(QString method, JSONObject params, double timeout, CancelToken cancel)
{
    QPointer<ParcelsScreenModel> self(this);
    if (method == getMethod)
        timeout = getTimeout;
    CallOutcome<ParcelsDTO> got = co_await outcomeOf(m_call(method, std::move(params), timeout, std::move(cancel)));
    if (!self || got.cancelled)
        co_return false;
    if (got.value) {
        m_data = std::move(got.value);
        m_problem.reset();
    } else {
        const QString text = got.failure.value_or(QString());
        m_problem = text.isEmpty() ? QStringLiteral("Couldn't reach the Mac.") : text;
    }
    showRows();
    emit changed();
    co_return m_problem == std::nullopt;
}

QCoro::Task<bool> ParcelsScreenModel::add(QString number, QString title, QString carrier)
{
    JSONObject params;
    params.emplace(QStringLiteral("number"), std::move(number));
    params.emplace(QStringLiteral("title"), std::move(title));
    params.emplace(QStringLiteral("carrier"), std::move(carrier));
    return call(QStringLiteral("parcels.add"), std::move(params), addTimeout);
}

QCoro::Task<bool> ParcelsScreenModel::run(QString method, JSONObject params)
{
    const double timeout = method == refreshMethod ? parcelRefreshTimeout : actionTimeout;
    return call(std::move(method), std::move(params), timeout);
}

std::optional<ParcelDTO> ParcelsScreenModel::current(const QString &id) const
{
    if (!m_data)
        return std::nullopt;
    for (const ParcelDTO &parcel : m_data->parcels) {
        if (parcel.id == id)
            return parcel;
    }
    return std::nullopt;
}

QVariantMap ParcelsScreenModel::rowLook(const QString &status, const QString &carrier, const QString &statusTitle,
                                        const QVariant &statusText, const QVariant &expected,
                                        const QVariantList &events) const
{
    ParcelDTO parcel;
    parcel.status = status;
    parcel.statusTitle = statusTitle;
    if (expected.isValid() && !expected.isNull())
        parcel.expected = expected.toString();
    QString subtitle = statusTitle;
    if (!events.isEmpty())
        subtitle = events.constFirst().toMap().value(QStringLiteral("text")).toString();
    else if (statusText.isValid() && !statusText.isNull())
        subtitle = statusText.toString();
    const bool delivered = status == QLatin1String("delivered");
    return {{QStringLiteral("symbol"), ParcelLook::symbol(status)},
            {QStringLiteral("delivered"), delivered},
            {QStringLiteral("carrierColor"),
             QColor::fromRgb(CarrierGuess::carrier(ParcelLook::carrierID(carrier)).color)},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("deliveryLine"), m_look.deliveryLine(parcel)}};
}
