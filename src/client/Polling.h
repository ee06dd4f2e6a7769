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
class PollingControl : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FeedBase *feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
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

    bool isAlertShown() const { return m_feed && m_feed->notice(); }
    QString alertTitle() const { return QStringLiteral("That didn't go through"); }
    QString alertMessage() const { return m_feed && m_feed->notice() ? *m_feed->notice() : QString(); }
    // However the alert went away, the notice goes with it.
    Q_INVOKABLE void dismissAlert();

signals:
    void feedChanged();
    void shownChanged();
    void alertChanged();

private:
    void phaseChanged(platform::ScenePhase::Phase phase);

    QPointer<FeedBase> m_feed;
    QMetaObject::Connection m_noticeConnection;
    bool m_shown = false;
};
