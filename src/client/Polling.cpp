#include "client/Polling.h"

PollingControl::PollingControl(QObject *parent) : QObject(parent)
{
    connect(&platform::ScenePhase::shared(), &platform::ScenePhase::phaseChanged, this, &PollingControl::phaseChanged);
}

PollingControl::~PollingControl()
{
    if (m_shown && m_feed)
        m_feed->stop();
}

void PollingControl::setFeed(FeedBase *feed)
{
    if (feed == m_feed)
        return;
    if (m_feed) {
        m_feed->stop();
        disconnect(m_noticeConnection);
    }
    m_feed = feed;
    if (m_feed) {
        m_noticeConnection = connect(m_feed, &FeedBase::noticeChanged, this, &PollingControl::alertChanged);
        if (m_shown && platform::ScenePhase::shared().isActive())
            m_feed->start();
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
            m_feed->stop();
        else if (platform::ScenePhase::shared().isActive())
            m_feed->start();
    }
    emit shownChanged();
}

void PollingControl::phaseChanged(platform::ScenePhase::Phase phase)
{
    if (!m_feed)
        return;
    if (phase != platform::ScenePhase::Phase::Active)
        m_feed->stop();
    else if (m_shown)
        m_feed->start();
}

void PollingControl::dismissAlert()
{
    if (m_feed)
        m_feed->clearNotice();
}
