// The mail and smart-home pages in real QML, offscreen against the test computer, opened as a
// user opens them: Mail from More, a message from its row, Google Home from the hub's folder.
// Screenshots in the Quill, White and Black looks are left in the build folder.

#include "support/RecordingHaptics.h"
#include "support/ViewFixture.h"

#include "areas/PagesArea.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQmlComponent>
#include <QWheelEvent>
#include <QtTest>

#include "KestrelModules.h"

using namespace testsupport;

class MailHomeViewsTest : public QObject, public ViewFixture
{
    Q_OBJECT

    RecordingHaptics haptics;
    QPointingDevice *finger = nullptr;

    peer::PagesArea &pages() { return computer->area<peer::PagesArea>(); }

    void open(int height)
    {
        ViewFixture::open(QStringLiteral("more"), height);
        QTRY_VERIFY(shownItem(window.get(), "moreScreen"));
    }

    void tap(const QString &name)
    {
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = shownItem(window.get(), name)));
        click(item);
        settle();
    }

    static bool showsIn(QQuickItem *root, const QString &name)
    {
        QQuickItem *item = findItem(root, name);
        return item && item->isVisible();
    }

    // How many items named `prefix` followed by anything the views have made.
    int made(const QString &prefix)
    {
        int count = 0;
        for (QQuickItem *item : everyItem(window->contentItem()))
            count += item->objectName().startsWith(prefix);
        return count;
    }

    // Whether `item` lies wholly within the window.
    bool inWindow(QQuickItem *item)
    {
        const QRectF shown = item->mapRectToScene(item->boundingRect());
        return shown.top() >= 0 && shown.bottom() <= window->height();
    }

    // Scrolls the list named `name` to its end; its rows' heights are estimates until made, so it
    // goes to the end again until `last` is made and shows in the window.
    void scrollToTheEnd(const QString &name, const QString &last)
    {
        QQuickItem *list = shownItem(window.get(), name);
        QVERIFY(list);
        QTRY_VERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd") && findItem(list, last)
                    && findItem(list, last)->isVisible() && inWindow(findItem(list, last)));
    }

    // A connected home of `count` devices, ten to a room, lights and plugs at level 40; the last
    // device in a room of its own, "Last room".
    static QJsonObject homeOf(int count)
    {
        QJsonArray devices;
        for (int i = 0; i < count; ++i)
            devices.append(QJsonObject{{"id", QStringLiteral("d-%1").arg(i)},
                                       {"name", QStringLiteral("Device %1").arg(i)},
                                       {"room", i == count - 1 ? QStringLiteral("Last room") : QStringLiteral("Room %1").arg(i / 10)},
                                       {"kind", i % 2 ? "plug" : "light"},
                                       {"level", 40},
                                       {"busy", false}});
        return QJsonObject{{"connected", true}, {"devices", devices}};
    }

    // Google Home from the hub's second folder.
    void openGoogleHome()
    {
        tap("folderTile1");
        const QStringList tiles = texts(shownItem(window.get(), "hubFolderScreen"), "tileTitle");
        tap(QStringLiteral("pageTile%1").arg(tiles.indexOf("Google Home")));
    }

    QString stackTitle() { return shownItem(window.get(), "stackTitle")->property("text").toString(); }

    static void addLooks()
    {
        testsupport::addLookRows();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        finger = QTest::createTouchDevice();
    }

    void cleanupTestCase() { delete finger; }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), QStringLiteral("value"));
    }

    void cleanup()
    {
        closeViews();
        computer->release();
        stopViews();
    }

    // Mail from More: the rows under the unread count, then a message's text, shown as it came.
    void mailFromMore_data() { addLooks(); }

    void mailFromMore()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        open(844);
        tap("mailRow");
        QTRY_VERIFY(shownItem(window.get(), "mailRow_m-sam"));
        QTRY_COMPARE(stackTitle(), QStringLiteral("Mail (2 unread)"));
        QCOMPARE(shownTexts(window->contentItem(), "mailFrom"),
                 (QStringList{"Sam Carter", "Northwind Billing", "Lena Park", "Cycle Club", "noreply@example.com"}));
        QCOMPARE(shownTexts(window->contentItem(), "mailDate").mid(0, 2),
                 (QStringList{"25 minutes ago", "3 hours ago"}));
        QVERIFY(!shownItem(window.get(), "mailNotice"));
        save(QStringLiteral("mail-%1.png").arg(look));

        tap("mailRow_m-north");
        QQuickItem *body = nullptr;
        QTRY_VERIFY((body = shownItem(window.get(), "detailBody")));
        QCOMPARE(body->property("text").toString(), pages().mail.bodies.value("m-north"));
        QCOMPARE(body->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(body->property("readOnly").toBool());
        QVERIFY(body->property("selectByMouse").toBool());
        QCOMPARE(shownTexts(window->contentItem(), "detailSubject"), QStringList{"Invoice #2211 paid"});
        QVERIFY(!shownItem(window.get(), "detailSpinner"));
        QCOMPARE(stackTitle(), QString());
        save(QStringLiteral("mail-body-%1.png").arg(look));

        // Back on the list, it polls again at once.
        const int polled = callsOf("mail.get");
        tap("stackBack");
        QTRY_VERIFY(callsOf("mail.get") > polled);
    }

    // A notice sits above the rows; a subject written as markup shows as it stands.
    void aNoticeAndAMarkupSubject()
    {
        auto &mail = pages().mail;
        mail.show(peer::MailPart::Variant::SignInExpired);
        const QString subject = QStringLiteral("<img src=\"http://127.0.0.1:1/pixel.png\"> <b>Sale</b> &amp; more");
        QJsonArray messages = mail.mailbox.value("messages").toArray();
        QJsonObject first = messages.at(0).toObject();
        first.insert("subject", subject);
        first.insert("from", "<i>Sam</i>");
        messages.replace(0, first);
        mail.mailbox.insert("messages", messages);
        AppLook::shared().setBackground(QStringLiteral("quill"));
        open(844);
        tap("mailRow");
        QTRY_VERIFY(shownItem(window.get(), "mailNotice"));
        QCOMPARE(shownTexts(window->contentItem(), "hintTitle"), QStringList{"Google sign-in has expired"});
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = shownItem(window.get(), "mailRow_m-sam")));
        QCOMPARE(shownTexts(row, "mailSubject"), QStringList{subject});
        QCOMPARE(findItem(row, "mailSubject")->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(shownTexts(row, "mailFrom"), QStringList{"<i>Sam</i>"});
        save(QStringLiteral("mail-notice.png"));

        tap("mailRow_m-sam");
        QTRY_VERIFY(shownItem(window.get(), "detailBody"));
        QCOMPARE(shownTexts(window->contentItem(), "detailSubject"), QStringList{subject});
        save(QStringLiteral("mail-markup-subject.png"));
    }

    // The text in pieces draws as one text item of the whole of it would: its lines, blank ones and
    // a last empty one included, in the same places and colours.
    void theTextDrawsAsOneText_data() { addLooks(); }

    void theTextDrawsAsOneText()
    {
        QFETCH(QString, look);
        const QString text = QStringLiteral("Hi Alex,\n\nAre we still on for Friday? I can bring the projector and the long "
                                            "cable, and the screen if the room has none.\r\n\n\tSam\n");
        pages().mail.bodies.insert("m-sam", text);
        AppLook::shared().setBackground(look);
        open(844);
        tap("mailRow");
        tap("mailRow_m-sam");
        QTRY_VERIFY(shownItem(window.get(), "detailBody"));
        QList<QQuickItem *> pieces = itemsNamedFrom(window->contentItem(), QStringLiteral("detailRun_"));
        QCOMPARE(pieces.size(), 6);
        settle();
        const QImage inPieces = window->grabWindow();

        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nimport Kestrel.Kit\nTextEdit { textFormat: TextEdit.PlainText; readOnly: true;"
                          " wrapMode: TextEdit.Wrap; font.pixelSize: TextSize.body; color: KitPalette.primary }",
                          QUrl());
        std::unique_ptr<QQuickItem> whole(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(whole, qPrintable(component.errorString()));
        QQuickItem *first = findItem(window->contentItem(), "detailRun_0");
        // Under the header, lined up with its subject.
        QCOMPARE(first->mapToScene({0, 0}).x(), findItem(window->contentItem(), "detailSubject")->mapToScene({0, 0}).x());
        whole->setParentItem(first->parentItem());
        whole->setPosition(first->position());
        whole->setWidth(first->width());
        whole->setProperty("text", text);
        qreal height = 0;
        for (QQuickItem *piece : std::as_const(pieces)) {
            height += piece->height();
            piece->setOpacity(0);
        }
        QCOMPARE(height, whole->height());
        settle();
        QVERIFY(window->grabWindow() == inPieces);
        save(QStringLiteral("mail-pieces-%1.png").arg(look));
    }

    // A message the computer no longer has: its refusal in place of the text.
    void aMissingMessage()
    {
        pages().mail.bodies.remove("m-lena");
        open(844);
        tap("mailRow");
        tap("mailRow_m-lena");
        QTRY_COMPARE(shownTexts(window->contentItem(), "detailProblem"),
                     QStringList{"That message isn't in the inbox any more."});
        QVERIFY(!shownItem(window.get(), "detailBody"));
    }

    // Google Home from the hub: its rooms and cards; a button shows the card busy at once.
    // 20,000 messages: a screenful of rows are made, and the last one shows at the end.
    void aLongInbox()
    {
        QJsonArray messages;
        const double now = double(QDateTime::currentSecsSinceEpoch());
        for (int i = 0; i < 20000; ++i)
            messages.append(QJsonObject{{"id", QStringLiteral("m-%1").arg(i)},
                                        {"from", QStringLiteral("Sender %1").arg(i)},
                                        {"subject", QStringLiteral("Subject %1").arg(i)},
                                        {"snippet", "Are we still on for Friday? I can bring the projector."},
                                        {"date", now - 60.0 * i},
                                        {"unread", i % 3 == 0}});
        pages().mail.mailbox.insert("messages", messages);
        open(844);
        tap("mailRow");
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "mailRow_m-0"), 20000);
        QCOMPARE(shownTexts(shownItem(window.get(), "mailRow_m-0"), "mailFrom"), QStringList{"Sender 0"});
        QVERIFY2(made("mailRow_") < 40, qPrintable(QString::number(made("mailRow_"))));
        scrollToTheEnd("mailScroller", "mailRow_m-19999");
        QCOMPARE(shownTexts(findItem(window->contentItem(), "mailRow_m-19999"), "mailSubject"),
                 QStringList{"Subject 19999"});
        QTRY_VERIFY2(made("mailRow_") < 40, qPrintable(QString::number(made("mailRow_"))));
        save(QStringLiteral("mail-long-end.png"));
    }

    // A body of 8 MB: its first lines show at once, and the whole of it is one selectable text.
    void aLongBody_data() { addLooks(); }

    void aLongBody()
    {
        QFETCH(QString, look);
        QString text;
        text.reserve(8 * 1024 * 1024);
        for (int i = 0; text.size() < 8 * 1024 * 1024; ++i)
            text += QStringLiteral("Paragraph %1: the quarterly figures are attached, with the notes from "
                                   "Tuesday's meeting and the plan for the next weeks. \U0001F4CE\n")
                        .arg(i);
        // A line longer than a run, with no break to cut it at.
        text += QStringLiteral("word ").repeated(20 * 1024) + QStringLiteral("\nThe end.");
        pages().mail.bodies.insert("m-north", text);
        AppLook::shared().setBackground(look);
        open(844);
        tap("mailRow");
        tap("mailRow_m-north");
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "detailRun_0"), 20000);
        QVERIFY(shownTexts(window->contentItem(), "detailRun_0").value(0).startsWith("Paragraph 0: the quarterly"));
        QQuickItem *body = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((body = shownItem(window.get(), "detailBody")), 60000);
        QVERIFY(!shownItem(window.get(), "detailSpinner"));
        // Only now: what the screenshot's check reads of the text makes every later change to it
        // lay it out whole.
        save(QStringLiteral("mail-long-body-%1.png").arg(look));
        QCOMPARE(body->property("length").toInt(), text.size());
        QVERIFY(body->property("text").toString() == text);
        QVERIFY(QMetaObject::invokeMethod(body, "selectAll"));
        QCOMPARE(body->property("selectionStart").toInt(), 0);
        QCOMPARE(body->property("selectionEnd").toInt(), text.size());
        // Only the pieces near the screen are made.
        QVERIFY2(made("detailRun_") < 40, qPrintable(QString::number(made("detailRun_"))));

        // A mouse drag from the first piece into the second selects across the two, each showing
        // its part, and copies as one text.
        QQuickItem *first = findItem(window->contentItem(), "detailRun_0");
        QQuickItem *second = findItem(window->contentItem(), "detailRun_1");
        QVERIFY(first && second);
        const QPoint from = first->mapToScene(QPointF(first->width() / 3, 2)).toPoint();
        // Ending in the page's right margin: the line's end there.
        const QPoint to = second->mapToScene(QPointF(second->width() + 8, second->height() - 2)).toPoint();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(window.get(), (from + to) / 2);
        QTest::mouseMove(window.get(), to);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
        const int start = body->property("selectionStart").toInt();
        const int end = body->property("selectionEnd").toInt();
        const int secondStart = second->property("start").toInt();
        QVERIFY2(start > 0 && start < secondStart, qPrintable(QString::number(start)));
        QCOMPARE(end, secondStart + second->property("length").toInt());
        const QString selected = text.mid(start, end - start);
        QVERIFY(selected.contains("\nParagraph 1: the quarterly"));
        QCOMPARE(body->property("selectedText").toString(), selected);
        QCOMPARE(first->property("selectedText").toString(), text.mid(start, secondStart - 1 - start));
        QCOMPARE(second->property("selectedText").toString(), text.mid(secondStart, end - secondStart));
        QVERIFY(QMetaObject::invokeMethod(body, "copy"));
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
        save(QStringLiteral("mail-long-selected-%1.png").arg(look));
        // A double click selects the word under it.
        QTest::mouseDClick(window.get(), Qt::LeftButton, {}, from);
        const QString word = body->property("selectedText").toString();
        const int wordStart = body->property("selectionStart").toInt();
        const int wordEnd = body->property("selectionEnd").toInt();
        QVERIFY2(wordStart > 0 && wordEnd < secondStart && !word.isEmpty() && !word.contains(u' '), qPrintable(word));
        QVERIFY(!text.at(wordStart - 1).isLetterOrNumber() && !text.at(wordEnd).isLetterOrNumber());

        // A wheel over the text scrolls it.
        QQuickItem *scroller = findItem(window->contentItem(), "mailDetailScroller");
        const qreal top = scroller->property("contentY").toReal();
        const QPointF middle(window->width() / 2.0, window->height() / 2.0);
        QWheelEvent wheel(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &wheel);
        QTRY_VERIFY(scroller->property("contentY").toReal() > top);
        // A finger's drag scrolls it as well, and selects nothing.
        const qreal scrolled = scroller->property("contentY").toReal();
        const int x = window->width() / 2;
        QTest::touchEvent(window.get(), finger).press(0, QPoint(x, 700));
        for (int y = 680; y >= 300; y -= 20) {
            QTest::touchEvent(window.get(), finger).move(0, QPoint(x, y));
            QTest::qWait(10);
        }
        QTest::touchEvent(window.get(), finger).release(0, QPoint(x, 300));
        QTRY_VERIFY(scroller->property("contentY").toReal() > scrolled + 200);
        QCOMPARE(body->property("selectedText").toString(), word);

        // At the end, its last words, still with only the pieces near the screen made.
        const int pieces = findItem(window->contentItem(), "mailDetailScroller")->property("count").toInt();
        const QString last = QStringLiteral("detailRun_%1").arg(pieces - 1);
        scrollToTheEnd("mailDetailScroller", last);
        QCOMPARE(findItem(window->contentItem(), last)->property("text").toString(), "The end.");
        QVERIFY2(made("detailRun_") < 40, qPrintable(QString::number(made("detailRun_"))));
        save(QStringLiteral("mail-long-end-%1.png").arg(look));
    }

    void googleHomeFromTheHub_data() { addLooks(); }

    void googleHomeFromTheHub()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        open(2000);
        tap("folderTile1");
        QTRY_VERIFY(shownItem(window.get(), "hubFolderScreen"));
        const QStringList tiles = texts(shownItem(window.get(), "hubFolderScreen"), "tileTitle");
        const qsizetype at = tiles.indexOf("Google Home");
        QVERIFY2(at >= 0, qPrintable(tiles.join(", ")));
        tap(QStringLiteral("pageTile%1").arg(at));
        QTRY_VERIFY(shownItem(window.get(), "googleHomeScreen"));
        QCOMPARE(stackTitle(), QStringLiteral("Google Home"));
        QQuickItem *lamp = nullptr;
        QTRY_VERIFY((lamp = shownItem(window.get(), "deviceCard_d-lamp")));
        QCOMPARE(shownTexts(window->contentItem(), "roomName"),
                 (QStringList{"LIVING ROOM", "HALL", "KITCHEN", "BEDROOM"}));
        QCOMPARE(shownTexts(lamp, "sliderValue"), QStringList{"40%"});
        QCOMPARE(shownTexts(shownItem(window.get(), "deviceCard_d-therm"), "sliderValue"), QStringList{"21°"});
        QCOMPARE(shownTexts(shownItem(window.get(), "deviceCard_d-kitchen"), "sliderValue"), QStringList{"60%"});
        QVERIFY(!showsIn(lamp, "deviceBusy"));
        save(QStringLiteral("google-home-%1.png").arg(look));

        computer->fault("ghome.do", peer::Fault::hold());
        click(findItem(lamp, "deviceButton_off"));
        QTRY_VERIFY(showsIn(lamp, "deviceBusy"));
        QTRY_COMPARE(computer->heldAnswers(), 1);
        computer->release("ghome.do");
        QTRY_COMPARE(shownTexts(lamp, "deviceReply"), QStringList{"Off"});
        // The same card, its level as it was.
        QCOMPARE(shownItem(window.get(), "deviceCard_d-lamp"), lamp);
        QCOMPARE(shownTexts(lamp, "sliderValue"), QStringList{"40%"});
    }

    // A refused action: its text as the page's last line and in the alert, until it is dismissed.
    void aRefusedAction()
    {
        AppLook::shared().setBackground(QStringLiteral("quill"));
        open(2000);
        tap("folderTile1");
        const QStringList tiles = texts(shownItem(window.get(), "hubFolderScreen"), "tileTitle");
        tap(QStringLiteral("pageTile%1").arg(tiles.indexOf("Google Home")));
        QQuickItem *lamp = nullptr;
        QTRY_VERIFY((lamp = shownItem(window.get(), "deviceCard_d-lamp")));
        QJsonArray devices = pages().googleHome.board.value("devices").toArray();
        devices.removeFirst();
        pages().googleHome.board.insert("devices", devices);
        click(findItem(lamp, "deviceButton_on"));
        const QString refusal = QStringLiteral("That device isn't on the board any more.");
        QTRY_COMPARE(shownTexts(window->contentItem(), "homeNotice"), QStringList{refusal});
        QObject *alert = nullptr;
        QTRY_VERIFY((alert = shownItem(window.get(), "googleHomeScreen")->findChild<QObject *>("noticeAlert")));
        QTRY_VERIFY(alert->property("visible").toBool());
        save(QStringLiteral("google-home-refused.png"));
    }

    // 20,000 devices in 2,000 rooms: a screenful of cards are made, and the last room's one card
    // shows at the end under its room's name.
    void aLargeHome()
    {
        pages().googleHome.board = homeOf(20000);
        open(844);
        openGoogleHome();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "deviceCard_d-0"), 20000);
        QCOMPARE(shownTexts(window->contentItem(), "roomName").value(0), QStringLiteral("ROOM 0"));
        QVERIFY2(made("deviceCard_") < 20, qPrintable(QString::number(made("deviceCard_"))));
        scrollToTheEnd("homeScroller", "deviceCard_d-19999");
        QVERIFY(shownTexts(window->contentItem(), "roomName").contains("LAST ROOM"));
        QTRY_VERIFY2(made("deviceCard_") < 20, qPrintable(QString::number(made("deviceCard_"))));
        save(QStringLiteral("google-home-large-end.png"));
    }

    // A slider level the user set outlives its card: scrolled away and back, the new card has it.
    void aLevelOutlivesItsCard()
    {
        pages().googleHome.board = homeOf(200);
        open(844);
        openGoogleHome();
        QQuickItem *third = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((third = shownItem(window.get(), "deviceCard_d-2")), 20000);
        QCOMPARE(shownTexts(third, "sliderValue"), QStringList{"40%"});
        third->property("model").value<QObject *>()->setProperty("level", 75);
        QCOMPARE(shownTexts(third, "sliderValue"), QStringList{"75%"});
        scrollToTheEnd("homeScroller", "deviceCard_d-199");
        QTRY_VERIFY(!findItem(window->contentItem(), "deviceCard_d-2"));
        QVERIFY(QMetaObject::invokeMethod(shownItem(window.get(), "homeScroller"), "positionViewAtBeginning"));
        QTRY_VERIFY((third = shownItem(window.get(), "deviceCard_d-2")));
        QCOMPARE(shownTexts(third, "sliderValue"), QStringList{"75%"});
    }

    void anEmptyHome()
    {
        pages().googleHome.board = QJsonObject{{"connected", false}, {"devices", QJsonArray()}};
        AppLook::shared().setBackground(QStringLiteral("quill"));
        open(844);
        tap("folderTile1");
        const QStringList tiles = texts(shownItem(window.get(), "hubFolderScreen"), "tileTitle");
        tap(QStringLiteral("pageTile%1").arg(tiles.indexOf("Google Home")));
        QTRY_VERIFY(shownItem(window.get(), "noDevicesHint"));
        QVERIFY(shownItem(window.get(), "connectHint"));
        QVERIFY(shownItem(window.get(), "allOn"));
        save(QStringLiteral("google-home-empty.png"));
    }
};

QTEST_MAIN(MailHomeViewsTest)
#include "tst_mail_home_views.moc"
