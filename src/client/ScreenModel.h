#pragma once

#include "cancel/CancelToken.h"
#include "client/Feed.h"
#include "platform/SteadyClock.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class KeyedListModel;

// What every screen and card model is built on: the life that ends what it started, whether its
// page is on screen, its feed if it has one, the problem and notice texts it shows, and the seams
// of time a test sets (a steady and a wall clock, and the sleeper every pause goes through).
//
// A feed is held by a shared owner, made with `makeFeed`: the model, the card models that read
// the same record, and every action's coroutine, which runs on after its page has gone (a tap is
// carried out even when the user leaves at once). Whatever such a coroutine does after a
// `co_await` it does on its own `std::shared_ptr` of the feed, so the feed it writes into is
// always alive, only read by nothing once the page has gone; anything else of the model it
// reaches through a `QPointer`.
//
// The kit's `ScreenPage` calls `appear()` when its page comes on screen and `disappear()` when it
// goes (hidden, covered in a stack, or destroyed); a model starts and stops its work there.
//
// A page left off screen for `awayAfter` is away: the lists its model named with
// `releaseWhenAway` let their rows go, and the views' delegates of them, until it comes on screen
// again, when they take their feed's record at once (before the frame that shows it).
class ScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Every screen has a model of its own.")
    Q_PROPERTY(bool onScreen READ isOnScreen NOTIFY onScreenChanged)
    // The feed the page polls while it is on screen, and whose loading and failed actions it
    // shows; null for a model without one.
    Q_PROPERTY(FeedBase *feed READ feedBase CONSTANT)
    // The screen's problem (what failed) and its notice (what the last action came to), each
    // empty while there is none; the feed's own failures stay the feed's.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(bool hasProblem READ hasProblem NOTIFY problemChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // Off screen for awayAfter; false again the moment the page comes back.
    Q_PROPERTY(bool away READ isAway NOTIFY awayChanged)

public:
    // A user going to another tab and back within half a minute finds its page as they left it,
    // rows and all; a page left longer gives back the memory of its rows and pictures, and
    // remaking a screenful of rows as it comes back costs a few milliseconds once, against
    // holding them for the rest of the run.
    static constexpr std::chrono::seconds awayAfter{30};

    explicit ScreenModel(QObject *parent = nullptr);
    ~ScreenModel() override;

    bool isOnScreen() const { return m_onScreen; }
    FeedBase *feedBase() const { return m_feed.get(); }
    const QString &problem() const { return m_problem; }
    bool hasProblem() const { return !m_problem.isEmpty(); }
    const QString &notice() const { return m_notice; }
    bool isAway() const { return m_away; }

    // Its page came on screen, or went. Calling either twice in a row does nothing more.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    void setClock(platform::SteadyClock clock) { m_steadyClock = std::move(clock); }
    void setClock(platform::WallClock clock) { m_wallClock = std::move(clock); }

signals:
    void onScreenChanged();
    void problemChanged();
    void noticeChanged();
    void awayChanged();
    // A model without a feed took the record a reply was read into, and is about to show it:
    // what its feed's valueChanged is to a model with one (`./benchmark scale` times the first
    // rows from either).
    void recordCame();

protected:
    // `list`, owned by the model, lets its rows go while the page is away.
    void releaseWhenAway(KeyedListModel &list) { m_awayLists.append(&list); }

    // Called as the page comes on screen and as it goes.
    virtual void appeared() {}
    virtual void disappeared() {}

    template<class T>
    std::shared_ptr<Feed<T>> makeFeed(QString method, double interval, double timeout)
    {
        auto feed = std::make_shared<Feed<T>>(std::move(method), interval, timeout);
        m_feed = feed;
        return feed;
    }

    // Each signals only when the text changes.
    void setProblem(QString problem);
    void clearProblem() { setProblem({}); }
    void setNotice(QString notice);

    // Cancelled when the model goes: whatever follows its page's life waits on it.
    const CancelToken &life() const { return m_life; }
    // Waits through the model's sleeper: true when the time ran out, false when `cancel` cut it
    // short. Touches nothing of the model once started, so a coroutine may await it past its model.
    QCoro::Task<bool> pause(std::chrono::milliseconds duration, CancelToken cancel) const
    {
        return pauseWith(m_sleeper, duration, std::move(cancel));
    }
    const Sleeper &sleeper() const { return m_sleeper; }
    double steadyNow() const { return m_steadyClock(); }
    QDateTime wallNow() const { return m_wallClock(); }
    const platform::SteadyClock &steadyClock() const { return m_steadyClock; }
    const platform::WallClock &wallClock() const { return m_wallClock; }

private:
    static QCoro::Task<void> awayLater(QPointer<ScreenModel> self, CancelToken cancel);
    void setAway(bool away);

    CancelToken m_life;
    // Cut short by the page coming back.
    CancelToken m_awayWait;
    QList<KeyedListModel *> m_awayLists;
    bool m_away = false;
    std::shared_ptr<FeedBase> m_feed;
    Sleeper m_sleeper = sleepFor;
    platform::SteadyClock m_steadyClock = platform::steadySeconds;
    platform::WallClock m_wallClock = [] { return QDateTime::currentDateTime(); };
    QString m_problem;
    QString m_notice;
    bool m_onScreen = false;
};
