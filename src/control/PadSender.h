#pragma once

#include "cancel/CancelToken.h"
#include "control/PadInput.h"
#include "platform/QmlShared.h"
#include "platform/Shared.h"
#include "json/JSONValue.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <deque>
#include <optional>
#include <variant>

// The one funnel of trackpad and motion-pointer input to the computer. At most one pad request
// is out at a time; pointer and scroll motion that arrives meanwhile is summed into one pending
// offset each, and discrete events wait in order, so everything reaches the computer in the
// order it happened while the request rate follows the link's reply time. A failure drops the
// backlog (no input is retried), but a button or key release it drops, or that failed, is kept
// and goes first with the next input or with sendKeptReleases(), and on its own after
// `keptRetry` (twice as long after each failure of its own, at most `keptRetries` times): nothing
// stays held on the computer. Typed text and single keys go through "screen.do", beside the
// queue. Main thread only.
class PadSender : public QObject, public PadInput, public platform::Shared<PadSender, PadSender>
{
    Q_OBJECT
    // The last failure's text; empty when there is none.
    Q_PROPERTY(QString problem READ problemText NOTIFY problemChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(bool naturalScrolling READ naturalScrolling WRITE setNaturalScrolling NOTIFY naturalScrollingChanged)

public:
    static inline const QString speedKey = QStringLiteral("pad.speed");
    static inline const QString naturalKey = QStringLiteral("pad.natural");
    static constexpr double defaultSpeed = 2.2;
    static constexpr double padTimeout = 4;
    static constexpr double screenTimeout = 20;
    // The first wait before kept releases go out again by themselves.
    static constexpr std::chrono::milliseconds keptRetry{1000};
    static constexpr int keptRetries = 5;

    // Reads the two settings; they are never read again.
    explicit PadSender(QObject *parent);
    ~PadSender() override;

    // How the wait before kept releases go again is made (sleepFor unless set).
    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }

    const std::optional<QString> &problem() const { return m_problem; }
    QString problemText() const { return m_problem.value_or(QString()); }
    double speed() const { return m_speed; }
    // Publishes, then stores the setting: a dragged slider stores every step.
    void setSpeed(double speed);
    bool naturalScrolling() const { return m_naturalScrolling; }
    void setNaturalScrolling(bool on);
    // A pump task is sending.
    bool isBusy() const { return m_busy; }

    Q_INVOKABLE void move(double dx, double dy) override;
    Q_INVOKABLE void moveRaw(double dx, double dy) override;
    Q_INVOKABLE void scroll(double dx, double dy) override;
    Q_INVOKABLE void scrollRaw(double dx, double dy) override;
    Q_INVOKABLE void click(const QString &button, int count) override;
    Q_INVOKABLE void hold(bool down) override;
    Q_INVOKABLE void key(const QString &name, bool down) override;
    // Sends the releases a failure left over, for a screen that goes away.
    Q_INVOKABLE void sendKeptReleases();

    // Types `text` on the computer, beside the queue; nothing for an empty text. Never throws:
    // a success clears the problem, a failure sets it.
    QCoro::Task<void> type(QString text);
    // Presses one named key ("Return", "BackSpace") beside the queue. Never throws: a failure
    // sets the problem, a success leaves it as it is.
    QCoro::Task<void> typeKey(QString name);

signals:
    void problemChanged();
    void speedChanged();
    void naturalScrollingChanged();

private:
    struct Click
    {
        QString button;
        int count;
    };
    struct Button
    {
        bool down;
    };
    struct Key
    {
        QString name;
        bool down;
    };
    struct Move
    {
        double dx, dy;
    };
    struct Scroll
    {
        double dx, dy;
    };
    using Event = std::variant<Click, Button, Key, Move, Scroll>;

    struct Offset
    {
        double x = 0, y = 0;
        bool isPresent() const { return x != 0 || y != 0; }
        void add(double dx, double dy);
    };

    static QString methodOf(const Event &event);
    static JSONObject paramsOf(const Event &event);
    static bool isRelease(const Event &event);

    // New input: the kept releases go first.
    void takeKept();
    void flushPending();
    std::optional<Event> next();
    void pump();
    QCoro::Task<void> pumpTask();
    void dropBacklog(const Event &failed);
    // After a failure that kept releases: they go again by themselves after a wait.
    void retryKeptLater();
    static QCoro::Task<void> retryKept(QPointer<PadSender> self, std::chrono::milliseconds wait, CancelToken cancel);
    QCoro::Task<void> screenDo(QString action, QString text, bool clearsProblem);
    void setProblem(std::optional<QString> problem);

    std::optional<QString> m_problem;
    double m_speed;
    bool m_naturalScrolling;
    Offset m_move;
    Offset m_scroll;
    std::deque<Event> m_queue;
    std::deque<Event> m_kept;
    bool m_busy = false;
    Sleeper m_sleeper = sleepFor;
    // The wait for the kept releases' next try, while one is under way.
    std::optional<CancelToken> m_retry;
    // Tries of kept releases on their own since input last took them or a request went through.
    int m_keptTries = 0;

    friend class platform::Shared<PadSender, PadSender>;
    PadSender() : PadSender(nullptr) {}
};

// QML's PadSender is the shared one.
struct PadSenderForeign : platform::QmlShared<PadSender>
{
    Q_GADGET
    QML_FOREIGN(PadSender)
    QML_SINGLETON
    QML_NAMED_ELEMENT(PadSender)
};
