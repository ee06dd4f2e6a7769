#pragma once

#include "client/LinkClient.h"
#include "client/RecordVariant.h"
#include "link/CallOutcome.h"
#include "platform/Haptics.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

// The polled copy of one record the computer owns, for one screen. Every refresh and every
// action takes a ticket; a reply is published only when its ticket is newer than the last one
// applied, so replies arriving out of order never overwrite a newer state or undo a local edit.
// Published fields change only when their value does (the notice of a failed action excepted).
class FeedBase : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Feed)
    QML_UNCREATABLE("A screen's model owns its feed.")
    Q_PROPERTY(QVariant value READ valueVariant NOTIFY valueChanged)
    // Whether a record has come, without making the record a map for QML as `value` does.
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY valueChanged)
    Q_PROPERTY(QVariant problem READ problemVariant NOTIFY problemChanged)
    Q_PROPERTY(QVariant notice READ noticeVariant NOTIFY noticeChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(bool reloading READ isReloading NOTIFY reloadingChanged)

public:
    // Never sleeps less than this between two refreshes.
    static constexpr double minimumInterval = 0.5;

    FeedBase(QString method, double interval, double timeout, QObject *parent = nullptr);
    ~FeedBase() override;

    const std::optional<QString> &problem() const { return m_problem; }
    const std::optional<QString> &notice() const { return m_notice; }
    bool hasLoaded() const { return m_hasLoaded; }
    bool isPolling() const { return m_loop.has_value(); }
    bool isReloading() const { return m_reloading; }
    virtual bool hasRecord() const = 0;

    // Starts polling: the first refresh at once, then one refresh after another with the sleep
    // time between them. Does nothing while already polling.
    Q_INVOKABLE void start();
    // Stops polling; a refresh in flight is cancelled, and whatever it still returns counts as
    // any refresh's.
    Q_INVOKABLE void stop();
    // One refresh, as the user's pull asks for it: `reloading` holds until that refresh ends, so
    // the pull's indicator can stay as long. A pull while one runs adds nothing.
    Q_INVOKABLE void reload();
    // The alert of a failed action was dismissed.
    Q_INVOKABLE void clearNotice();

    // One poll of the feed's method. Never fails.
    QCoro::Task<void> refresh();

    // max(interval, minimum interval), kept finite and within a day.
    static std::chrono::milliseconds sleepTime(double interval);

    // How the polling loop sleeps between refreshes (sleepFor unless set). Taken by the next start.
    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }

    // While held, a polled record coming to a feed that has none waits, and is applied when the
    // hold ends (a newer one in its place): a page that starts polling shows in its first frame
    // without what the record makes, which comes a frame later instead of holding that one.
    void holdFirstRecord() { m_holdsFirst = true; }
    void releaseFirstRecord();
    bool holdsFirstRecord() const { return m_holdsFirst; }

signals:
    void valueChanged();
    void problemChanged();
    void noticeChanged();
    void hasLoadedChanged();
    void reloadingChanged();

protected:
    virtual QCoro::Task<void> refreshWith(CancelToken cancel) = 0;
    virtual QVariant valueVariant() const = 0;

    qint64 takeTicket() { return ++m_issued; }
    bool isStale(qint64 ticket) const { return ticket <= m_applied; }
    void markApplied(qint64 ticket) { m_applied = ticket; }
    // A local edit: every reply in flight now holds a stale ticket.
    void markEdited() { m_applied = m_issued; }
    void setProblem(std::optional<QString> problem);
    void setNotice(QString notice);
    void setLoaded();
    // Everything the feed starts ends with it.
    const CancelToken &life() const { return m_life; }
    // Applies the record held back, if any.
    virtual void applyHeld() = 0;

    QString m_method;
    double m_timeout;

private:
    static QCoro::Task<void> loop(QPointer<FeedBase> feed, std::chrono::milliseconds sleep, Sleeper sleeper,
                                  CancelToken cancel);
    static QCoro::Task<void> reloadOnce(QPointer<FeedBase> feed);
    void setReloading(bool reloading);
    QVariant problemVariant() const { return m_problem ? QVariant(*m_problem) : QVariant(); }
    QVariant noticeVariant() const { return m_notice ? QVariant(*m_notice) : QVariant(); }

    double m_interval;
    Sleeper m_sleeper = sleepFor;
    CancelToken m_life;
    std::optional<CancelToken> m_loop;
    qint64 m_issued = 0;
    qint64 m_applied = 0;
    std::optional<QString> m_problem;
    std::optional<QString> m_notice;
    bool m_hasLoaded = false;
    bool m_reloading = false;
    bool m_holdsFirst = false;
};

template<class T>
class Feed : public FeedBase
{
public:
    using FeedBase::FeedBase;
    ~Feed() override { life().cancel(); }

    const std::optional<T> &value() const { return m_value; }
    bool hasRecord() const override { return m_value.has_value(); }

    // Sends an action whose reply is the whole new record. True when it went through. The call runs
    // to its end even when the feed goes away meanwhile; its reply is then dropped.
    QCoro::Task<bool> send(QString method, JSONObject params, double timeout);

    // An optimistic local edit, shown at once; a reply already in flight cannot undo it.
    void adjust(const std::function<void(T &)> &edit);

protected:
    QCoro::Task<void> refreshWith(CancelToken cancel) override;
    QVariant valueVariant() const override;
    void applyHeld() override;

private:
    // `digest`: the reply's (LinkClient::Polled), or none.
    void apply(T record, qint64 ticket, QByteArray digest = {});
    // The reply to a poll whose text was that of the reply `m_value` was read from.
    void applySame(qint64 ticket);
    void setValue(T value);

    std::optional<T> m_value;
    // A poll's record while the first record is held back, with its ticket and digest.
    struct Held
    {
        T record;
        qint64 ticket;
        QByteArray digest;
    };
    std::optional<Held> m_held;
    // The digest of the reply's text `m_value` was read from; empty when it came otherwise (an
    // action's reply, a local edit, a short reply).
    QByteArray m_digest;
    // The value as QML reads it, made when first read: a screen that shows a long record through
    // its lists never pays for a map of every row.
    mutable std::optional<QVariant> m_valueVariant;
};

template<class T>
QCoro::Task<void> Feed<T>::refreshWith(CancelToken cancel)
{
    const qint64 ticket = takeTicket();
    QPointer<FeedBase> self(this);
    const QByteArray known = m_digest;
    CallOutcome<LinkClient::Polled<T>> got = co_await outcomeOf(
        LinkClient::shared().poll<T>(m_method, JSONObject(), m_timeout, cancel, known, m_value));
    if (!self || got.cancelled)
        co_return;
    if (got.value && got.value->same && !isStale(ticket) && m_digest != known) {
        // The record the text makes was replaced meanwhile by an older ticket's reply: only a
        // reading in full gives it back.
        co_await refreshWith(std::move(cancel));
        co_return;
    }
    if (got.value) {
        // A reply that came although the feed stopped meanwhile counts like any other; one whose
        // text is the last one's counts as the same record again.
        if (got.value->same) {
            if (got.value->teaches && m_digest == known)
                LinkClient::shared().learnNamesOf(*m_value);
            applySame(ticket);
        } else if (!m_value && holdsFirstRecord()) {
            if (!isStale(ticket))
                m_held = Held{std::move(*got.value->record), ticket, std::move(got.value->digest)};
        } else
            apply(std::move(*got.value->record), ticket, std::move(got.value->digest));
        setProblem(std::nullopt); // also when the record itself was stale
        co_return;
    }
    // The request was carried out but its reply was lost: no record, and no failure either.
    if (!got.alreadyDone && !isStale(ticket))
        setProblem(got.failure);
    setLoaded();
}

template<class T>
QCoro::Task<bool> Feed<T>::send(QString method, JSONObject params, double timeout)
{
    const qint64 ticket = takeTicket();
    QPointer<FeedBase> self(this);
    // Not cancelled with the feed: the action the user tapped completes even when its page
    // closes meanwhile; only its reply has nowhere to go then.
    CallOutcome<T> got = co_await outcomeOf(LinkClient::shared().call<T>(method, params, timeout, CancelToken()));
    if (!self || got.cancelled)
        co_return false;
    if (got.value) {
        apply(std::move(*got.value), ticket);
        setProblem(std::nullopt);
        co_return true;
    }
    if (!got.alreadyDone) {
        setNotice(got.failure.value_or(QString()));
        platform::Haptics::shared().notify(platform::Haptics::Notice::Warning);
    }
    co_await refreshWith(life());
    co_return got.alreadyDone;
}

template<class T>
void Feed<T>::adjust(const std::function<void(T &)> &edit)
{
    if (!m_value)
        return;
    T copy = *m_value;
    edit(copy);
    markEdited();
    if (!(copy == *m_value)) {
        m_digest.clear();
        setValue(std::move(copy));
    }
}

template<class T>
void Feed<T>::apply(T record, qint64 ticket, QByteArray digest)
{
    if (isStale(ticket))
        return;
    markApplied(ticket);
    if (!m_value || !(*m_value == record))
        setValue(std::move(record));
    m_digest = std::move(digest);
    setLoaded();
}

template<class T>
void Feed<T>::applyHeld()
{
    if (!m_held)
        return;
    Held held = std::move(*m_held);
    m_held.reset();
    apply(std::move(held.record), held.ticket, std::move(held.digest));
}

template<class T>
void Feed<T>::applySame(qint64 ticket)
{
    if (isStale(ticket))
        return;
    markApplied(ticket);
    setLoaded();
}

template<class T>
void Feed<T>::setValue(T value)
{
    m_value = std::move(value);
    m_valueVariant.reset();
    emit valueChanged();
}

template<class T>
QVariant Feed<T>::valueVariant() const
{
    if (!m_valueVariant)
        m_valueVariant = m_value ? wire::toVariant(*m_value) : QVariant();
    return *m_valueVariant;
}
