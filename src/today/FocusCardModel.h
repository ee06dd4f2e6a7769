#pragma once

#include "client/ScreenModel.h"
#include "client/Feed.h"
#include "wire/TodayRecords.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The focus timer of the Today tab. The computer runs it; between two records the card counts
// the time left down itself, from the moment it took the record it shows.
class FocusCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Today screen's model makes its focus card.")
    Q_PROPERTY(double timeLeft READ timeLeft NOTIFY changed)
    Q_PROPERTY(QString clock READ clock NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool onBreak READ onBreak NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString minutesText READ minutesText NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    // Empty while the card shows the primary button alone.
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds tickInterval{500};

    // What the card shows, as functions of the record and the two moments (steady seconds).
    static double timeLeft(const FocusDTO &focus, double received, double now);
    static double progress(const FocusDTO &focus, double timeLeft);
    static QString title(const FocusDTO &focus);
    static QString primaryLabel(const FocusDTO &focus);
    static std::optional<QString> secondaryLabel(const FocusDTO &focus);
    // The "action" of the second button ("skipBreak" or "finish"), when there is one.
    static std::optional<QString> secondaryAction(const FocusDTO &focus);
    static QString minutesText(const FocusDTO &focus);

    FocusCardModel(std::shared_ptr<Feed<TodayDTO>> feed, QObject *parent = nullptr);

    // Tests step time themselves; the program reads the steady clock.
    void setClock(platform::SteadyClock clock);

    bool isTicking() const { return m_tick.isActive(); }

    double timeLeft() const { return timeLeft(m_focus, m_received, m_now); }
    QString clock() const;
    double progress() const { return progress(m_focus, timeLeft()); }
    bool onBreak() const { return m_focus.phase == QLatin1String("break"); }
    QString title() const { return title(m_focus); }
    QString minutesText() const { return minutesText(m_focus); }
    QString primaryLabel() const { return primaryLabel(m_focus); }
    QString secondaryLabel() const { return secondaryLabel(m_focus).value_or(QString()); }

    // The buttons. Only the primary one plays a haptic.
    Q_INVOKABLE void primary();
    Q_INVOKABLE void secondary();

    // One tick of the half-second timer.
    void tick();

signals:
    void changed();

protected:
    // The tick runs only while the card is on screen.
    void appeared() override { updateTick(); }
    void disappeared() override { updateTick(); }

private:
    void take();
    void updateTick();
    void sendAction(const QString &action);

    std::shared_ptr<Feed<TodayDTO>> m_feed;
    FocusDTO m_focus;
    bool m_hasFocus = false;
    double m_received = 0;
    double m_now = 0;
    QTimer m_tick;
};
