#pragma once

#include "client/Feed.h"
#include "platform/ScenePhase.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Runs a screen's feed exactly while the screen is on view and the scene is active, and holds
// the alert for a failed action: shown while the feed has a notice, which dismissing clears.
// The view sets `shown` from its own visibility (a page under another in a stack, or a tab not
// selected, is not shown).
//
// In a window that draws (`drawn`), a feed that starts without a record holds its first record
// back (`holding`) until the view says the frame that shows the page is out (frameShown()), so
// the rows and texts it makes are built after that frame, not inside it. Polling stopped, or
// the feed replaced, ends the hold.
class PollingControl : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FeedBase *feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool drawn READ isDrawn WRITE setDrawn NOTIFY drawnChanged)
    Q_PROPERTY(bool holding READ isHolding NOTIFY holdingChanged)
    Q_PROPERTY(bool alertShown READ isAlertShown NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle CONSTANT)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)

public:
    explicit PollingControl(QObject *parent = nullptr);
    ~PollingControl() override;

    FeedBase *feed() const { return m_feed; }
    void setFeed(FeedBase *feed);
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    bool isDrawn() const { return m_drawn; }
    void setDrawn(bool drawn);
    bool isHolding() const { return m_holding; }
    // A frame showing the page is out: the record held back, if any, is applied.
    Q_INVOKABLE void frameShown();

    bool isAlertShown() const { return m_feed && m_feed->notice(); }
    QString alertTitle() const { return QStringLiteral("That didn't go through"); }
    QString alertMessage() const { return m_feed && m_feed->notice() ? *m_feed->notice() : QString(); }
    // However the alert went away, the notice goes with it.
    Q_INVOKABLE void dismissAlert();

signals:
    void feedChanged();
    void shownChanged();
    void drawnChanged();
    void holdingChanged();
    void alertChanged();

private:
    void phaseChanged(platform::ScenePhase::Phase phase);
    void startFeed();
    // A feed polling without a record, in a window that draws, holds its first record back.
    void holdIfFirst();
    void hold();
    void stopFeed();
    void setHolding(bool holding);

    QPointer<FeedBase> m_feed;
    QMetaObject::Connection m_noticeConnection;
    bool m_shown = false;
    bool m_drawn = false;
    bool m_holding = false;
};
