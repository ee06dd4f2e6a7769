// Every screen of the screen table, shown while the computer reports hostile names: no text reads
// them as markup (which would fetch the pictures they name, outside the sealed link), and every text
// that names the assistant or the computer follows when the computer renames them.

#include "support/Await.h"
#include "support/ViewFixture.h"

#include "areas/AssistantArea.h"
#include "areas/ComputerArea.h"
#include "areas/TodayArea.h"
#include "client/Feed.h"
#include "kit/Screens.h"
#include "link/Words.h"
#include "platform/Defaults.h"
#include "translate/PhoneTranslator.h"
#include "wire/TodayRecords.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "KestrelModules.h"

namespace {

// A loopback web server that only notes the path of every request that reaches it.
class Watchpoint : public QObject
{
public:
    Watchpoint()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QList<QByteArray> head = socket->readLine().split(' ');
                    paths << QString::fromLatin1(head.value(1));
                    socket->abort();
                });
            }
        });
    }

    // A picture on this server, as markup.
    QString picture(const QString &path = QString()) const
    {
        return QStringLiteral("<img src=\"http://127.1:%1%2\">").arg(server.serverPort()).arg(path);
    }

    QTcpServer server;
    QStringList paths;
};

const QString markup = QStringLiteral("<img src=");

// Sets `field` of the first entry of the list `list` of `record`.
void setFirst(QJsonObject &record, const QString &list, const QString &field, const QString &value)
{
    QJsonArray entries = record.value(list).toArray();
    QJsonObject first = entries.first().toObject();
    first.insert(field, value);
    entries.replace(0, first);
    record.insert(list, entries);
}

// An item without a format of its own (a control, a text input) draws no markup itself.
bool isPlain(const QQuickItem *item)
{
    const QVariant format = item->property("textFormat");
    return !format.isValid() || format.toInt() == int(Qt::PlainText);
}

// What the item names itself by in a failure: its object name, else its class.
QString nameOf(const QQuickItem *item)
{
    return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName();
}

// The texts of every text item under `root`, shown or not, controls' own labels included.
QStringList everyText(QQuickItem *root)
{
    QStringList found;
    for (QQuickItem *item : testsupport::everyItem(root)) {
        const QVariant text = item->property("text");
        if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            found << text.toString();
    }
    return found;
}

} // namespace

class ScreenWordsTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    std::unique_ptr<Watchpoint> watch;

    // The computer reports its kind and its assistant's name, as it does with every day it sends.
    void report(const QString &computerWord, const QString &assistant)
    {
        QJsonObject &today = computer->area<peer::TodayArea>().today;
        today.insert(QStringLiteral("computer"), computerWord);
        today.insert(QStringLiteral("assistantName"), assistant);
        testsupport::await(client->call<TodayDTO>(QStringLiteral("today.get"), {}, 12));
    }

    // What the computer's records say, each text a picture of its own.
    void reportHostileRecords()
    {
        QJsonObject &assistant = computer->area<peer::AssistantArea>().state;
        assistant.insert(QStringLiteral("lines"),
                         QJsonArray{QJsonObject{{"id", "L1"},
                                                {"role", "quill"},
                                                {"text", watch->picture(QStringLiteral("/line"))},
                                                {"date", 1.0},
                                                {"tools", QJsonArray{watch->picture(QStringLiteral("/tool"))}}}});
        assistant.insert(QStringLiteral("busy"), true);
        assistant.insert(QStringLiteral("activity"), watch->picture(QStringLiteral("/activity")));
        assistant.insert(QStringLiteral("approvalID"), QStringLiteral("A1"));
        assistant.insert(QStringLiteral("approvalMessage"), watch->picture(QStringLiteral("/approval")));

        QJsonObject &today = computer->area<peer::TodayArea>().today;
        today.insert(QStringLiteral("name"), watch->picture(QStringLiteral("/user")));
        today.insert(QStringLiteral("nowPlaying"), watch->picture(QStringLiteral("/playing")));
        setFirst(today, QStringLiteral("tasks"), QStringLiteral("title"), watch->picture(QStringLiteral("/task")));

        QJsonObject &mac = computer->area<peer::ComputerArea>().mac;
        mac.insert(QStringLiteral("name"), watch->picture(QStringLiteral("/mac")));
        setFirst(mac, QStringLiteral("apps"), QStringLiteral("name"), watch->picture(QStringLiteral("/app")));

        // What was translated, kept and shown in the phrasebook, where the translator opens.
        platform::standardDefaults()->setValue(QStringLiteral("translate.tab"), QStringLiteral("phrasebook"));
        PhoneTranslator &translator = PhoneTranslator::shared();
        translator.record(watch->picture(QStringLiteral("/kept")), watch->picture(QStringLiteral("/keptResult")),
                          QStringLiteral("en"), QStringLiteral("ja"));
        translator.toggleSaved(translator.history().first());
        translator.record(watch->picture(QStringLiteral("/said")), watch->picture(QStringLiteral("/translation")),
                          QStringLiteral("en"), QStringLiteral("ja"));
    }

    // Every feed of the screen's models loads once, as a poll would.
    static void loadFeeds(QQuickItem *screen)
    {
        QSet<FeedBase *> feeds;
        for (QObject *object : screen->findChildren<QObject *>()) {
            if (auto *feed = object->property("feed").value<FeedBase *>())
                feeds.insert(feed);
        }
        for (FeedBase *feed : feeds)
            testsupport::await(feed->refresh());
    }

    // The screen `id` of the table, shown in the window.
    std::unique_ptr<QQuickItem> show(const QString &id)
    {
        QQmlComponent component(engine.get(), ScreenTable::url(id));
        std::unique_ptr<QObject> made(
            component.createWithInitialProperties({{QStringLiteral("title"), ScreenTable::title(id)}}));
        if (!made)
            qWarning() << component.errorString();
        auto *screen = qobject_cast<QQuickItem *>(made.get());
        if (!screen)
            return nullptr;
        made.release();
        screen->setParentItem(window->contentItem());
        screen->setSize(window->size());
        return std::unique_ptr<QQuickItem>(screen);
    }

    // Waits until a picture drawn from markup has been fetched from the watchpoint, so that any
    // fetch the screen started before has arrived too.
    bool fetchedSince(const QString &canary)
    {
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nText { textFormat: Text.RichText }", QUrl());
        std::unique_ptr<QQuickItem> marked(qobject_cast<QQuickItem *>(component.create()));
        if (!marked)
            return false;
        marked->setParentItem(window->contentItem());
        marked->setProperty("text", watch->picture(canary));
        return QTest::qWaitFor([&] { return watch->paths.contains(canary); }, 5000);
    }

    // A row for every screen of the table but the hub's folder, which is given its pages by whoever
    // opens it and shows nothing of the computer's without them.
    static void everyScreen()
    {
        QTest::addColumn<QString>("id");
        for (const QString &id : ScreenTable::ids()) {
            if (id != QLatin1String("hubFolder"))
                QTest::newRow(qPrintable(id)) << id;
        }
    }

private slots:
    void initTestCase()
    {
        // The screens stay still: nothing polls.
        backends.phase.setPhase(platform::ScenePhase::Phase::Inactive);
        openWindow("import QtQuick\nWindow { width: 390; height: 700; visible: true }", 700);
    }

    void init()
    {
        watch = std::make_unique<Watchpoint>();
        QVERIFY(watch->server.isListening());
        QVERIFY(start());
        computer->setName(watch->picture(QStringLiteral("/computer")));
        QCOMPARE(pair(), "value");
    }

    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        stop();
        watch.reset();
    }

    void noTextReadsMarkup_data() { everyScreen(); }

    void noTextReadsMarkup()
    {
        QFETCH(QString, id);
        const QString assistant = watch->picture();
        QVERIFY(assistant.size() <= Words::maxAssistantLength);
        report(QStringLiteral("Mac"), assistant);
        QCOMPARE(Words::assistant(), assistant);
        reportHostileRecords();

        std::unique_ptr<QQuickItem> screen = show(id);
        QVERIFY(screen);
        loadFeeds(screen.get());
        QCoreApplication::processEvents();
        QStringList rich;
        int named = 0;
        for (QQuickItem *item : testsupport::everyItem(screen.get())) {
            if (!item->property("text").toString().contains(markup))
                continue;
            ++named;
            if (!isPlain(item))
                rich << nameOf(item) + QStringLiteral(": ") + item->property("text").toString();
        }
        QVERIFY2(rich.isEmpty(), qPrintable(rich.join(QStringLiteral("; "))));
        const QStringList naming{"today", "assistant", "computer", "more", "connection", "toss"};
        if (naming.contains(id))
            QVERIFY2(named > 0, "the screen shows neither name");

        QVERIFY(fetchedSince(QStringLiteral("/canary")));
        QCOMPARE(watch->paths, QStringList{QStringLiteral("/canary")});
    }

    void theUnpairDialogsHeaderIsPlain()
    {
        std::unique_ptr<QQuickItem> screen = show(QStringLiteral("connection"));
        QVERIFY(screen);
        QQuickItem *unpair = testsupport::findItem(screen.get(), QStringLiteral("unpairButton"));
        QVERIFY(unpair);
        QVERIFY(QTest::qWaitFor([&] { return unpair->isVisible() && unpair->height() > 0; }));
        testsupport::click(unpair);
        QQuickItem *confirm = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            confirm = testsupport::shownItem(window.get(), QStringLiteral("confirmUnpair"));
            return confirm != nullptr;
        }));

        // What the overlay shows of the question: one plain header, no label of the dialog's own.
        QList<QQuickItem *> headers;
        for (QQuickItem *item : testsupport::everyItem(window->contentItem())) {
            if (item->isVisible()
                && item->property("text").toString().startsWith(QStringLiteral("Unpair this iPhone from ")))
                headers << item;
        }
        QCOMPARE(headers.size(), 1);
        QVERIFY(isPlain(headers.first()));
        QCOMPARE(headers.first()->property("text").toString(),
                 QStringLiteral("Unpair this iPhone from %1?").arg(watch->picture(QStringLiteral("/computer"))));
        QVERIFY(fetchedSince(QStringLiteral("/canary")));
        QCOMPARE(watch->paths, QStringList{QStringLiteral("/canary")});
    }

    void everyTextFollowsARename_data() { everyScreen(); }

    // The computer renames its assistant and turns out to be a Mac while the screen is shown.
    void everyTextFollowsARename()
    {
        QFETCH(QString, id);
        report(QStringLiteral("PC"), QStringLiteral("Wren"));
        std::unique_ptr<QQuickItem> screen = show(id);
        QVERIFY(screen);
        const QRegularExpression before(QStringLiteral("\\b(Wren|PC)\\b"));
        const QStringList naming{"assistant", "computer", "more", "connection", "toss", "trackpad", "remoteScreen"};
        if (naming.contains(id))
            QVERIFY2(!everyText(screen.get()).filter(before).isEmpty(), "the screen names neither");

        report(QStringLiteral("Mac"), QStringLiteral("Halden"));
        QCoreApplication::processEvents();
        const QStringList stale = everyText(screen.get()).filter(before);
        QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(ScreenWordsTest)
#include "tst_screen_words.moc"
