/*
 * Holds what the user enters for a new parcel and works out the carrier from it on every read, so
 * no guess is stored that could go stale. A carrier picked by hand overrides the guess until the
 * number changes. add() hands number, title and carrier to the list's model and keeps the sheet
 * busy until the answer is in.
 */
#include "parcels/AddParcelSheetModel.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

QVariantMap carrierRow(const CarrierGuess::Carrier &carrier)
{
    return {{QStringLiteral("id"), carrier.id}, {QStringLiteral("name"), carrier.name}};
}

} // namespace

AddParcelSheetModel::AddParcelSheetModel(QObject *parent) : ScreenModel(parent) {}

void AddParcelSheetModel::setList(ParcelsScreenModel *list)
{
    if (list == m_list)
        return;
    m_list = list;
    emit listChanged();
}

void AddParcelSheetModel::setNumber(const QString &number)
{
    // Setting the same text again returns here and so keeps a picked carrier.
    if (number == m_number)
        return;
    m_number = number;
    m_picked.reset();
    emit changed();
}

void AddParcelSheetModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

CarrierGuess::Carrier AddParcelSheetModel::shown() const
{
    if (m_picked)
        return CarrierGuess::carrier(*m_picked);
    const QList<CarrierGuess::Carrier> found = CarrierGuess::candidates(m_number);
    return found.isEmpty() ? CarrierGuess::carrier(QStringLiteral("other")) : found.constFirst();
}

QString AddParcelSheetModel::carrierLabel() const
{
    if (m_picked)
        return QStringLiteral("YOU PICKED");
    return CarrierGuess::candidates(m_number).isEmpty() ? QStringLiteral("COULDN'T TELL") : QStringLiteral("DETECTED");
}

QVariantList AddParcelSheetModel::others() const
{
    // Leaves out whichever carrier is shown, picked or guessed. Twelve digits give auspost,
    // aramex, fedex and tge: auspost is shown and the other three are listed.
    const QString shownId = shown().id;
    QVariantList rows;
    for (const CarrierGuess::Carrier &carrier : CarrierGuess::candidates(m_number)) {
        if (carrier.id != shownId && rows.size() < mostOthers)
            rows.append(carrierRow(carrier));
    }
    return rows;
}

QVariantList AddParcelSheetModel::carriers() const
{
    QVariantList rows;
    for (const CarrierGuess::Carrier &carrier : CarrierGuess::all())
        rows.append(carrierRow(carrier));
    return rows;
}

void AddParcelSheetModel::pick(const QString &id)
{
    m_picked = id;
    emit changed();
}

void AddParcelSheetModel::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        setNumber(text.trimmed());
}

void AddParcelSheetModel::add()
{
    // The list is not owned here; its QPointer turns null when it is destroyed.
    if (!m_list || m_busy)
        return;
    adding(m_number, m_title, carrierId());
}

QCoro::Task<void> AddParcelSheetModel::adding(QString number, QString title, QString carrier)
{
    // The sheet may be destroyed during the wait, so no member is touched after it before this
    // pointer is tested.
    QPointer<AddParcelSheetModel> self(this);
    // Set before the wait, so a second add() meanwhile is refused.
    m_busy = true;
    emit changed();
    const bool done = co_await m_list->add(std::move(number), std::move(title), std::move(carrier));
    if (!self)
        co_return;
    m_busy = false;
    emit changed();
    if (done)
        emit added();
}
