// The More tab's screens as a user meets them, offscreen against the test computer: More, a hub
// folder, the connection page and every settings tab. Screenshots are left in the build folder.

#include "support/RecordingHaptics.h"
#include "support/ViewFixture.h"

#include "areas/PairingArea.h"
#include "kit/QuillLook.h"

#include <QtTest>

#include "KestrelModules.h"

using namespace testsupport;

// Walks through the screens behind the More tab with real clicks, against a test computer that
// runs beside them. For every test init starts the computer, gives it its routes, pairs with it
// and opens More; cleanup stops the views again. The tests find items by name, click them and
// compare the texts shown. Screens and values arrive through the event loop, so a click is
// followed by settle or by a QTRY check before the next item is used.
class ShellViewsTest : public QObject, public ViewFixture
{
    Q_OBJECT

    QString value(const QString &row)
    {
        // Looks for the row first and for rowValue inside it, because the rows share that name for
        // their value. A row that isn't there gives a text no row would show, so a comparison
        // fails readably and QTRY_COMPARE can go on asking until the row appears.
        QQuickItem *item = shownItem(window.get(), row);
        QQuickItem *shown = item ? findItem(item, QStringLiteral("rowValue")) : nullptr;
        return shown ? shown->property("text").toString() : QStringLiteral("<no row>");
    }

    // Taps a tab of the settings strip, scrolled into view first.
    void chooseTab(const QString &tab)
    {
        QQuickItem *button = shownItem(window.get(), "tab-" + tab);
        QQuickItem *strip = shownItem(window.get(), "tabStripScroll");
        QVERIFY(button && strip);
        // The farthest the strip can scroll. It is negative when the tabs are narrower than the
        // strip, so the next line raises it to 0: std::clamp needs an upper bound that isn't below
        // the lower.
        const qreal most = strip->property("contentWidth").toReal() - strip->width();
        // Leaves 20 pixels to the left of the button where it can. With contents of 600 in a strip
        // of 390 the limit is 210, so a button at 300 asks for 280 and gets 210, and one at 10
        // asks for -10 and gets 0.
        strip->setProperty("contentX", std::clamp(button->x() - 20, 0.0, std::max(0.0, most)));
        // The click goes to where the button is on screen, so the strip has to be at rest first.
        settle();
        click(button);
    }

    QStringList tileTitles(const QString &screen)
    {
        return texts(shownItem(window.get(), screen), QStringLiteral("tileTitle"));
    }

private slots:
    void init()
    {
        // When a check in init fails, Qt Test skips the test function, so the tests can take a
        // running, paired computer for granted.
        QVERIFY(start({peer::Role::Nothing, peer::Role::Computer}));
        auto &routes = computer->area<peer::PairingArea>();
        // These three are what theConnectionPage reads back: the address as Ready, the relay as On
        // and the away screen as Allowed. They are set before pairing, so they are there when a
        // view first asks.
        routes.tailscale = QStringLiteral("studio.tail1234.ts.net");
        routes.relay = QJsonObject{{"url", "http://127.0.0.1:1/"}};
        routes.awayScreen = true;
        QCOMPARE(pair(), QStringLiteral("value"));

        open(QStringLiteral("more"));
    }

    void cleanup() { stopViews(); }

    void moreAndAFolder()
    {
        QTRY_VERIFY(shownItem(window.get(), "moreScreen"));
        QCOMPARE(tileTitles("moreScreen"),
                 (QStringList{"Control the Mac", "Home & Devices", "Out & About", "Talk & Share"}));
        QQuickItem *row = shownItem(window.get(), "connectionRow");
        QVERIFY(row);
        QCOMPARE(texts(row, "rowLabel"), QStringList{computer->name()});
        QCOMPARE(value("connectionRow"), QStringLiteral("Connected"));
        screenshot("more.png");

        click(shownItem(window.get(), "folderTile0"));
        settle();
        QTRY_VERIFY(shownItem(window.get(), "hubFolderScreen"));
        QCOMPARE(tileTitles("hubFolderScreen"), (QStringList{"Deck", "Trackpad", "Shortcuts", "Sound", "Red Av"}));
        QCOMPARE(shownItem(window.get(), "stackTitle")->property("text").toString(), QStringLiteral("Control the Mac"));
        screenshot("hub-folder.png");

        // A page tile opens the page's screen, under the table's title.
        click(shownItem(window.get(), "pageTile4"));
        // The tiles count from 0, so pageTile4 is the fifth title in the list above, Red Av.
        QTRY_COMPARE(shownItem(window.get(), "stackTitle")->property("text").toString(), QStringLiteral("Red Av"));
        settle();
        // A QPointer becomes null when its object is destroyed, which is how the check after the
        // way back sees that the screen is gone and not just hidden.
        const QPointer<QQuickItem> first = stack->property("current").value<QQuickItem *>();
        QVERIFY(first);
        // Opened again, it is a screen of its own: the first went with the way back.
        click(shownItem(window.get(), "stackBack"));
        settle();
        QTRY_VERIFY(!first);
        click(shownItem(window.get(), "pageTile4"));
        settle();
        QTRY_COMPARE(shownItem(window.get(), "stackTitle")->property("text").toString(), QStringLiteral("Red Av"));
        // The new screen isn't compared with the old address, as a new object may be given the
        // same memory.
        QVERIFY(stack->property("current").value<QQuickItem *>());
    }

    void theQuillLook()
    {
        // The tile has to exist before the look changes, so that the test sees a living tile
        // follow the change and not one made with the new color.
        QTRY_VERIFY(shownItem(window.get(), "folderTile0"));
        AppLook::shared().setBackground(QStringLiteral("quill"));
        window->setColor(LookStore::pageColor()); // as the program's window has it, behind the bar
        QColor cyan = QuillLook::cyan();
        // Changes the local copy only. The border is the look's cyan at a quarter of its opacity.
        cyan.setAlphaF(0.25f);
        QTRY_COMPARE(shownItem(window.get(), "folderTile0")->property("border").value<QColor>(), cyan);
        screenshot("more-quill.png");
        click(shownItem(window.get(), "folderTile1"));
        settle();
        QTRY_VERIFY(shownItem(window.get(), "hubFolderScreen"));
        screenshot("hub-folder-quill.png");
        AppLook::shared().setBackground(QStringLiteral("system"));
        window->setColor(LookStore::pageColor());
        // Searched with findItem, because the folder's screen now covers More: the tile still
        // exists but isn't shown. It has to follow the look even while it is covered.
        QTRY_COMPARE(findItem(window->contentItem(), "folderTile0")->property("border").value<QColor>(),
                     QColor(Qt::transparent));
    }

    void theConnectionPage()
    {
        QTRY_VERIFY(shownItem(window.get(), "connectionRow"));
        click(shownItem(window.get(), "connectionRow"));
        settle();
        QTRY_VERIFY(shownItem(window.get(), "connectionSettings"));
        QCOMPARE(shownItem(window.get(), "stackTitle")->property("text").toString(), QStringLiteral("Connection"));
        // This value is waited for, as it comes in after the page has opened. The rows below are
        // compared once it is there.
        QTRY_COMPARE(value("relayRow"), QStringLiteral("On"));
        QCOMPARE(value("tailscaleRow"), QStringLiteral("Ready (needs Tailscale on this iPhone)"));
        QCOMPARE(value("awayScreenRow"), QStringLiteral("Allowed"));
        QCOMPARE(value("statusRow"), QStringLiteral("Connected"));
        QCOMPARE(value("routeRow"), "Home network (" + computer->host(1) + ")");
        QCOMPARE(value("computerRow"), computer->name());
        // With nothing typed there is nothing to add. settingsTabs sees the same button enabled
        // once the field holds a text.
        QVERIFY(!shownItem(window.get(), "addButton")->isEnabled());
        screenshot("connection.png");

        // The unpair dialog, then unpairing.
        click(shownItem(window.get(), "unpairButton"));
        QTRY_VERIFY(shownItem(window.get(), "confirmUnpair"));
        screenshot("connection-unpair.png");
        click(shownItem(window.get(), "cancelUnpair"));
        QTRY_VERIFY(!shownItem(window.get(), "confirmUnpair"));
        // Cancelling closes the dialog and has to leave the pairing alone, so this is asked before
        // the second round confirms.
        QVERIFY(client->isPaired());
        click(shownItem(window.get(), "unpairButton"));
        QTRY_VERIFY(shownItem(window.get(), "confirmUnpair"));
        click(shownItem(window.get(), "confirmUnpair"));
        QTRY_VERIFY(!client->isPaired());
    }

    void settingsTabs()
    {
        RecordingHaptics haptics;
        QTRY_VERIFY(shownItem(window.get(), "settingsRow"));
        click(shownItem(window.get(), "settingsRow"));
        settle();
        QTRY_VERIFY(shownItem(window.get(), "settingsScreen"));
        QTRY_VERIFY(shownItem(window.get(), "generalSettings"));
        QCOMPARE(shownItem(window.get(), "quillLookSwitchControl")->property("checked").toBool(), false);
        screenshot("settings-general.png");

        const QStringList tabs{"quill", "mac", "pages", "data", "updates"};
        // Goes in step with tabs: views[i] is the view that tabs[i] opens. The mac tab shows the
        // same connection page as the row in More.
        const QStringList views{"quillSettings", "connectionSettings", "pagesSettings", "dataSettings", "updateSettings"};
        for (qsizetype i = 0; i < tabs.size(); ++i) {
            chooseTab(tabs[i]);
            QTRY_VERIFY2(shownItem(window.get(), views[i]), qPrintable(views[i]));
            if (tabs[i] == QLatin1String("quill")) // nothing stored: on
                QCOMPARE(shownItem(window.get(), "speakRepliesSwitchControl")->property("checked").toBool(), true);
            if (tabs[i] == QLatin1String("mac"))
                QTRY_COMPARE(value("relayRow"), QStringLiteral("On"));
            screenshot("settings-" + tabs[i] + ".png");
        }
        // The loop ended on updates, so this row belongs to the view now shown.
        QCOMPARE(value("versionRow"), QStringLiteral(KX_TEST_VERSION));
        // Only the chosen tab's view exists.
        QVERIFY(!findItem(window->contentItem(), "dataSettings"));
        // One haptic for each of the five tabs tapped. Opening the settings from their row added
        // none.
        QCOMPARE(haptics.played.size(), 5);

        // A half-typed address is gone after a switch and back.
        chooseTab("mac");
        QTRY_VERIFY(shownItem(window.get(), "addressField"));
        QQuickItem *field = shownItem(window.get(), "addressField");
        // Key events go to the item with active focus, so the field needs it before the first key.
        field->forceActiveFocus();
        for (const char key : QByteArray("192.168."))
            QTest::keyClick(window.get(), key);
        QCOMPARE(field->property("text").toString(), QStringLiteral("192.168."));
        // The button asks for no complete address: 192.168. is enough to enable it.
        QVERIFY(shownItem(window.get(), "addButton")->isEnabled());
        chooseTab("general");
        QTRY_VERIFY(shownItem(window.get(), "generalSettings"));
        chooseTab("mac");
        QTRY_VERIFY(shownItem(window.get(), "addressField"));
        QCOMPARE(shownItem(window.get(), "addressField")->property("text").toString(), QString());

        // A tap on the chosen tab plays the haptic and keeps the view.
        QQuickItem *shown = shownItem(window.get(), "connectionSettings");
        // Counted just before the tap, since the switches above have added haptics of their own.
        const qsizetype before = haptics.played.size();
        chooseTab("mac");
        QCOMPARE(haptics.played.size(), before + 1);
        // The same pointer means that the view was kept, where switching away and back made a new
        // one with an empty field.
        QCOMPARE(shownItem(window.get(), "connectionSettings"), shown);
        QVERIFY(std::all_of(haptics.played.begin(), haptics.played.end(),
                            [](const QString &played) { return played == QLatin1String("impact:light"); }));
    }
};

// The views need a GUI application, which QTEST_MAIN sets up, unlike the guiless variant used for
// tests of models alone.
QTEST_MAIN(ShellViewsTest)
#include "tst_shell_views.moc"
