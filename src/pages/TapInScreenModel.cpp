/*
 * Derives the away page's words, symbol and colour from the feed's newest record and guards the
 * one action behind a confirmation. askToLock() opens the confirmation, then lock() closes it and
 * sends the request, or dismiss() closes it and sends nothing. The shown state does not change
 * with the request, only with a later record.
 */
#include "pages/TapInScreenModel.h"

#include "client/LinkClient.h"
#include "link/Words.h"
#include "platform/Haptics.h"

#include <QQmlEngine>

TapInScreenModel::TapInScreenModel(QObject *parent)
    : ScreenModel(parent), m_feed(makeFeed<TapInDTO>(QStringLiteral("tapin.get"), interval, timeout))
{
    // The shared_ptr owns the feed; the mark keeps the QML engine from deleting it as well.
    QQmlEngine::setObjectOwnership(m_feed.get(), QQmlEngine::CppOwnership);
    connect(m_feed.get(), &FeedBase::valueChanged, this, &TapInScreenModel::changed);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &TapInScreenModel::namesChanged);
}

TapInScreenModel::~TapInScreenModel() = default;

QString TapInScreenModel::stateWord() const
{
    // Without a record isAway() is false, so this, symbol() and accent() give their home values
    // until one comes.
    return isAway() ? QStringLiteral("Away") : QStringLiteral("Home");
}

QString TapInScreenModel::symbol() const
{
    return isAway() ? QStringLiteral("lock.fill") : QStringLiteral("house.fill");
}

QString TapInScreenModel::accent() const
{
    return isAway() ? QStringLiteral("ember") : QStringLiteral("good");
}

QString TapInScreenModel::detail() const
{
    return hasRecord() ? m_feed->value()->detail : QString();
}

QString TapInScreenModel::lockText()
{
    return QStringLiteral("Lock the ") + Words::computer() + QStringLiteral(" now");
}

QString TapInScreenModel::question()
{
    return QStringLiteral("Put the ") + Words::computer() + QStringLiteral(" into Away mode?");
}

QString TapInScreenModel::note()
{
    return QStringLiteral("Unlocking is only ever done at the ") + Words::computer()
        + QStringLiteral(": with your tag, your face or your password.");
}

void TapInScreenModel::askToLock()
{
    // Tested apart from isAway(), which is also false when nothing is known yet.
    if (hasRecord() && !isAway())
        setConfirm(true);
}

void TapInScreenModel::lock()
{
    setConfirm(false);
    platform::Haptics::shared().notify(platform::Haptics::Notice::Success);
    // Not awaited: the request goes out whatever becomes of the page; the feed drops the reply
    // once it is gone.
    m_feed->send(QStringLiteral("tapin.leave"), JSONObject(), actionTimeout);
}

void TapInScreenModel::dismiss()
{
    setConfirm(false);
}

void TapInScreenModel::setConfirm(bool confirm)
{
    // After lock() has closed the confirmation, a dismiss() that follows it emits nothing.
    if (m_confirm == confirm)
        return;
    m_confirm = confirm;
    emit confirmChanged();
}
