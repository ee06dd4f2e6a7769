/*
 * Serves the Today tab from one feed: the cards, the four lists and the record's texts read the
 * same value, and its valueChanged signal is passed on as changed and headerChanged so that QML
 * reads the getters again. A user action edits that value first where it has a local edit, then
 * sends its call from a static coroutine holding its own share of the feed. Header changes that
 * come from the clock are announced by a single-shot timer. The wording is left to TodayText; the
 * getters add the empty answers for a day not yet received.
 */
#include "today/TodayModel.h"

#include "kit/AppLook.h"
#include "platform/Defaults.h"
#include "platform/Haptics.h"
#include "today/TodayText.h"

#include <QLocale>
#include <QQmlEngine>
#include <algorithm>

namespace {

// The parameters shared by the actions on one existing row: for the id "a1" they are {"id": "a1"}.
JSONObject naming(const QString &id)
{
    JSONObject params;
    params.emplace(QStringLiteral("id"), id);
    return params;
}

// Flips `done` of the first entry with `id`; an id the record lacks changes nothing.
template<class Row>
void flipFirst(QList<Row> &rows, const QString &id)
{
    // Taken by reference, so the flip lands in the record and not in a copy. The return keeps a
    // second row with the same id as it was.
    for (Row &row : rows)
        if (row.id == id) {
            row.done = !row.done;
            return;
        }
}

} // namespace

// m_feed must stay declared before the cards and lists in the class: members are built in the
// order of declaration, and these constructors take the feed.
TodayModel::TodayModel(QObject *parent)
    : ScreenModel(parent)
    , m_feed(makeFeed<TodayDTO>(QStringLiteral("today.get"), interval, timeout))
    , m_focus(new FocusCardModel(m_feed, this))
    , m_checkIn(new CheckInCardModel(m_feed, this))
    , m_tasks(new KeyedList<TaskDTO>(*m_feed, &TodayDTO::tasks, this))
    , m_habits(new KeyedList<HabitDTO>(*m_feed, &TodayDTO::habits, this))
    , m_events(new KeyedList<EventDTO>(*m_feed, &TodayDTO::events, this))
    , m_reminders(new KeyedList<ReminderDTO>(*m_feed, &TodayDTO::reminders, this))
{
    // Shared with the actions still out, never with QML.
    QQmlEngine::setObjectOwnership(m_feed.get(), QQmlEngine::CppOwnership);
    // The casts give the braces one element type; pointers to different KeyedList types would
    // leave the loop nothing to deduce.
    for (KeyedListModel *list : {static_cast<KeyedListModel *>(m_tasks), static_cast<KeyedListModel *>(m_habits),
                                 static_cast<KeyedListModel *>(m_events), static_cast<KeyedListModel *>(m_reminders)})
        releaseWhenAway(*list);
    connect(m_feed.get(), &FeedBase::valueChanged, this, &TodayModel::changed);
    // The header depends on the record too: the greeting falls back to the record's name when
    // "look.name" is empty.
    connect(m_feed.get(), &FeedBase::valueChanged, this, &TodayModel::headerChanged);
    connect(&AppLook::shared(), &AppLook::nameChanged, this, &TodayModel::headerChanged);
    m_headerTurn.setObjectName(QStringLiteral("headerTurn"));
    m_headerTurn.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, which over the six hours from noon to
    // 18:00 is 18 minutes of an outdated greeting.
    m_headerTurn.setTimerType(Qt::PreciseTimer);
    connect(&m_headerTurn, &QTimer::timeout, this, [this] {
        emit headerChanged();
        // The timer is single-shot, so each ring has to arm the next; without this the header
        // would turn once and then stand still.
        armHeaderTurn();
    });
    armHeaderTurn();
}

void TodayModel::appeared()
{
    m_focus->appear();
    m_checkIn->appear();
}

void TodayModel::disappeared()
{
    m_focus->disappear();
    m_checkIn->disappear();
}

void TodayModel::setClock(platform::WallClock clock)
{
    ScreenModel::setClock(std::move(clock));
    // Armed only after the new clock is in place, because the wait is measured from wallNow().
    // Starting a running QTimer drops its old wait.
    armHeaderTurn();
    emit headerChanged();
}

// A timer that rings a little early finds the same turn still ahead and is armed for it again.
void TodayModel::armHeaderTurn()
{
    const QDateTime now = wallNow();
    // At 11:59:30 the next turn is noon and the wait 30,000 ms. The longest waits, about half a
    // day or 43,200,000 ms, fit an int easily, and the floor of 1 keeps a zero or negative
    // interval from the timer.
    m_headerTurn.start(int(std::max<qint64>(1, now.msecsTo(TodayText::nextTurn(now)))));
}

// The feed goes when the last action holding it ends.
TodayModel::~TodayModel() = default;

void TodayModel::setNewTask(const QString &text)
{
    // Setting the same text again emits nothing, so a field that writes its text back here causes
    // no further round of updates.
    if (text == m_newTask)
        return;
    m_newTask = text;
    emit newTaskChanged();
}

QString TodayModel::dateLine() const
{
    return TodayText::dateLine(wallNow().date(), QLocale());
}

QString TodayModel::greeting() const
{
    const QString lookName = platform::standardDefaults()->value(QStringLiteral("look.name")).toString();
    // With nothing typed and no record yet, the name is empty and the greeting stands alone: "Good
    // morning" at 9 o'clock.
    const QString name = TodayText::greetedName(lookName, today() ? today()->name : QString());
    return TodayText::greeting(wallNow().time().hour(), name);
}

QString TodayModel::weatherText() const
{
    // weatherShown() has to come first: it vouches for both the record and its weather, which are
    // dereferenced here unchecked.
    return weatherShown() ? TodayText::weather(*today()->weather) : QString();
}

QString TodayModel::weatherSymbol() const
{
    return weatherShown() ? today()->weather->symbol : QString();
}

QString TodayModel::unreadText() const
{
    return today() ? TodayText::unread(today()->unread).value_or(QString()) : QString();
}

QString TodayModel::tasksTrailing() const
{
    // Counted from the feed's own record, so the local edit in toggleTask() already counts: "3
    // left" becomes "2 left" before the reply is in.
    return today() ? TodayText::tasksLeft(today()->tasks).value_or(QString()) : QString();
}

QString TodayModel::habitsTrailing() const
{
    return today() ? TodayText::habitsDone(today()->habits).value_or(QString()) : QString();
}

bool TodayModel::agendaShown() const
{
    return today() && TodayText::showsAgenda(*today());
}

// Fills a scratch task with just the fields that TodayText::dueLine() reads. If that rule comes to
// need another field, it must be passed in here as well, or the rule sees its default.
QString TodayModel::dueLine(bool overdue, const QString &due) const
{
    TaskDTO task;
    task.overdue = overdue;
    task.due = due;
    return TodayText::dueLine(task).value_or(QString());
}

bool TodayModel::showsStar(bool priority, bool done) const
{
    TaskDTO task;
    task.priority = priority;
    task.done = done;
    return TodayText::showsStar(task);
}

bool TodayModel::showsStreak(qint64 streak) const
{
    HabitDTO habit;
    habit.streak = streak;
    return TodayText::showsStreak(habit);
}

QString TodayModel::eventTime(double start, bool allDay) const
{
    EventDTO event;
    event.start = start;
    event.allDay = allDay;
    return TodayText::eventTime(event, QLocale());
}

void TodayModel::toggleTask(const QString &id)
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    // The edit goes before the send, so the row need not wait for a reply that may take up to
    // actionTimeout.
    m_feed->adjust([&id](TodayDTO &day) { flipFirst(day.tasks, id); });
    act(m_feed, QStringLiteral("task.toggle"), naming(id));
}

void TodayModel::deleteTask(const QString &id)
{
    // Without a local edit, the row stays until the feed holds a record that lacks it.
    act(m_feed, QStringLiteral("task.delete"), naming(id));
}

QCoro::Task<void> TodayModel::sendNewTask()
{
    const QString title = m_newTask.trimmed();
    if (title.isEmpty())
        co_return;
    // The title is already copied, so the field can be emptied before the send. A second tap while
    // the add is out then finds a blank field and does not add the same task twice.
    setNewTask(QString());
    // Nothing of the model is touched after the add: it may be gone by then.
    co_await add(QPointer<TodayModel>(this), m_feed, title);
}

void TodayModel::addTask()
{
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle, so
    // the field is already empty when this returns.
    sendNewTask();
}

void TodayModel::toggleHabit(const QString &id)
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    m_feed->adjust([&id](TodayDTO &day) { flipFirst(day.habits, id); });
    act(m_feed, QStringLiteral("habit.toggle"), naming(id));
}

void TodayModel::completeReminder(const QString &id)
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    act(m_feed, QStringLiteral("reminder.complete"), naming(id));
}

// Static and with its parameters by value: the coroutine then owns all it needs across the wait,
// and its share keeps the feed alive. References could dangle once the caller has returned.
QCoro::Task<void> TodayModel::act(std::shared_ptr<Feed<TodayDTO>> feed, QString method, JSONObject params)
{
    co_await feed->send(method, params, actionTimeout);
}

// The QPointer reads null once the model is destroyed, so it is tested after the wait and before
// the model is used.
QCoro::Task<void> TodayModel::add(QPointer<TodayModel> model, std::shared_ptr<Feed<TodayDTO>> feed, QString title)
{
    JSONObject params;
    params.emplace(QStringLiteral("title"), title);
    const bool sent = co_await feed->send(QStringLiteral("task.add"), params, actionTimeout);
    // The typed task is not lost: it goes back into the field unless the user has begun another.
    if (!sent && model && model->m_newTask.isEmpty())
        model->setNewTask(title);
}
