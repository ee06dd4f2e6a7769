#pragma once

#include "client/Feed.h"
#include "client/ScreenModel.h"
#include "control/WakeMac.h"
#include "wire/ComputerRecords.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the phone knows about waking the computer, and the wake card that wakes it: the remembered
// wake data, kept current from the computer while the page is shown, and one wake attempt at a
// time.
class WakeCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The computer tab's model makes its wake card.")
    Q_PROPERTY(bool waking READ isWaking NOTIFY changed)
    Q_PROPERTY(bool canWake READ canWake NOTIFY changed)
    Q_PROPERTY(QString button READ button NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)

public:
    static constexpr double infoTimeout = 12;

    explicit WakeCardModel(Feed<MacDTO> &feed, QObject *parent = nullptr);
    ~WakeCardModel() override;

    // The wake data is asked for while the page is shown and has a record: when it comes on
    // screen, and when its first record arrives.
    void setPageShown(bool shown);

    const std::optional<PowerInfoDTO> &info() const { return m_info; }
    bool isWaking() const { return m_waking; }
    const std::optional<QString> &note() const { return m_note; }
    bool canWake() const { return !m_waking && m_info.has_value(); }
    QString button() const;
    QString hint() const;

    Q_INVOKABLE void wake();

    // Tests: how a wake attempt waits.
    void setPlan(WakeMac::Plan plan) { m_plan = std::move(plan); }

signals:
    void changed();
    // The wake data is new.
    void infoChanged();

private:
    static QCoro::Task<void> fetchInfo(QPointer<WakeCardModel> self, CancelToken cancel);
    static QCoro::Task<void> runWake(QPointer<WakeCardModel> self, WakeMac::Plan plan);

    void recordChanged();
    void startFetch();
    void stopFetch();

    Feed<MacDTO> &m_feed;
    bool m_pageShown = false;
    bool m_hadRecord = false;
    std::optional<PowerInfoDTO> m_info = WakeMac::saved();
    bool m_waking = false;
    std::optional<QString> m_note;
    std::optional<CancelToken> m_fetch;
    WakeMac::Plan m_plan;
};
