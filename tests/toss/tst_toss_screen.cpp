// The Toss page in real QML, offscreen, against the test computer; its screenshots are left in
// the build folder.

#include "support/Await.h"
#include "support/FakeShareSheet.h"
#include "support/FakeUrlOpener.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"

#include "areas/TossArea.h"
#include "toss/TossReceiver.h"
#include "toss/TossScreenModel.h"
#include "toss/TossSender.h"

#include <QImage>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include "KestrelModules.h"

using testsupport::findItem;
using testsupport::shownTexts;

namespace {

// A photo of a sunset over the sea, 600 × 450.
QImage sunset()
{
    // A new QImage starts with undefined pixels, so the two fills have to cover it all between
    // them: sky on rows 0 to 299, sea on rows 300 to 449. A change to the height needs a matching
    // change to the fills.
    QImage image(600, 450, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(0x2a, 0x3d, 0x8f));
    sky.setColorAt(1, QColor(0xf0, 0x9a, 0x2e));
    painter.fillRect(0, 0, 600, 300, sky);
    painter.fillRect(0, 300, 600, 150, QColor(0x1d, 0x4e, 0x7a));
    painter.setBrush(QColor(0xff, 0xd4, 0x6a));
    painter.setPen(Qt::NoPen);
    // Centred on the horizon at y = 300 and drawn last, so the lower half of the disc lies over
    // the sea.
    painter.drawEllipse(QPointF(300, 300), 70, 70);
    return image;
}

} // namespace

// Each test drives the QML page from outside, with clicks, drags and scrolling, and checks three
// sides of the result: the texts and items on the page, the state of the real sender and receiver,
// and what the test computer recorded. The fixture supplies the computer and the window. A test
// prepares files and offers first and then calls open().
class TossScreenTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test. The order matters: settings are cleared before the
    // fixture starts, pairing comes before the sender and receiver are made, and the receiver's
    // folder is emptied before the receiver exists, so no file from an earlier test can turn up in
    // its library.
    void init()
    {
        testsupport::clearDefaults();
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        QVERIFY(QDir(TossReceiver::folder()).removeRecursively());
        sender.emplace();
        senderInPlace.emplace(*sender);
        receiver.emplace();
        receiverInPlace.emplace(*receiver);
        QVERIFY(files.isValid());
    }

    // Undoes init() backwards. The views close first, while the sender and receiver they show
    // still exist, and a send still under way is waited out before the sender is destroyed. Each
    // scope is reset before the object it was built from.
    void cleanup()
    {
        closeViews();
        QTRY_VERIFY(!sender->isSending());
        receiverInPlace.reset();
        receiver.reset();
        senderInPlace.reset();
        sender.reset();
        stopViews();
    }

    void aDragUpSendsThePicks()
    {
        QVERIFY(sunset().save(files.filePath("Sunset.png")));
        QFile notes(files.filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Bring the blue folder.\n");
        notes.close();
        // Files are added asynchronously, so the count of three picks below holds only once this
        // has finished.
        testsupport::await(sender->addFiles(
            {QUrl::fromLocalFile(files.filePath("Sunset.png")), QUrl::fromLocalFile(files.filePath("notes.txt"))}));
        sender->addLink(QStringLiteral("https://kestrel.example.net/guide"));
        QCOMPARE(sender->picks().size(), 3);

        open();
        QQuickItem *root = window->contentItem();
        QTRY_COMPARE(shownTexts(root, "countText"), QStringList{"3"});
        QCOMPARE(shownTexts(root, "wideButtonText"), QStringList{"Send all 3"});
        QCOMPARE(shownTexts(root, "stackHint"), QStringList{"Toss up to send"});
        // Only the text file and the link carry a label; the photo adds none, which is why three
        // picks give two labels.
        QCOMPARE(shownTexts(root, "paperLabel"), (QStringList{"notes.txt", "https://kestrel.example.net/guide"}));
        QVERIFY(!findItem(root, "emptyStack")->isVisible());
        QTRY_VERIFY(findItem(root, "receiveCard")->isVisible());
        // The receive side loads on its own, so the screenshot waits until its loading sign has
        // gone.
        QTRY_VERIFY(!findItem(root, "inboxLoading")->isVisible());
        screenshot(QStringLiteral("toss-send.png"));

        QQuickItem *papers = findItem(root, "stackArea");
        // Mouse events are sent to the window, so the middle of the stack is converted from its
        // own coordinates to the scene's.
        QPoint at = papers->mapToScene(QPointF(papers->width() / 2, papers->height() / 2)).toPoint();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, at);
        // Ten moves of 20 pixels carry the pointer 200 up. The lift is negative upwards and has to
        // pass -150, which leaves 50 pixels for any part of the drag that does not move the stack.
        for (int step = 0; step < 10; ++step) {
            at.ry() -= 20;
            QTest::mouseMove(window.get(), at, 16);
        }
        QTRY_VERIFY(model()->sendCard()->stack()->lift() < -150);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at, 16);
        // Letting go at this height is what starts the send; no button is pressed in this test.
        QTRY_VERIFY(model()->sendCard()->stack()->isFlying());
        QCOMPARE(haptics.played.last(), "notice:success");

        auto &toss = computer->area<peer::TossArea>();
        // The send's end, however long a loaded machine takes over it.
        QTRY_COMPARE_WITH_TIMEOUT(sender->picks().size(), 0, 20000);
        // The three picks arrive in two places: the photo and the notes as received files, the
        // link in a list of its own.
        QCOMPARE(toss.received.size(), 2);
        QCOMPARE(toss.received.at(0).name, "Sunset.png");
        QCOMPARE(toss.received.at(0).kind, "photo");
        QFile original(files.filePath("Sunset.png"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Compared with the saved PNG byte for byte, so a photo that was re-encoded or resized on
        // the way would fail here.
        QCOMPARE(toss.received.at(0).bytes, original.readAll());
        QCOMPARE(toss.received.at(1).bytes, QByteArray("Bring the blue folder.\n"));
        QCOMPARE(toss.links.size(), 1);
        QTRY_COMPARE(shownTexts(root, "sendStatus"), QStringList{"All 3 are on your Mac."});
        QVERIFY(findItem(root, "emptyStack")->isVisible());
        QVERIFY(!model()->sendCard()->stack()->isFlying());
    }

    void anAcceptedOfferReachesTheLibrary()
    {
        auto &toss = computer->area<peer::TossArea>();
        toss.offer(QJsonObject{{"id", "of-4"}, {"name", "Quarterly report.pdf"}, {"kind", "file"}},
                   QByteArray(2'000'000, 'r'));
        // The offered file is four times this size: 2,000,000 / 500,000 = 4.
        toss.pieceSizes = {500'000};
        open();
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY(findItem(root, "offer-of-4"));
        QQuickItem *row = findItem(root, "offer-of-4");
        // The test computer already has three offers of its own, and the new one is listed after
        // them.
        QCOMPARE(shownTexts(root, "offerName"),
                 (QStringList{"notes.txt", "Kestrel site", "holiday/IMG_2041.jpg", "Quarterly report.pdf"}));
        QCOMPARE(shownTexts(row, "offerSize"), QStringList{"2 MB"});
        // Short of room, only the name gives way: the buttons keep their own width and the name
        // takes all the row leaves it, up to the buttons; a short name is whole.
        QQuickItem *name = findItem(row, "offerName");
        QQuickItem *decline = findItem(row, "declineButton");
        // Rounding down allows for the layout's whole pixels: an implicit width of 71.6 accepts a
        // button 71 wide.
        QVERIFY(decline->width() >= std::floor(decline->implicitWidth())); // the layout rounds to pixels
        // Both edges are mapped into the row's coordinates, since the name and the button may have
        // different parents. The gap between them must then lie between 0 and 13.
        const qreal nameEnd = name->mapToItem(row, QPointF(name->width(), 0)).x();
        const qreal declineStart = decline->mapToItem(row, QPointF()).x();
        QVERIFY(nameEnd <= declineStart);
        QVERIFY2(declineStart - nameEnd <= 13, qPrintable(QString::number(declineStart - nameEnd)));
        QVERIFY(!findItem(findItem(root, "offer-of-1"), "offerName")->property("truncated").toBool());
        QCOMPARE(findItem(row, "offerSymbol")->property("name").toString(), "doc");
        QVERIFY(!findItem(root, "libraryCard")->isVisible());
        QVERIFY(findItem(root, "emptyStack")->isVisible());

        testsupport::click(findItem(row, "acceptButton"));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "libraryCard")->isVisible(), 5000);
        QTRY_VERIFY(!findItem(root, "offer-of-4"));
        QCOMPARE(shownTexts(root, "libraryName"), QStringList{"Quarterly report.pdf"});
        QCOMPARE(shownTexts(root, "cardTrailing"), QStringList{"1"});
        QCOMPARE(shownTexts(root, "receiveNotice"),
                 QStringList{"Quarterly report.pdf is in your Toss library below. Tap Share to save it to Files."});
        QFile arrived(TossReceiver::folder() + "/Quarterly report.pdf");
        QVERIFY(arrived.open(QIODevice::ReadOnly));
        QCOMPARE(arrived.size(), 2'000'000);
        // Gives the page a moment to settle before the picture is taken.
        QTest::qWait(100);
        screenshot(QStringLiteral("toss-receive.png"));

        FakeShareSheet shareSheet;
        testsupport::click(findItem(root, "shareButton"));
        // The sheet is asked for the file's full path in the receiver's folder, and a share that
        // goes through leaves no notice.
        QCOMPARE(shareSheet.asked, QStringList{arrived.fileName()});
        QVERIFY(!findItem(root, "libraryNotice")->isVisible());
        // Nothing on the desktop opens it: its path went to the clipboard, and the page says so.
        shareSheet.outcome = platform::ShareSheet::Outcome::PathCopied;
        testsupport::click(findItem(root, "shareButton"));
        QTRY_COMPARE(shownTexts(root, "libraryNotice"),
                     QStringList{QStringLiteral("Couldn't share the file. It's at %1, and that place is copied.")
                                     .arg(QDir::toNativeSeparators(arrived.fileName()))});
        QTest::qWait(100);
        screenshot(QStringLiteral("toss-path-copied.png"));
        // A later share that succeeds must also clear the notice left by the one before.
        shareSheet.outcome = platform::ShareSheet::Outcome::HandedOn;
        testsupport::click(findItem(root, "shareButton"));
        QTRY_VERIFY(!findItem(root, "libraryNotice")->isVisible());
        testsupport::click(findItem(root, "trashButton"));
        QTRY_VERIFY(!findItem(root, "libraryCard")->isVisible());
        // The file goes from the folder on the pool.
        QTRY_VERIFY(!QFileInfo::exists(TossReceiver::folder() + "/Quarterly report.pdf"));
    }

    // The link is marked taken, then handed to the desktop, which cannot open it: the card says
    // so, and the offer is gone from the list once the computer has dropped it.
    void aLinkThatDoesNotOpenSaysSo()
    {
        FakeUrlOpener opener;
        opener.opens = false;
        open();
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY(findItem(root, "offer-of-2"));
        // Every offer's row may have a button of this name, so the search starts from the row and
        // not from the page.
        testsupport::click(findItem(findItem(root, "offer-of-2"), "acceptButton"));
        QTRY_COMPARE(shownTexts(root, "receiveNotice"), QStringList{"Couldn't open the link."});
        QCOMPARE(opener.asked, QList<QUrl>{QUrl("https://kestrel.example.net/")});
        QCOMPARE(haptics.played.last(), "notice:warning");
        QCOMPARE(callsOf("toss.taken"), 1);
        // The row may be destroyed or merely hidden once its offer is dropped; either counts as
        // gone.
        QTRY_VERIFY(!findItem(root, "offer-of-2") || !findItem(root, "offer-of-2")->isVisible());
        // Checked a second time because the notice has to outlast the list update that removes the
        // offer.
        QCOMPARE(shownTexts(root, "receiveNotice"), QStringList{"Couldn't open the link."});
        screenshot(QStringLiteral("toss-link-not-opened.png"));
    }

    void theDemoOffersAndPicturesReachTheComputer()
    {
        auto &toss = computer->area<peer::TossArea>();
        toss.offerDemo();
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(QDir().mkpath(pictures));
        QFile photo(pictures + "/Harbour.png");
        QVERIFY(photo.open(QIODevice::WriteOnly));
        // The picture is one of the test computer's own samples, so the bytes it receives can be
        // compared with the same call later on.
        photo.write(peer::TossArea::samplePhoto(0));
        photo.close();

        open();
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY(findItem(root, "offer-demo-pdf"));
        QCOMPARE(model()->sendCard()->picturesFolder(), QUrl::fromLocalFile(pictures));
        QStringList symbols;
        for (const char *id : {"offer-demo-photo", "offer-demo-pdf", "offer-demo-link"})
            symbols << findItem(findItem(root, id), "offerSymbol")->property("name").toString();
        QCOMPARE(symbols, (QStringList{"photo", "doc", "link"}));

        model()->sendCard()->addPhotos(
            {QUrl::fromLocalFile(pictures + "/Harbour.png")}); // what the Photos dialog hands on
        // A single pick has its own wording, where three picks read "Send all 3".
        QTRY_COMPARE(shownTexts(root, "wideButtonText"), QStringList{"Send it"});
        // The button's text can change while the photo is still loading, so the click waits for
        // the sender to finish.
        QTRY_VERIFY(!sender->isLoading());
        testsupport::click(findItem(root, "sendButton"));
        QTRY_COMPARE_WITH_TIMEOUT(toss.received.size(), 1, 20000);
        QCOMPARE(toss.received.first().kind, "photo");
        // The photo goes out under a new name beginning with "Photo ", not as Harbour.png, while
        // its bytes stay the same.
        QVERIFY(toss.received.first().name.startsWith("Photo "));
        QCOMPARE(toss.received.first().bytes, peer::TossArea::samplePhoto(0));

        testsupport::click(findItem(findItem(root, "offer-demo-pdf"), "acceptButton"));
        QTRY_COMPARE_WITH_TIMEOUT(shownTexts(root, "libraryName"), QStringList{"Quarterly report.pdf"}, 20000);
        QFile pdf(TossReceiver::folder() + "/Quarterly report.pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF-1.4"));
    }

    // An inbox of 20,000 offers: the page makes only the rows near the screen, and scrolled to its
    // end it shows the last one.
    void manyOffersAreDrawnLazily()
    {
        constexpr int rows = 20000;
        QJsonArray offers;
        for (int i = 0; i < rows; ++i) {
            offers.append(QJsonObject{{"id", QString::number(i)},
                                      {"name", QStringLiteral("File %1.pdf").arg(i)},
                                      {"kind", "file"},
                                      {"size", 1000 + i}});
        }
        // This replaces the computer's whole list, so its usual offers are gone and the ids run
        // from 0 to 19999. It is set before the page opens.
        computer->area<peer::TossArea>().offers = offers;
        open(844);
        QQuickItem *root = window->contentItem();
        // Searches afresh on each call, because rows come and go as the page scrolls and a kept
        // list could hold destroyed items.
        const auto made = [&] { return testsupport::itemsNamedFrom(root, "offer-"); };
        QTRY_VERIFY_WITH_TIMEOUT(!made().isEmpty(), 10000);
        QTest::qWait(100);
        QVERIFY2(made().size() < 60, qPrintable(QString::number(made().size())));

        QVERIFY(testsupport::scrollToEnd(findItem(root, "tossScroller")));
        const QString last = QStringLiteral("offer-%1").arg(rows - 1);
        // The name alone would not do: a row can be made a little outside the visible part, so it
        // must also be on screen.
        QTRY_VERIFY(std::ranges::any_of(made(), [&](QQuickItem *row) {
            return row->objectName() == last && testsupport::onScreen(row);
        }));
        // Counted again at the end, since a page that kept every row it scrolled past would pass
        // the first count and fail this one.
        QVERIFY2(made().size() < 60, qPrintable(QString::number(made().size())));
        screenshot(QStringLiteral("toss-offers-end.png"));
    }

private:
    // The default is taller than the 844 written in the QML; only the test that counts rows asks
    // for 844, as the number made depends on the height.
    void open(int height = 1300)
    {
        openWindow("import QtQuick\nimport Kestrel.Toss\n"
                   "Window { width: 390; height: 844; visible: true; color: \"white\"\n"
                   "  TossScreen { anchors.fill: parent } }",
                   height);
    }

    // Reads the model from the page's root item, so it can be called only after open().
    TossScreenModel *model() const
    {
        return findItem(window->contentItem(), "tossScreen")->property("model").value<TossScreenModel *>();
    }

    // Kept for the whole run and not cleared between tests, so the tests look only at the last
    // entry.
    RecordingHaptics haptics;
    QTemporaryDir files;
    // Optional so that init() can build a fresh set for each test. Each scope is declared after
    // its object, so even plain destruction, which runs in reverse, ends the scope first.
    std::optional<TossSender> sender;
    std::optional<TossSender::Scope> senderInPlace;
    std::optional<TossReceiver> receiver;
    std::optional<TossReceiver::Scope> receiverInPlace;
};

// Supplies main(). The moc include after it is needed because a Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TossScreenTest)
#include "tst_toss_screen.moc"
