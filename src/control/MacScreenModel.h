/*
 * Holds the feed, the cards, and the busy and answer state that the tab's actions share. Cards
 * that show status read the one feed, and cards that act send their actions back through
 * performer(). The order of the members matters: the feed comes first, then the cards, then the
 * state. A single statusChanged serves the properties drawn from the record and the computer's
 * name, while busyChanged and resultChanged follow an action through its run.
 */
#pragma once

#include "client/Feed.h"
#include "client/ScreenModel.h"
#include "control/ActionsCardModel.h"
#include "control/AppsCardModel.h"
#include "control/GaugesCardModel.h"
#include "control/ModesCardModel.h"
#include "control/PowerCardModel.h"
#include "control/VolumeCardModel.h"
#include "control/WakeCardModel.h"
#include "wire/ComputerRecords.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The computer tab: the polled status, the links further in, the one routine every card's action
// goes through with its answer, and the alert; each card keeps its own data on a model of its own.
class MacScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GaugesCardModel *gauges READ gauges CONSTANT)
    Q_PROPERTY(ModesCardModel *modes READ modes CONSTANT)
    Q_PROPERTY(VolumeCardModel *volume READ volume CONSTANT)
    Q_PROPERTY(ActionsCardModel *actions READ actions CONSTANT)
    Q_PROPERTY(AppsCardModel *apps READ apps CONSTANT)
    Q_PROPERTY(WakeCardModel *wake READ wake CONSTANT)
    Q_PROPERTY(PowerCardModel *power READ power CONSTANT)

    Q_PROPERTY(QString title READ title NOTIFY statusChanged)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY statusChanged)
    Q_PROPERTY(bool showsWakeCard READ showsWakeCard NOTIFY statusChanged)
    Q_PROPERTY(QString screenSubtitle READ screenSubtitle NOTIFY statusChanged)
    Q_PROPERTY(QString trackpadSubtitle READ trackpadSubtitle NOTIFY statusChanged)
    Q_PROPERTY(QString cameraSubtitle READ cameraSubtitle NOTIFY statusChanged)
    Q_PROPERTY(QString workComputerSubtitle READ workComputerSubtitle NOTIFY statusChanged)

    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(QVariant result READ resultVariant NOTIFY resultChanged)

public:
    // Given to LinkClient with each mac.do call; the refresh and the pause that follow are not
    // counted in it.
    static constexpr double actionTimeout = 45;
    // Counted from the end of the refresh; the tab stays busy for these 2.2 seconds as well.
    static constexpr std::chrono::milliseconds answerShown{2200};

    explicit MacScreenModel(QObject *parent = nullptr);

    Feed<MacDTO> &status() { return *m_feed; }
    GaugesCardModel *gauges() { return &m_gauges; }
    ModesCardModel *modes() { return &m_modes; }
    VolumeCardModel *volume() { return &m_volume; }
    ActionsCardModel *actions() { return &m_actions; }
    AppsCardModel *apps() { return &m_apps; }
    WakeCardModel *wake() { return &m_wake; }
    PowerCardModel *power() { return &m_power; }

    QString title() const;
    bool hasRecord() const { return m_feed->value().has_value(); }
    bool showsWakeCard() const;
    QString screenSubtitle() const;
    QString trackpadSubtitle() const;
    QString cameraSubtitle() const;
    QString workComputerSubtitle() const;

    bool isBusy() const { return m_busy.has_value(); }
    const std::optional<QString> &busyLabel() const { return m_busy; }
    const std::optional<QString> &result() const { return m_result; }

    // One action on the computer; dropped while another runs.
    Q_INVOKABLE void perform(const QString &action, const QVariantMap &params, const QString &label);
    Q_INVOKABLE void dismissProblem();

signals:
    void statusChanged();
    void busyChanged();
    void resultChanged();

protected:
    // The wake card polls while the page is on screen.
    void appeared() override;
    void disappeared() override;

private:
    // Static, with self as a QPointer and the rest by value: a coroutine keeps its own copies of
    // such parameters, so it can outlast the model during a wait.
    static QCoro::Task<void> runAction(QPointer<MacScreenModel> self, JSONObject params, Sleeper hold);

    MacPerform performer();
    void setBusy(std::optional<QString> label);
    void setResult(std::optional<QString> text);
    // Without an answer this is an invalid QVariant, which QML sees as undefined.
    QVariant resultVariant() const { return m_result ? QVariant(*m_result) : QVariant(); }

    std::shared_ptr<Feed<MacDTO>> m_feed = makeFeed<MacDTO>(QStringLiteral("mac.get"), 3, 12);
    // The cards follow the feed and go before it.
    GaugesCardModel m_gauges{*m_feed, this};
    // performer() runs here before m_busy and m_result are built. Keeping the function is fine,
    // but a card must not call it from its constructor.
    ModesCardModel m_modes{*m_feed, performer(), this};
    VolumeCardModel m_volume{*m_feed, performer(), this};
    ActionsCardModel m_actions{performer(), this};
    AppsCardModel m_apps{*m_feed, performer(), this};
    WakeCardModel m_wake{*m_feed, this};
    // Built from m_wake, so it has to stay declared after it.
    PowerCardModel m_power{m_wake, performer(), this};
    // Whether it holds a value, not what the text says, decides if another action is dropped.
    std::optional<QString> m_busy;
    // Set after a successful call and cleared before m_busy, so there is an answer only while the
    // tab is busy.
    std::optional<QString> m_result;
};
