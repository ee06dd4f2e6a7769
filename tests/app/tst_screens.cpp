// The screen table: every screen in it can be made, and draws its title and symbol.

#include "support/MemorySecretStore.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"

#include "client/LinkClient.h"

#include "app/MainTabsModel.h"
#include "kit/Screens.h"
#include "kit/Symbols.h"
#include "platform/Defaults.h"

#include <QQmlComponent>
#include <QSet>
#include <QtTest>

#include "KestrelModules.h"

// Checks the screen table from its ids to the finished screens: every id must build a component
// that takes the title it is handed, and titles and symbols must follow the words kept in the
// defaults. One engine and one window, set up in initTestCase, serve all the tests, while init
// clears the defaults so that no stored word reaches the next row. After each test cleanup runs
// the event loop, so that what one screen left behind ends before the next is made.
class ScreensTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Screens that poll are made in an inactive scene, with a connection that has no pairing.
        backends.phase.setPhase(platform::ScenePhase::Phase::Inactive);
        useClient(std::make_unique<LinkClient>(std::make_shared<MemorySecretStore>()));
        openWindow("import QtQuick\nWindow { width: 390; height: 700; visible: true }", 700);
    }

    void init() { testsupport::clearDefaults(); }
    // What a screen started ends once the event loop runs after it is gone.
    void cleanup()
    {
        // Deferred deletes are sent by name, for all objects, because processEvents alone may
        // leave them waiting for an outer event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QTest::qWait(10); // a loop cancelled as its screen went
    }

    void theTableIsSound()
    {
        const QStringList ids = ScreenTable::ids();
        QVERIFY(!ids.isEmpty());
        // A set drops duplicates, so the sizes agree only if no id occurs twice.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        for (const QString &tab : MainTabsModel::screens())
            QVERIFY2(ScreenTable::contains(tab), qPrintable(tab));
        QVERIFY(!ScreenTable::contains(QStringLiteral("Today")));
        QVERIFY(ScreenTable::url(QStringLiteral("nowhere")).isEmpty());
    }

    void everyScreenIsMade_data()
    {
        QTest::addColumn<QString>("id");
        // With a row for each id, a screen that fails is reported under its own id and the others
        // still run.
        for (const QString &id : ScreenTable::ids())
            QTest::newRow(qPrintable(id)) << id;
    }

    void everyScreenIsMade()
    {
        QFETCH(QString, id);
        QVERIFY2(SymbolTable::contains(ScreenTable::symbol(id)), qPrintable(ScreenTable::symbol(id)));

        QQmlComponent component(engine.get(), ScreenTable::url(id));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The tags would disappear if a screen took its title for rich text, so the title has to
        // come through letter for letter.
        const QString title = ScreenTable::title(id) + QStringLiteral(" <b>as given</b>");
        std::unique_ptr<QObject> made(component.createWithInitialProperties({{QStringLiteral("title"), title}}));
        QVERIFY2(made, qPrintable(component.errorString()));
        auto *screen = qobject_cast<QQuickItem *>(made.get());
        QVERIFY(screen);
        // Built on ScreenPage, so a stack can give it its title and itself.
        QVERIFY(screen->metaObject()->indexOfProperty("stack") >= 0);
        QCOMPARE(screen->property("title").toString(), title);

        // This sets the visual parent only. The object still belongs to made, which deletes it on
        // return and so takes it out of the window.
        screen->setParentItem(window->contentItem());
        screen->setSize(window->size());
        QVERIFY(screen->isVisible());
        // A screen not built yet shows its title, as it stands.
        if (screen->objectName() == QLatin1String("emptyScreen")) {
            QQuickItem *shown = testsupport::findItem(screen, QStringLiteral("screenTitle"));
            QVERIFY(shown && shown->isVisible());
            QCOMPARE(shown->property("text").toString(), title);
            QCOMPARE(shown->property("textFormat").toInt(), int(Qt::PlainText));
        }
    }

    void namesComeFromTheStoredWords_data()
    {
        QTest::addColumn<QString>("computerWord");
        QTest::addColumn<QString>("assistant");
        QTest::addColumn<QStringList>("titles"); // assistant, computer, connection
        QTest::addColumn<QString>("symbol");     // of the computer and the connection
        QTest::newRow("nothing stored") << QString() << QString() << QStringList{"Quill", "Mac", "Connection"}
                                        << "desktopcomputer";
        // The computer's word also decides the assistant's name when none is stored: PC gives
        // Halden, nothing stored gives Quill. A stored name such as Wren wins.
        QTest::newRow("PC") << "PC" << QString() << QStringList{"Halden", "PC", "Connection"} << "pc";
        QTest::newRow("named") << "Mac"
                               << "Wren" << QStringList{"Wren", "Mac", "Connection"} << "desktopcomputer";
    }

    void namesComeFromTheStoredWords()
    {
        QFETCH(QString, computerWord);
        QFETCH(QString, assistant);
        QFETCH(QStringList, titles);
        QFETCH(QString, symbol);
        // Null means that the key stays unset, so the defaults have to supply the word.
        if (!computerWord.isNull())
            platform::standardDefaults()->setValue(QStringLiteral("words.computer"), computerWord);
        if (!assistant.isNull())
            platform::standardDefaults()->setValue(QStringLiteral("words.assistant"), assistant);
        QCOMPARE((QStringList{ScreenTable::title("assistant"), ScreenTable::title("computer"),
                              ScreenTable::title("connection")}),
                 titles);
        QCOMPARE(ScreenTable::symbol("computer"), symbol);
        QCOMPARE(ScreenTable::symbol("connection"), symbol);
        // This symbol doesn't follow the stored word: in the PC row the two above are pc and this
        // one stays desktopcomputer.
        QCOMPARE(ScreenTable::symbol("workComputer"), QStringLiteral("desktopcomputer"));
    }
};

QTEST_MAIN(ScreensTest)
#include "tst_screens.moc"
