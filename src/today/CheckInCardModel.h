#pragma once

#include "client/Feed.h"
#include "client/ScreenModel.h"
#include "wire/TodayRecords.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// The rules of the check-in's controls, as functions of what the card shows.
namespace CheckInRules {

inline constexpr int maxDots = 10;
inline constexpr qint64 coffeeTarget = 4;
inline constexpr double sleepStep = 0.5;
inline constexpr double sleepMost = 16;

// Always one dot more than the count, at least one and at most ten.
int dotCount(qint64 count, qint64 target);
// The dots coloured from the first: the count, within the dots there can be.
int filledDots(qint64 count);
// The number beside the dots, once there are more than the dots can show.
bool showsNumber(qint64 count);
// A tap on the dot of the count takes one away; any other dot sets the count to itself.
qint64 afterTap(int dot, qint64 count);
// The face or bar a value chooses: none for no value, nor for one beyond the five choices.
std::optional<int> chosen(const std::optional<qint64> &value);
// A tap on the chosen face or bar clears it; any other chooses it.
std::optional<qint64> choose(const std::optional<qint64> &current, int value);
int barHeight(int bar);
bool barFilled(int bar, std::optional<int> energy);
// Half an hour up (`up`) or down, within 0 to 16 hours; nothing at the bound.
std::optional<double> stepSleep(double hours, bool up);
QString sleepText(double hours);
QString stepsText(qint64 steps, const QLocale &locale);

} // namespace CheckInRules

// The day's check-in card. It keeps nothing of its own: it shows the check-in of the feed's
// record and changes it there, one value per request.
class CheckInCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Today screen's model makes its check-in card.")
    Q_PROPERTY(QStringList moodSymbols READ moodSymbols CONSTANT)
    Q_PROPERTY(QStringList moodNames READ moodNames CONSTANT)
    Q_PROPERTY(int mood READ mood NOTIFY changed)     // the chosen face, 0 for none
    Q_PROPERTY(int energy READ energy NOTIFY changed) // the chosen bar, 0 for none
    Q_PROPERTY(QString waterCount READ waterCount NOTIFY changed)
    Q_PROPERTY(int waterDots READ waterDots NOTIFY changed)
    Q_PROPERTY(int waterFilled READ waterFilled NOTIFY changed)
    Q_PROPERTY(QString waterNumber READ waterNumber NOTIFY changed)
    Q_PROPERTY(QString coffeeCount READ coffeeCount NOTIFY changed)
    Q_PROPERTY(int coffeeDots READ coffeeDots NOTIFY changed)
    Q_PROPERTY(int coffeeFilled READ coffeeFilled NOTIFY changed)
    Q_PROPERTY(QString coffeeNumber READ coffeeNumber NOTIFY changed)
    Q_PROPERTY(bool sleepShown READ sleepShown NOTIFY changed)
    Q_PROPERTY(QString sleepText READ sleepText NOTIFY changed)
    Q_PROPERTY(bool canSleepLess READ canSleepLess NOTIFY changed)
    Q_PROPERTY(bool canSleepMore READ canSleepMore NOTIFY changed)
    Q_PROPERTY(bool stepsShown READ stepsShown NOTIFY changed)
    Q_PROPERTY(QString stepsText READ stepsText NOTIFY changed)

public:
    static constexpr double timeout = 20;

    explicit CheckInCardModel(std::shared_ptr<Feed<TodayDTO>> feed, QObject *parent = nullptr);

    static QStringList moodSymbols();
    static QStringList moodNames();

    // The check-in as shown: the feed's record, with its local edits. Empty before the first.
    CheckInDTO shown() const;

    // What shows and what a tap works from are the same value, whole: a count is never cut to
    // fit an int on its way to the view.
    int mood() const { return CheckInRules::chosen(shown().mood).value_or(0); }
    int energy() const { return CheckInRules::chosen(shown().energy).value_or(0); }
    qint64 water() const { return shown().water; }
    QString waterCount() const { return QString::number(water()); }
    int waterDots() const { return CheckInRules::dotCount(water(), shown().waterTarget); }
    int waterFilled() const { return CheckInRules::filledDots(water()); }
    QString waterNumber() const { return number(water()); }
    qint64 coffee() const { return shown().coffee; }
    QString coffeeCount() const { return QString::number(coffee()); }
    int coffeeDots() const { return CheckInRules::dotCount(coffee(), CheckInRules::coffeeTarget); }
    int coffeeFilled() const { return CheckInRules::filledDots(coffee()); }
    QString coffeeNumber() const { return number(coffee()); }
    bool sleepShown() const { return shown().sleep.has_value(); }
    QString sleepText() const;
    bool canSleepLess() const;
    bool canSleepMore() const;
    bool stepsShown() const { return shown().steps.has_value(); }
    QString stepsText() const;

    // For the views, which pass the value shown so that their bindings follow it.
    Q_INVOKABLE int barHeight(int bar) const { return CheckInRules::barHeight(bar); }
    Q_INVOKABLE bool barFilled(int bar, int energy) const;
    Q_INVOKABLE QString energyName(int bar) const;

    // The controls. Every one but Sleep plays a light haptic.
    Q_INVOKABLE void tapMood(int face);
    Q_INVOKABLE void tapEnergy(int bar);
    Q_INVOKABLE void tapWater(int dot);
    Q_INVOKABLE void tapCoffee(int dot);
    Q_INVOKABLE void stepSleep(bool up);
    Q_INVOKABLE void logLastNight();

signals:
    void changed();

private:
    // The count beside the dots, or empty while the dots show it.
    static QString number(qint64 count);
    void choose(const QString &key, std::optional<qint64> CheckInDTO::*field, int value);
    void count(const QString &key, qint64 CheckInDTO::*field, int dot);
    void setSleep(double hours);
    void send(const QString &key, JSONValue value);

    std::shared_ptr<Feed<TodayDTO>> m_feed;
};
