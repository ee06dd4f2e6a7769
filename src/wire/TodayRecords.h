#pragma once

#include "wire/Names.h"
#include "wire/Record.h"

struct TaskDTO : wire::Record<TaskDTO>
{
    QString id;
    QString title;
    bool done = false;
    bool priority = false;
    bool overdue = false;
    QString due; // display text from the computer, not a time

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &TaskDTO::id),        wire::field("title", &TaskDTO::title),
                          wire::field("done", &TaskDTO::done),       wire::field("priority", &TaskDTO::priority),
                          wire::field("overdue", &TaskDTO::overdue), wire::field("due", &TaskDTO::due)};
    }
};

struct HabitDTO : wire::Record<HabitDTO>
{
    QString id;
    QString name;
    QString symbol;
    bool done = false;
    qint64 streak = 0;

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &HabitDTO::id), wire::field("name", &HabitDTO::name),
                          wire::field("symbol", &HabitDTO::symbol), wire::field("done", &HabitDTO::done),
                          wire::field("streak", &HabitDTO::streak)};
    }
};

struct CheckInDTO : wire::Record<CheckInDTO>
{
    std::optional<qint64> mood; // 1 to 5 by the computer's scale; other values are kept as they come
    std::optional<qint64> energy;
    std::optional<double> sleep; // hours
    qint64 water = 0;
    qint64 coffee = 0;
    qint64 waterTarget = 0;
    double sleepTarget = 0;
    std::optional<qint64> steps;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("mood", &CheckInDTO::mood),
                          wire::field("energy", &CheckInDTO::energy),
                          wire::field("sleep", &CheckInDTO::sleep),
                          wire::field("water", &CheckInDTO::water),
                          wire::field("coffee", &CheckInDTO::coffee),
                          wire::field("waterTarget", &CheckInDTO::waterTarget),
                          wire::field("sleepTarget", &CheckInDTO::sleepTarget),
                          wire::field("steps", &CheckInDTO::steps)};
    }
};

struct FocusDTO : wire::Record<FocusDTO>
{
    QString status; // "idle", "running", "paused"
    QString phase; // "break", or a focus period
    double remaining = 0; // seconds
    double total = 0; // seconds
    qint64 minutesToday = 0;
    qint64 focusMinutes = 0;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("status", &FocusDTO::status),
                          wire::field("phase", &FocusDTO::phase),
                          wire::field("remaining", &FocusDTO::remaining),
                          wire::field("total", &FocusDTO::total),
                          wire::field("minutesToday", &FocusDTO::minutesToday),
                          wire::field("focusMinutes", &FocusDTO::focusMinutes)};
    }
};

struct EventDTO : wire::Record<EventDTO>
{
    QString id;
    QString title;
    double start = 0;
    double end = 0;
    bool allDay = false;
    QString calendar;
    QString location;

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &EventDTO::id),         wire::field("title", &EventDTO::title),
                          wire::field("start", &EventDTO::start),      wire::field("end", &EventDTO::end),
                          wire::field("allDay", &EventDTO::allDay),    wire::field("calendar", &EventDTO::calendar),
                          wire::field("location", &EventDTO::location)};
    }
};

struct ReminderDTO : wire::Record<ReminderDTO>
{
    QString id;
    QString title;
    QString list;

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &ReminderDTO::id), wire::field("title", &ReminderDTO::title),
                          wire::field("list", &ReminderDTO::list)};
    }
};

// The current weather in the day's header.
struct WeatherDTO : wire::Record<WeatherDTO>
{
    double temperature = 0;
    QString summary;
    QString symbol;
    std::optional<double> high;
    std::optional<double> low;
    QString city;
    bool fahrenheit = false;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("temperature", &WeatherDTO::temperature),
                          wire::field("summary", &WeatherDTO::summary),
                          wire::field("symbol", &WeatherDTO::symbol),
                          wire::field("high", &WeatherDTO::high),
                          wire::field("low", &WeatherDTO::low),
                          wire::field("city", &WeatherDTO::city),
                          wire::field("fahrenheit", &WeatherDTO::fahrenheit)};
    }
};

// The day's overview: the reply of "today.get" and of every Today action.
struct TodayDTO : wire::Record<TodayDTO>
{
    QString name;
    QList<TaskDTO> tasks;
    QList<HabitDTO> habits;
    CheckInDTO checkIn;
    FocusDTO focus;
    QList<EventDTO> events;
    QList<ReminderDTO> reminders;
    bool calendarConnected = false;
    std::optional<WeatherDTO> weather;
    std::optional<qint64> unread;
    std::optional<QString> nowPlaying; // display text
    std::optional<QString> computer; // "Mac" or "PC"
    std::optional<QString> assistantName;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("name", &TodayDTO::name),
                          wire::field("tasks", &TodayDTO::tasks),
                          wire::field("habits", &TodayDTO::habits),
                          wire::field("checkIn", &TodayDTO::checkIn),
                          wire::field("focus", &TodayDTO::focus),
                          wire::field("events", &TodayDTO::events),
                          wire::field("reminders", &TodayDTO::reminders),
                          wire::field("calendarConnected", &TodayDTO::calendarConnected),
                          wire::field("weather", &TodayDTO::weather),
                          wire::field("unread", &TodayDTO::unread),
                          wire::field("nowPlaying", &TodayDTO::nowPlaying),
                          wire::field("computer", &TodayDTO::computer),
                          wire::field("assistantName", &TodayDTO::assistantName)};
    }

    wire::Names names() const { return {computer, assistantName}; }
};

// What the computer took from a health push ("health.push").
struct HealthAckDTO : wire::Record<HealthAckDTO>
{
    qint64 steps = 0; // days of step counts
    qint64 sleep = 0; // nights of sleep

    static constexpr auto fields()
    {
        return std::tuple{wire::field("steps", &HealthAckDTO::steps), wire::field("sleep", &HealthAckDTO::sleep)};
    }
};
