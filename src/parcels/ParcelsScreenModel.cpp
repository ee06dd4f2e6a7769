/*
 * Keeps the latest parcel reply, the search and the fold of the delivered section, and turns them
 * into the rows of the list. Requests pass through call(), which stores a reply or a problem and
 * then runs showRows(); a new search goes there too. showRows() narrows the parcels at once or on
 * the thread pool, show() takes the result over and showSection() builds the rows, which is also
 * where folding goes directly. m_shared tells whether the shared parcels still belong to m_data,
 * and m_generation lets only the newest narrowing show.
 */
#include "parcels/ParcelsScreenModel.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "parcels/CarrierGuess.h"
#include "platform/Haptics.h"

#include <QColor>
#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Named once because call() and run() also compare against them to choose a timeout.
const QString getMethod = QStringLiteral("parcels.get");
const QString refreshMethod = QStringLiteral("parcels.refresh");

QCoro::Task<ParcelsDTO> linkCall(QString method, JSONObject params, double timeout, CancelToken cancel)
{
    return LinkClient::shared().call<ParcelsDTO>(std::move(method), std::move(params), timeout, std::move(cancel));
}

// Delivered leaves the switch and takes the last return, so the function returns a name on every
// path.
QString kindName(ParcelsRow::Kind kind)
{
    switch (kind) {
    case ParcelsRow::Kind::Active:
        return QStringLiteral("active");
    case ParcelsRow::Kind::DeliveredHeader:
        return QStringLiteral("deliveredHeader");
    case ParcelsRow::Kind::Delivered:
        break;
    }
    return QStringLiteral("delivered");
}

// A parcel row is known by its id, wherever it shows; the header by a key no id gives.
std::pair<bool, QString> keyOf(const ParcelsRow &row)
{
    return row.parcel ? std::pair(false, row.parcel->id) : std::pair(true, QString());
}

// The row's subtitle: its newest step, else its status text, else its status title.
QString subtitleOf(const ParcelDTO &parcel)
{
    if (!parcel.events.isEmpty())
        return parcel.events.constFirst().text;
    return parcel.statusText.value_or(parcel.statusTitle);
}

// A role whose value `value` works out from the parcel, the same for two rows of one parcel and
// for two parcels that `same` finds alike, so comparing rows never works out a look.
template<class Value, class Same>
KeyedRole<ParcelsRow> parcelRole(QByteArray name, Value value, Same same)
{
    // Stands in for the header row, which has no parcel, so a role can be read there without a
    // null check in each `value`.
    static const ParcelDTO none;
    return {std::move(name),
            [value](const ParcelsRow &row) { return QVariant::fromValue(value(row.parcel ? *row.parcel : none)); },
            [same](const ParcelsRow &a, const ParcelsRow &b) {
                // The pointer test comes first: rows remade from the same shared parcel are equal
                // without looking at a field, and so are two headers, both null. A header and a
                // parcel are never equal.
                return a.parcel == b.parcel || (a.parcel && b.parcel && same(*a.parcel, *b.parcel));
            }};
}

} // namespace

ParcelsScreenModel::ParcelsScreenModel(QObject *parent)
    : ScreenModel(parent)
    , m_call(linkCall)
    , m_rows(new KeyedRows<ParcelsRow, std::pair<bool, QString>>(keyOf, rowRoles(), this))
{
}

QList<KeyedRole<ParcelsRow>> ParcelsScreenModel::rowRoles() const
{
    using P = const ParcelDTO &;
    const auto sameStatus = [](P a, P b) { return a.status == b.status; };
    return {
        KeyedRole<ParcelsRow>::of("kind", [](const ParcelsRow &row) { return kindName(row.kind); }),
        parcelRole(
            "id", [](P parcel) { return parcel.id; }, [](P a, P b) { return a.id == b.id; }),
        parcelRole(
            "title", [](P parcel) { return parcel.title; }, [](P a, P b) { return a.title == b.title; }),
        parcelRole(
            "symbol", [](P parcel) { return ParcelLook::symbol(parcel.status); }, sameStatus),
        parcelRole(
            "delivered", [](P parcel) { return parcel.status == QLatin1String("delivered"); }, sameStatus),
        parcelRole(
            "carrierColor",
            [](P parcel) {
                return QColor::fromRgb(CarrierGuess::carrier(ParcelLook::carrierID(parcel.carrier)).color);
            },
            [](P a, P b) { return a.carrier == b.carrier; }),
        parcelRole("subtitle", subtitleOf,
                   [](P a, P b) {
                       // These are the fields subtitleOf() reads. Only the first event counts, and
                       // constFirst() needs a list that isn't empty, so emptiness is compared
                       // before the texts.
                       return a.events.isEmpty() == b.events.isEmpty()
                           && (a.events.isEmpty() || a.events.constFirst().text == b.events.constFirst().text)
                           && a.statusText == b.statusText && a.statusTitle == b.statusTitle;
                   }),
        parcelRole(
            "deliveryLine", [this](P parcel) { return m_look.deliveryLine(parcel); },
            [](P a, P b) {
                return a.status == b.status && a.expected == b.expected && a.statusTitle == b.statusTitle;
            }),
    };
}

ParcelsScreenModel::~ParcelsScreenModel()
{
    // Ends the calls of load() and refresh(), which carry this token; add(), run() and turnOn()
    // pass none of it and go on.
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
    emit searchChanged();
    showRows();
}

void ParcelsScreenModel::setShowDelivered(bool shown)
{
    if (shown == m_showDelivered)
        return;
    // The fold changes no match, so the rows are made again from m_narrowed without another
    // narrowing.
    m_showDelivered = shown;
    showSection();
    emit showDeliveredChanged();
}

bool ParcelsScreenModel::emptyShown() const
{
    // A problem before any reply counts as well as a reply, and so does a search that matches
    // nothing; while the first reply is awaited this is false.
    return (m_data || hasProblem()) && m_narrowed.active.isEmpty() && m_narrowed.delivered.isEmpty();
}

QString ParcelsScreenModel::deliveredHeader() const
{
    return QStringLiteral("Delivered (") + QString::number(m_narrowed.delivered.size()) + u')';
}

bool ParcelsScreenModel::matches(const ParcelDTO &parcel, const QString &search)
{
    if (search.isEmpty())
        return true;
    return parcel.title.contains(search, Qt::CaseInsensitive) || parcel.number.contains(search, Qt::CaseInsensitive)
        || parcel.carrier.contains(search, Qt::CaseInsensitive);
}

ParcelsScreenModel::Parcels ParcelsScreenModel::share(const QList<ParcelDTO> &parcels)
{
    // Each row's pointer points into the reply's own list, which they hold alive together: a
    // long list is not copied parcel by parcel (90,000 parcels would be another 30 MB).
    const auto list = std::make_shared<const QList<ParcelDTO>>(parcels);
    Parcels shared;
    shared.reserve(list->size());
    // The list is const from here on, so its elements never move and the pointers into it hold. It
    // is freed when the last of them goes.
    for (const ParcelDTO &parcel : *list)
        shared.append(std::shared_ptr<const ParcelDTO>(list, &parcel));
    return shared;
}

ParcelsScreenModel::Narrowed ParcelsScreenModel::narrow(Parcels all, const QString &search)
{
    Narrowed narrowed;
    for (const std::shared_ptr<const ParcelDTO> &parcel : std::as_const(all)) {
        // The section is chosen by `archived`, not by the status: a parcel whose status is
        // "delivered" stays among the active ones until it is archived.
        if (matches(*parcel, search))
            (parcel->archived ? narrowed.delivered : narrowed.active).append(parcel);
    }
    // The full list goes along with the result, so a shorter search can bring back parcels that a
    // longer one had left out. It is moved only after the loop has read it.
    narrowed.all = std::move(all);
    return narrowed;
}

void ParcelsScreenModel::showRows()
{
    // Counted up on the direct path too, so a narrowing still on the pool can't replace what is
    // shown here.
    const int generation = ++m_generation;
    const QList<ParcelDTO> parcels = m_data ? m_data->parcels : QList<ParcelDTO>();
    // 5000 parcels are still narrowed here at once; 5001 go to the pool.
    if (parcels.size() > narrowElsewhereFrom) {
        std::optional<QList<ParcelDTO>> fresh;
        // Sharing a long list is work for the pool as well, so an unshared reply is sent as it is.
        // If that run is overtaken, m_shared is still false and the next one sends the reply
        // again.
        if (!m_shared)
            fresh = parcels;
        narrowElsewhere(generation, std::move(fresh), m_narrowed.all, m_search);
        return;
    }
    show(narrow(m_shared ? m_narrowed.all : share(parcels), m_search));
}

QCoro::Task<void> ParcelsScreenModel::narrowElsewhere(int generation, std::optional<QList<ParcelDTO>> fresh,
                                                      Parcels all, QString search)
{
    QPointer<ParcelsScreenModel> self(this);
    // The lambda captures nothing and works on its own arguments, so the page may go or take a new
    // reply meanwhile.
    Narrowed narrowed = co_await QtConcurrent::run(
        [](std::optional<QList<ParcelDTO>> replied, Parcels kept, QString text) {
            return narrow(replied ? share(*replied) : std::move(kept), text);
        },
        std::move(fresh), std::move(all), std::move(search));
    // A newer list or search has been shown, or is being narrowed, since.
    if (self && generation == m_generation)
        show(std::move(narrowed));
}

void ParcelsScreenModel::show(Narrowed narrowed)
{
    // A keystroke that leaves the same parcels (one more letter of a title) changes no row.
    const bool same = m_shared && narrowed.active == m_narrowed.active && narrowed.delivered == m_narrowed.delivered;
    // `same` has to be worked out before this move replaces the old lists. Comparing them compares
    // pointers, which are new after each reply, so a reply always remakes the rows.
    m_narrowed = std::move(narrowed);
    m_shared = true;
    if (!same)
        showSection();
    emit changed();
    emit rowsShown();
}

void ParcelsScreenModel::showSection()
{
    QList<ParcelsRow> rows;
    // With 3 active and 2 delivered parcels there are 4 rows while folded, the header included,
    // and 6 while unfolded.
    rows.reserve(m_narrowed.active.size() + 1 + (m_showDelivered ? m_narrowed.delivered.size() : 0));
    for (const std::shared_ptr<const ParcelDTO> &parcel : std::as_const(m_narrowed.active))
        rows.append({ParcelsRow::Kind::Active, parcel});
    if (!m_narrowed.delivered.isEmpty())
        rows.append({ParcelsRow::Kind::DeliveredHeader, nullptr});
    if (m_showDelivered) {
        for (const std::shared_ptr<const ParcelDTO> &parcel : std::as_const(m_narrowed.delivered))
            rows.append({ParcelsRow::Kind::Delivered, parcel});
    }
    m_rows->setRowsMade(std::move(rows));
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
    // A count, not a flag: with two refreshes under way the first to end leaves 1, and
    // `refreshing` stays true until the second ends.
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
    // Sent with a fresh token instead of m_pageWork, so the page's destructor doesn't cancel it.
    call(QStringLiteral("parcels.online"), std::move(params), actionTimeout);
}

QCoro::Task<bool> ParcelsScreenModel::call(QString method, JSONObject params, double timeout, CancelToken cancel)
{
    QPointer<ParcelsScreenModel> self(this);
    if (method == getMethod)
        timeout = getTimeout;
    CallOutcome<ParcelsDTO> got = co_await outcomeOf(m_call(method, std::move(params), timeout, std::move(cancel)));
    // A cancelled call leaves the list and any problem as they were and reports false.
    if (!self || got.cancelled)
        co_return false;
    if (got.value) {
        emit recordCame();
        m_data = std::move(got.value);
        // Must come before showRows(), which would otherwise narrow the parcels of the previous
        // reply again.
        m_shared = false;
        clearProblem();
    } else {
        // A failure without a text, or with an empty one, gets the general message. The last list
        // is kept, so the page goes on showing it beside the problem.
        const QString text = got.failure.value_or(QString());
        setProblem(text.isEmpty() ? QStringLiteral("Couldn't reach the Mac.") : text);
    }
    showRows();
    emit changed();
    co_return !hasProblem();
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
    // Chosen before the next line moves `method` away.
    const double timeout = method == refreshMethod ? parcelRefreshTimeout : actionTimeout;
    return call(std::move(method), std::move(params), timeout);
}

std::optional<ParcelDTO> ParcelsScreenModel::current(const QString &id) const
{
    if (!m_data)
        return std::nullopt;
    // Gives a copy, so a detail page's parcel outlasts the next reply; none when the id has left
    // the list.
    for (const ParcelDTO &parcel : m_data->parcels) {
        if (parcel.id == id)
            return parcel;
    }
    return std::nullopt;
}
