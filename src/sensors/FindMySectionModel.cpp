/*
 * Feeds a settings section from the shared phone locator and passes its buttons' actions back to
 * it. The model keeps no copy of any state: each getter asks the locator or the word list when
 * read, and one signal tells the view to read them all again. An action's result therefore shows
 * up through the locator's own signals.
 */
#include "sensors/FindMySectionModel.h"

#include "client/LinkClient.h"
#include "kit/DateText.h"
#include "link/Words.h"
#include "sensors/PhoneLocator.h"

FindMySectionModel::FindMySectionModel(QObject *parent) : ScreenModel(parent)
{
    PhoneLocator *locator = &PhoneLocator::shared();
    connect(locator, &PhoneLocator::isOnChanged, this, &FindMySectionModel::changed);
    connect(locator, &PhoneLocator::statusChanged, this, &FindMySectionModel::changed);
    connect(locator, &PhoneLocator::lastSentChanged, this, &FindMySectionModel::changed);
    connect(locator, &PhoneLocator::authorizationChanged, this, &FindMySectionModel::changed);
    // The label and footer contain the computer's word, so they must be read again when names
    // change.
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &FindMySectionModel::changed);
}

bool FindMySectionModel::isOn() const
{
    return PhoneLocator::shared().isOn();
}

QString FindMySectionModel::lastSent() const
{
    const QDateTime last = PhoneLocator::shared().lastSent();
    // An invalid time means no report is known, and there is nothing to count from.
    if (!last.isValid())
        return QStringLiteral("Not yet");
    return DateText::relative(last, QDateTime::currentDateTimeUtc(), QLocale());
}

QString FindMySectionModel::status() const
{
    return PhoneLocator::shared().status();
}

QString FindMySectionModel::shareLabel() const
{
    return "Share this iPhone's location with your " + Words::computerAsStored();
}

QString FindMySectionModel::footer() const
{
    const QString computer = Words::computerAsStored();
    return "Shows this iPhone on the Find My tab on your " + computer + ", with its battery. It goes only to your "
        + computer + ", over the encrypted link the app already uses.";
}

void FindMySectionModel::share()
{
    PhoneLocator::shared().turnOn();
}

void FindMySectionModel::sendNow()
{
    PhoneLocator &locator = PhoneLocator::shared();
    // Both conditions are read at the moment of the tap; if either fails, nothing is requested.
    if (locator.isOn() && locator.mayLocate())
        locator.requestLocation();
}

void FindMySectionModel::stopSharing()
{
    PhoneLocator::shared().turnOff();
}
