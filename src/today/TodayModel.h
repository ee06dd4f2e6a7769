#pragma once

#include "client/Feed.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "today/CheckInCardModel.h"
#include "today/FocusCardModel.h"
#include "wire/TodayRecords.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// The Today tab: the day as the computer reports it through one feed, and every change the user
// makes there. Each change is a local edit of the feed's record, shown at once, then an action
// whose reply is the whole new day. Actions run to their end even when the screen is gone (the
// feed stays alive for them), but write into no model that is gone.
class TodayModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FocusCardModel *focus READ focus CONSTANT)
    Q_PROPERTY(CheckInCardModel *checkIn READ checkIn CONSTANT)
    // The record's lists, row by row, in the order received.
    Q_PROPERTY(KeyedListModel *tasks READ tasks CONSTANT)
    Q_PROPERTY(KeyedListModel *habits READ habits CONSTANT)
    Q_PROPERTY(KeyedListModel *events READ events CONSTANT)
    Q_PROPERTY(KeyedListModel *reminders READ reminders CONSTANT)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(QString newTask READ newTask WRITE setNewTask NOTIFY newTaskChanged)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY headerChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY headerChanged)
    Q_PROPERTY(bool weatherShown READ weatherShown NOTIFY changed)
    Q_PROPERTY(QString weatherText READ weatherText NOTIFY changed)
    Q_PROPERTY(QString weatherSymbol READ weatherSymbol NOTIFY changed)
    Q_PROPERTY(QString unreadText READ unreadText NOTIFY changed)
    Q_PROPERTY(bool nowPlayingShown READ nowPlayingShown NOTIFY changed)
    Q_PROPERTY(QString nowPlaying READ nowPlaying NOTIFY changed)
    Q_PROPERTY(QString tasksTrailing READ tasksTrailing NOTIFY changed)
    Q_PROPERTY(QString habitsTrailing READ habitsTrailing NOTIFY changed)
    Q_PROPERTY(bool agendaShown READ agendaShown NOTIFY changed)

public:

    static constexpr double interval = 4;
    static constexpr double timeout = 12;
    static constexpr double actionTimeout = 20;

    explicit TodayModel(QObject *parent = nullptr);
    ~TodayModel() override;

    Feed<TodayDTO> &feed() { return *m_feed; }
    FocusCardModel *focus() const { return m_focus; }
    CheckInCardModel *checkIn() const { return m_checkIn; }
    KeyedListModel *tasks() const { return m_tasks; }
    KeyedListModel *habits() const { return m_habits; }
    KeyedListModel *events() const { return m_events; }
    KeyedListModel *reminders() const { return m_reminders; }
    // The local time the header is worked out for; the system clock unless a test sets another.
    void setClock(platform::WallClock clock);

    const std::optional<TodayDTO> &today() const { return m_feed->value(); }
    bool hasRecord() const { return today().has_value(); }
    const QString &newTask() const { return m_newTask; }
    void setNewTask(const QString &text);

    // The header, worked out afresh at every read from the clock, the locale and "look.name", and
    // announced again whenever one of them turns.
    QString dateLine() const;
    QString greeting() const;
    bool weatherShown() const { return today() && today()->weather; }
    QString weatherText() const;
    QString weatherSymbol() const;
    // Empty while no unread label shows.
    QString unreadText() const;
    // Shown while the record has the field, even when it is empty.
    bool nowPlayingShown() const { return today() && today()->nowPlaying; }
    QString nowPlaying() const { return nowPlayingShown() ? *today()->nowPlaying : QString(); }
    // The cards' trailing texts; empty for none.
    QString tasksTrailing() const;
    QString habitsTrailing() const;
    bool agendaShown() const;

    // The rows' texts, from the fields a list row holds.
    Q_INVOKABLE QString dueLine(bool overdue, const QString &due) const;
    Q_INVOKABLE bool showsStar(bool priority, bool done) const;
    Q_INVOKABLE bool showsStreak(qint64 streak) const;
    Q_INVOKABLE QString eventTime(double start, bool allDay) const;

    // The user's actions: each sends through the feed, after its local edit where it has one.
    Q_INVOKABLE void toggleTask(const QString &id);
    Q_INVOKABLE void deleteTask(const QString &id);
    // Sends the add field's text, trimmed, as a new task; a blank field sends nothing. The add
    // outlives the screen; the task ends with it.
    QCoro::Task<void> sendNewTask();
    Q_INVOKABLE void addTask();
    Q_INVOKABLE void toggleHabit(const QString &id);
    Q_INVOKABLE void completeReminder(const QString &id);

signals:
    void changed();
    void headerChanged();
    void newTaskChanged();

protected:
    // Its cards are on screen while the tab is.
    void appeared() override;
    void disappeared() override;

private:
    static QCoro::Task<void> act(std::shared_ptr<Feed<TodayDTO>> feed, QString method, JSONObject params);
    static QCoro::Task<void> add(QPointer<TodayModel> model, std::shared_ptr<Feed<TodayDTO>> feed, QString title);

    std::shared_ptr<Feed<TodayDTO>> m_feed;
    FocusCardModel *m_focus;
    CheckInCardModel *m_checkIn;
    KeyedList<TaskDTO> *m_tasks;
    KeyedList<HabitDTO> *m_habits;
    KeyedList<EventDTO> *m_events;
    KeyedList<ReminderDTO> *m_reminders;
    void armHeaderTurn();

    // Rings when the header next reads differently; a child named "headerTurn", so a test can
    // ring it at once.
    QTimer m_headerTurn{this};
    QString m_newTask;
};
