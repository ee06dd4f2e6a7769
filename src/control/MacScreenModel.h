#pragma once

#include "client/Feed.h"
#include "client/KeyedList.h"
#include "control/MacScreenTexts.h"
#include "control/WakeMac.h"
#include "kit/Format.h"
#include "wire/ComputerRecords.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The computer tab: the polled status, the volume slider and its follower, the actions with their
// answer and alert, the power confirmations, the wake data and the wake card.
class MacScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FeedBase *feed READ feed CONSTANT)
    Q_PROPERTY(KeyedListModel *modes READ modes CONSTANT)
    Q_PROPERTY(KeyedListModel *apps READ apps CONSTANT)
    Q_PROPERTY(QVariantList tiles READ tiles CONSTANT)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)

    Q_PROPERTY(QString title READ title NOTIFY statusChanged)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY statusChanged)
    Q_PROPERTY(bool showsWakeCard READ showsWakeCard NOTIFY statusChanged)
    Q_PROPERTY(QVariantList gauges READ gauges NOTIFY statusChanged)
    Q_PROPERTY(QString screenSubtitle READ screenSubtitle NOTIFY statusChanged)
    Q_PROPERTY(QString trackpadSubtitle READ trackpadSubtitle NOTIFY statusChanged)
    Q_PROPERTY(QString cameraSubtitle READ cameraSubtitle NOTIFY statusChanged)
    Q_PROPERTY(QString workComputerSubtitle READ workComputerSubtitle NOTIFY statusChanged)
    Q_PROPERTY(QString emptyTrashText READ emptyTrashText NOTIFY statusChanged)
    Q_PROPERTY(QString powerFootnote READ powerFootnote NOTIFY wakeChanged)

    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY volumeChanged)
    Q_PROPERTY(bool draggingVolume READ isDraggingVolume NOTIFY draggingVolumeChanged)

    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(QVariant result READ resultVariant NOTIFY resultChanged)
    Q_PROPERTY(QVariant problem READ problemVariant NOTIFY problemChanged)

    Q_PROPERTY(QString pendingPower READ pendingPowerText NOTIFY pendingPowerChanged)
    Q_PROPERTY(QString powerTitle READ powerTitle NOTIFY powerTextChanged)
    Q_PROPERTY(QString powerDetail READ powerDetail NOTIFY powerTextChanged)
    Q_PROPERTY(QString powerConfirmation READ powerConfirmation NOTIFY powerTextChanged)

    Q_PROPERTY(bool waking READ isWaking NOTIFY wakeChanged)
    Q_PROPERTY(bool canWake READ canWake NOTIFY wakeChanged)
    Q_PROPERTY(QString wakeButton READ wakeButton NOTIFY wakeChanged)
    Q_PROPERTY(QString wakeHint READ wakeHint NOTIFY wakeChanged)

public:
    static constexpr double actionTimeout = 45;
    static constexpr double volumeTimeout = 20;
    static constexpr double powerInfoTimeout = 12;
    static constexpr std::chrono::milliseconds answerShown{2200};

    explicit MacScreenModel(QObject *parent = nullptr);
    ~MacScreenModel() override;

    Feed<MacDTO> &status() { return m_feed; }
    FeedBase *feed() { return &m_feed; }
    KeyedListModel *modes() { return &m_modes; }
    KeyedListModel *apps() { return &m_apps; }
    static QVariantList tiles();
    bool isShown() const { return m_shown; }
    void setShown(bool shown);

    QString title() const;
    bool hasRecord() const { return m_feed.value().has_value(); }
    bool showsWakeCard() const;
    QVariantList gauges() const;
    QString screenSubtitle() const;
    QString trackpadSubtitle() const;
    QString cameraSubtitle() const;
    QString workComputerSubtitle() const;
    QString emptyTrashText() const;
    QString powerFootnote() const;

    double volume() const { return m_volume; }
    void setVolume(double volume);
    QString volumeText() const { return Number::whole(m_volume); }
    bool isDraggingVolume() const { return m_dragging; }

    bool isBusy() const { return m_busy.has_value(); }
    const std::optional<QString> &busyLabel() const { return m_busy; }
    const std::optional<QString> &result() const { return m_result; }
    const std::optional<QString> &problem() const { return m_problem; }
    std::optional<MacScreen::PowerAction> pendingPower() const { return m_pendingPower; }

    const std::optional<PowerInfoDTO> &wakeInfo() const { return m_wakeInfo; }
    bool isWaking() const { return m_waking; }
    const std::optional<QString> &wakeNote() const { return m_wakeNote; }
    bool canWake() const { return !m_waking && m_wakeInfo.has_value(); }
    QString wakeButton() const;
    QString wakeHint() const;

    // One action on the computer; dropped while another runs.
    Q_INVOKABLE void perform(const QString &action, const QVariantMap &params, const QString &label);
    Q_INVOKABLE void runMode(const QString &id, const QString &name);
    Q_INVOKABLE void openApp(const QString &name);
    Q_INVOKABLE void quitApp(const QString &name);
    Q_INVOKABLE void mute();
    Q_INVOKABLE void unmute();

    Q_INVOKABLE void beginVolumeDrag();
    // Sends the slider's rounded position, also when it did not change.
    Q_INVOKABLE void releaseVolume();

    Q_INVOKABLE void askPower(const QString &raw);
    Q_INVOKABLE void confirmPower();
    Q_INVOKABLE void closePower();
    Q_INVOKABLE void dismissProblem();

    Q_INVOKABLE void wake();

    // Tests: how the answer's 2.2 s and a wake attempt wait.
    void setAnswerSleeper(Sleeper sleeper) { m_answerSleeper = std::move(sleeper); }
    void setWakePlan(WakeMac::Plan plan) { m_wakePlan = std::move(plan); }

signals:
    void shownChanged();
    void statusChanged();
    void volumeChanged();
    void draggingVolumeChanged();
    void busyChanged();
    void resultChanged();
    void problemChanged();
    void pendingPowerChanged();
    // The confirmation's texts: a new pending action, or a new computer word.
    void powerTextChanged();
    void wakeChanged();

private:
    static QCoro::Task<void> runAction(QPointer<MacScreenModel> self, JSONObject params, Sleeper hold);
    static QCoro::Task<void> sendVolume(QPointer<MacScreenModel> self, qint64 value);
    static QCoro::Task<void> fetchPowerInfo(QPointer<MacScreenModel> self, CancelToken cancel);
    static QCoro::Task<void> runWake(QPointer<MacScreenModel> self, WakeMac::Plan plan);

    void recordChanged();
    void startPowerInfo();
    void setBusy(std::optional<QString> label);
    void setResult(std::optional<QString> text);
    void setProblem(std::optional<QString> text);
    void setPendingPower(std::optional<MacScreen::PowerAction> action);
    void setDragging(bool dragging);
    QVariant resultVariant() const { return m_result ? QVariant(*m_result) : QVariant(); }
    QVariant problemVariant() const { return m_problem ? QVariant(*m_problem) : QVariant(); }
    QString pendingPowerText() const { return m_pendingPower ? MacScreen::rawValue(*m_pendingPower) : QString(); }
    QString powerTitle() const;
    QString powerDetail() const;
    QString powerConfirmation() const;

    Feed<MacDTO> m_feed{QStringLiteral("mac.get"), 3, 12};
    KeyedList<ModeDTO> m_modes{m_feed, &MacDTO::modes};
    KeyedList<AppDTO> m_apps{m_feed, &MacDTO::apps};
    bool m_shown = false;
    bool m_hadRecord = false;
    std::optional<qint64> m_lastVolume;
    double m_volume = 50;
    bool m_dragging = false;
    std::optional<QString> m_busy;
    std::optional<QString> m_result;
    std::optional<QString> m_problem;
    std::optional<MacScreen::PowerAction> m_pendingPower;
    std::optional<PowerInfoDTO> m_wakeInfo = WakeMac::saved();
    bool m_waking = false;
    std::optional<QString> m_wakeNote;
    std::optional<CancelToken> m_powerInfo;
    Sleeper m_answerSleeper = sleepFor;
    WakeMac::Plan m_wakePlan;
};
