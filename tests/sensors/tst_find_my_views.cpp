// The More screen's Find My section in real QML against the test computer, in each look: off,
// then on after a report. Screenshots are left in the build folder.

#include "support/ViewFixture.h"

#include "areas/SensorsArea.h"
#include "platform/Defaults.h"
#include "sensors/PhoneLocator.h"

#include <QtTest>

#include "KestrelModules.h"

using namespace testsupport;
using Authorization = LocationSource::Authorization;

class FindMyViewsTest : public QObject, public ViewFixture
{
    Q_OBJECT

    QLocale before;

    QQuickItem *section() { return shownItem(window.get(), QStringLiteral("findMySection")); }
    QStringList shown(const QString &name) { return shownTexts(section(), name); }

    void screenshot(const QString &name)
    {
        QTest::qWait(100);
        ViewFixture::screenshot(name);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(before); }

    // Each row starts from a location source never asked.
    void init()
    {
        renewBackends();
        QVERIFY(start());
        QCOMPARE(pair(), QStringLiteral("value"));
    }

    void cleanup() { stopViews(); }

    void offThenOn_data() { addLookRows(); }

    void offThenOn()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        // Sharing was switched off on an earlier run: a fresh locator reads that.
        platform::standardDefaults()->setValue(PhoneLocator::onKey, false);
        PhoneLocator locator;
        const PhoneLocator::Scope locatorInPlace(locator);
        open(QStringLiteral("more"), 1400);
        QTRY_VERIFY(section());

        QCOMPARE(texts(shownItem(window.get(), "share"), "actionLabel"),
                 QStringList{"Share this iPhone's location with your Mac"});
        QVERIFY(!shownItem(window.get(), "sendNow"));
        QVERIFY(!shownItem(window.get(), "lastSent"));
        QCOMPARE(shown("findMyFooter"),
                 QStringList{"Shows this iPhone on the Find My tab on your Mac, with its battery. It goes only to your "
                             "Mac, over the encrypted link the app already uses."});
        screenshot(QStringLiteral("more-findmy-off-%1.png").arg(look));

        backends.location.answer(Authorization::AuthorizedAlways);
        click(shownItem(window.get(), "share"));
        QTRY_VERIFY(shownItem(window.get(), "sendNow"));
        QCOMPARE(shown("lastSent"), QStringList{"Not yet"});
        QCOMPARE(backends.location.calls, (QStringList{"startChanges", "fix"}));
        backends.location.deliver(51.5007, -0.1246, QDateTime::currentDateTimeUtc());
        QTRY_COMPARE(computer->area<peer::SensorsArea>().reports.size(), 1);
        QTRY_COMPARE(shown("lastSent"), QStringList{"now"});
        QCOMPARE(shown("findMyStatus"), QStringList{"Sharing with your Mac, also in the background"});
        screenshot(QStringLiteral("more-findmy-on-%1.png").arg(look));

        // "Send now" asks for a fix; "Stop sharing" goes back to the offer at once.
        backends.location.calls.clear();
        click(shownItem(window.get(), "sendNow"));
        QCOMPARE(backends.location.calls, QStringList{"fix"});
        click(shownItem(window.get(), "stopSharing"));
        QTRY_VERIFY(shownItem(window.get(), "share"));
        QVERIFY(!shownItem(window.get(), "sendNow"));
    }
};

QTEST_MAIN(FindMyViewsTest)
#include "tst_find_my_views.moc"
