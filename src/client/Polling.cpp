/*
 * Starts and stops a feed from three inputs: which feed is set, whether the view is shown, and the
 * scene's phase. Each setter returns early on an unchanged value, then acts on the feed, and
 * signals last, so listeners read the settled state. Starting goes through hold() and stopping
 * through frameShown(), which keeps `m_holding` in step with the feed.
 */
#include "client/Polling.h"

PollingControl::PollingControl(QObject *parent) : QObject(parent)
{
    connect(&platform::ScenePhase::shared(), &platform::ScenePhase::phaseChanged, this, &PollingControl::phaseChanged);
}

PollingControl::~PollingControl()
{
    if (m_shown && m_feed)
        stopFeed();
}

void PollingControl::setFeed(FeedBase *feed)
{
    if (feed == m_feed)
        return;
    if (m_feed) {
        // The old feed is stopped while `m_feed` still points at it, since stopFeed() works on
        // that member.
        stopFeed();
        disconnect(m_noticeConnection);
    }
    m_feed = feed;
    if (m_feed) {
        m_noticeConnection = connect(m_feed, &FeedBase::noticeChanged, this, &PollingControl::alertChanged);
        if (m_shown && platform::ScenePhase::shared().isActive())
            startFeed();
    }
    emit feedChanged();
    emit alertChanged();
}

void PollingControl::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (m_feed) {
        if (!shown)
            stopFeed();
        else if (platform::ScenePhase::shared().isActive())
            startFeed();
    }
    emit shownChanged();
}

void PollingControl::setDrawn(bool drawn)
{
    if (drawn == m_drawn)
        return;
    m_drawn = drawn;
    // A window that stopped drawing shows no frame to wait for.
    if (drawn)
        holdIfFirst();
    else
        frameShown();
    emit drawnChanged();
}

void PollingControl::frameShown()
{
    if (m_feed)
        m_feed->releaseFirstRecord();
    setHolding(false);
}

void PollingControl::startFeed()
{
    // Held before the feed starts: its first refresh may end before start() returns (a reply
    // that had come already), and its record would then land in the frame that shows the page.
    hold();
    m_feed->start();
}

void PollingControl::holdIfFirst()
{
    // Drawing may begin after polling has; a feed that isn't polling is left to startFeed(), which
    // holds it itself.
    if (m_feed && m_feed->isPolling())
        hold();
}

void PollingControl::hold()
{
    if (!m_drawn || !m_feed || m_feed->hasRecord())
        return;
    m_feed->holdFirstRecord();
    setHolding(true);
}

void PollingControl::stopFeed()
{
    // Stopped before the release, so the hold ends only once polling has been told to stop.
    m_feed->stop();
    frameShown();
}

void PollingControl::setHolding(bool holding)
{
    if (holding == m_holding)
        return;
    m_holding = holding;
    emit holdingChanged();
}

void PollingControl::phaseChanged(platform::ScenePhase::Phase phase)
{
    if (!m_feed)
        return;
    // Leaving Active stops the feed even when the page isn't shown; coming back starts it only for
    // a shown page.
    if (phase != platform::ScenePhase::Phase::Active)
        stopFeed();
    else if (m_shown)
        startFeed();
}

void PollingControl::dismissAlert()
{
    if (m_feed)
        m_feed->clearNotice();
}
