/*
 * Keeps one parcel's page in step with the list model that opened it. reread() copies the parcel
 * out of the list, showSteps() turns its events into rows, and parcelChanged refreshes the
 * bindings and the map. When the list no longer has the parcel, parcel() falls back to m_opened,
 * so the page keeps its content. The actions are coroutines that wait for the list's answer and
 * then touch the page only if it still exists.
 */
#include "parcels/ParcelDetailModel.h"

#include "parcels/ParcelLook.h"
#include "platform/Haptics.h"
#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace {

bool isPresent(const wire::Optional<QString> &text)
{
    return text && !text->isEmpty();
}

QUrl linkOf(const ParcelDTO &parcel)
{
    return parcel.link ? QUrl(*parcel.link, QUrl::StrictMode) : QUrl();
}

} // namespace

ParcelDetailModel::ParcelDetailModel(QObject *parent)
    : ScreenModel(parent)
    , m_map(new ParcelMapModel(this))
    , m_steps(new KeyedRows<ParcelStep, int>([](const ParcelStep &step) { return step.position; }, stepRoles(), this))
{
    // The map has no other feed here, so a change of the parcel that doesn't emit parcelChanged
    // would leave it behind.
    connect(this, &ParcelDetailModel::parcelChanged, m_map, [this] { m_map->setParcel(parcel()); });
}

// The list and the id may be set in either order: the lookup finds nothing until both are there,
// and the second setter completes it. m_opened is replaced only by a parcel actually found.
void ParcelDetailModel::setList(ParcelsScreenModel *list)
{
    if (list == m_list)
        return;
    m_list = list;
    reread();
    m_opened = m_shown.value_or(m_opened);
    m_online = m_list && m_list->online();
    showSteps();
    emit parcelChanged();
}

void ParcelDetailModel::setParcelId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    reread();
    m_opened = m_shown.value_or(m_opened);
    showSteps();
    emit parcelChanged();
}

void ParcelDetailModel::reread()
{
    m_shown = m_list ? m_list->current(m_id) : std::nullopt;
}

QString ParcelDetailModel::symbol() const
{
    return ParcelLook::symbol(parcel().status);
}

QString ParcelDetailModel::deliveryLine() const
{
    return m_list ? m_list->look().deliveryLine(parcel()) : ParcelLook().deliveryLine(parcel());
}

// Runs in the constructor's initialiser list, before m_list is constructed, so m_list may be read
// only inside the lambdas, which run later. The "when" role compares the carrier's raw texts,
// which spares parsing dates to find out whether a row changed.
QList<KeyedRole<ParcelStep>> ParcelDetailModel::stepRoles() const
{
    // A step's time is read from the carrier's text only when its row is made.
    KeyedRole<ParcelStep> when{"when",
                               [this](const ParcelStep &step) {
                                   return QVariant(m_list ? m_list->look().when(step.event.when)
                                                          : ParcelLook().when(step.event.when));
                               },
                               [](const ParcelStep &a, const ParcelStep &b) { return a.event.when == b.event.when; }};
    // The computer's texts as they will be laid out: blanks and line breaks around them would
    // stand the words off their column.
    return {std::move(when),
            KeyedRole<ParcelStep>::of("place",
                                      [](const ParcelStep &step) {
                                          return step.event.place.value_or(QString()).trimmed().toUpper();
                                      }),
            KeyedRole<ParcelStep>::of("text", [](const ParcelStep &step) { return step.event.text.trimmed(); })};
}

void ParcelDetailModel::showSteps()
{
    const QList<ParcelEventDTO> events = parcel().events;
    // Unchanged events leave the rows untouched, although appeared() calls this after each
    // re-read.
    if (events == m_stepsShown)
        return;
    m_stepsShown = events;
    QList<ParcelStep> steps;
    steps.reserve(events.size());
    // The position is the row's key: when [A, B] becomes [N, A, B], key 0 now holds N, key 1 holds
    // A and key 2 is new.
    for (int position = 0; position < events.size(); ++position)
        steps.append({position, events.at(position)});
    m_steps->setRows(std::move(steps));
}

QString ParcelDetailModel::noStepsText() const
{
    if (!parcel().events.isEmpty())
        return {};
    return m_online ? QStringLiteral("No steps yet. Pull down to check now.")
                    : QStringLiteral("Turn on online checking on the Deliveries list to see each step.");
}

bool ParcelDetailModel::mapShown() const
{
    if (!m_online)
        return false;
    // parcel() returns a temporary; binding a reference to its member keeps the whole temporary
    // alive until the function ends.
    const QList<ParcelEventDTO> &events = parcel().events;
    return std::any_of(events.begin(), events.end(),
                       [](const ParcelEventDTO &event) { return isPresent(event.place); });
}

bool ParcelDetailModel::linkShown() const
{
    return platform::isWebLink(linkOf(parcel()));
}

QString ParcelDetailModel::archiveTitle() const
{
    return parcel().archived ? QStringLiteral("Move back to Deliveries") : QStringLiteral("Mark as delivered");
}

void ParcelDetailModel::setRenaming(bool renaming)
{
    if (renaming == m_renaming)
        return;
    m_renaming = renaming;
    emit renamingChanged();
}

void ParcelDetailModel::setNewName(const QString &name)
{
    if (name == m_newName)
        return;
    m_newName = name;
    emit renamingChanged();
}

void ParcelDetailModel::appeared()
{
    reread();
    showSteps();
    emit parcelChanged();
}

// Takes the id from the parcel shown, not from m_id, so it falls back to m_opened as the rest of
// the page does.
JSONObject ParcelDetailModel::idParams() const
{
    JSONObject params;
    params.emplace(QStringLiteral("id"), parcel().id);
    return params;
}

void ParcelDetailModel::refresh()
{
    busyAction(QStringLiteral("parcels.refresh"));
}

void ParcelDetailModel::toggleArchive()
{
    busyAction(QStringLiteral("parcels.archive"));
}

QCoro::Task<void> ParcelDetailModel::busyAction(QString method)
{
    if (!m_list)
        co_return;
    // The page can be destroyed while the call is under way; the QPointer then reads null and no
    // member is touched.
    QPointer<ParcelDetailModel> self(this);
    m_busy = true;
    emit busyChanged();
    co_await m_list->run(std::move(method), idParams());
    if (!self)
        co_return;
    // The new copy is read before busy drops, so the page doesn't go idle while still showing the
    // old parcel.
    appeared();
    m_busy = false;
    emit busyChanged();
}

void ParcelDetailModel::startRename()
{
    // The name is set first, so the prompt already holds the title when it opens.
    setNewName(parcel().title);
    setRenaming(true);
}

void ParcelDetailModel::saveRename()
{
    setRenaming(false);
    // The parameters are built before the call starts, so later edits of m_newName don't reach it.
    JSONObject params = idParams();
    params.emplace(QStringLiteral("title"), m_newName);
    renameAction(std::move(params));
}

QCoro::Task<void> ParcelDetailModel::renameAction(JSONObject params)
{
    if (!m_list)
        co_return;
    QPointer<ParcelDetailModel> self(this);
    co_await m_list->run(QStringLiteral("parcels.rename"), std::move(params));
    if (self)
        appeared();
}

void ParcelDetailModel::remove()
{
    removeAction(idParams());
}

QCoro::Task<void> ParcelDetailModel::removeAction(JSONObject params)
{
    if (!m_list)
        co_return;
    QPointer<ParcelDetailModel> self(this);
    co_await m_list->run(QStringLiteral("parcels.remove"), std::move(params));
    // There is no re-read here, unlike the other actions, because the page is about to close.
    if (self)
        emit closed();
}

void ParcelDetailModel::copyNumber()
{
    QGuiApplication::clipboard()->setText(parcel().number);
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    // m_copied is never reset, so the label reads "Copied" for the rest of the page's life; later
    // taps copy again but have no change to announce.
    if (!m_copied) {
        m_copied = true;
        emit parcelChanged();
    }
}

void ParcelDetailModel::copyNumberQuietly()
{
    QGuiApplication::clipboard()->setText(parcel().number);
}

void ParcelDetailModel::openLink()
{
    const QUrl link = linkOf(parcel());
    // Checked again here because this can be invoked whether or not linkShown is true.
    if (platform::isWebLink(link))
        platform::UrlOpener::shared().open(link);
}
