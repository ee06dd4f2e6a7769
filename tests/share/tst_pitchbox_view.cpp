// The share sheet in real QML, offscreen, against the test computer; its screenshots are left in
// the build folder.
#include "ShareFixture.h"
#include "support/CallList.h"
#include "support/FakeMotionSource.h"
#include "support/FullDisk.h"
#include "support/Jpeg.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"
#include "support/ViewWindow.h"

#include "areas/TossArea.h"
#include "kit/AppLook.h"
#include "share/PitchboxScreenModel.h"

#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include "KestrelModules.h"

using testsupport::findItem;
using testsupport::shownTexts;

namespace {

// A photo of hills under a sky, 1200 × 900.
QImage hills()
{
    // RGB32 has no alpha channel, and the sky and ground rectangles together cover all 900 rows,
    // so no pixel is left uninitialised.
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(0x2a, 0x5d, 0xaf));
    sky.setColorAt(1, QColor(0xf0, 0xc0, 0x8e));
    painter.fillRect(0, 0, 1200, 600, sky);
    painter.fillRect(0, 600, 1200, 300, QColor(0x5b, 0x9a, 0x4c));
    painter.setBrush(QColor(0x2d, 0x7a, 0x3e));
    painter.setPen(Qt::NoPen);
    // The centre lies on the bottom edge and the vertical radius is 360, so the hill's top is at y
    // = 900 - 360 = 540, 60 pixels above the horizon at 600. The lower half falls outside the
    // image and is clipped.
    painter.drawEllipse(QPointF(400, 900), 700, 360);
    return image;
}

} // namespace

// QObject has to be the first base for moc. The two test bases are inherited privately and supply
// the model, the computer, the store and the window that the slots use by bare name.
class PitchboxViewTest : public QObject, testsupport::ShareFixture, testsupport::ViewWindow
{
    Q_OBJECT

    FakeMotionSource motion;
    // Held as optionals because one test object runs every slot and data row: init() builds fresh
    // ones and cleanup() destroys them, so no recorded haptic or pending pause carries over.
    std::optional<RecordingHaptics> haptics;
    std::optional<testsupport::ManualSleeper> pause;
    // Built on the fixture's model and on motion, so it has to go before the model does; cleanup()
    // keeps that order.
    std::unique_ptr<PitchboxScreenModel> view;

    // Needs a started share, since it dereferences model. QML gets a plain pointer under the name
    // sheetView, while the test keeps ownership through view.
    void open()
    {
        view = std::make_unique<PitchboxScreenModel>(*model, motion);
        openWindow("import QtQuick\nimport Kestrel.Share\n"
                   "Window { width: 400; height: 760; visible: true\n"
                   "  PitchboxView { anchors.fill: parent; view: sheetView } }",
                   760, {{QStringLiteral("sheetView"), QVariant::fromValue(view.get())}});
    }

private slots:
    void init()
    {
        haptics.emplace();
        pause.emplace();
    }

    // The order matters: the window's bindings read view, and view was built on the model, so the
    // window closes first, then view goes, and the share stops last. Qt Test calls this after a
    // failed test too, when the test may have returned before open().
    void cleanup()
    {
        closeViews();
        view.reset();
        pause.reset();
        haptics.reset();
        stopShare();
    }

    void aStackIsSentWithTheButton_data() { testsupport::addLookRows(); }

    void aStackIsSentWithTheButton()
    {
        QFETCH(QString, look);
        // AppLook is shared by the whole process, and a failing check returns from the slot early;
        // the guard restores the background on that path as well.
        const auto back = qScopeGuard([] { AppLook::shared().setBackground(QStringLiteral("system")); });
        AppLook::shared().setBackground(look);
        QVERIFY(startShare());
        computer->area<peer::TossArea>().chunk = 64 * 1024;
        // Set before the send, so that the model's pause after sending lasts until wake() and the
        // sent view can be examined and captured at leisure.
        model->setSleeper(pause->sleeper());
        testsupport::await(model->load(share::providersOf({file("Hills.jpeg", testsupport::jpegOf(hills())),
                                                           file("Minutes.pdf", "%PDF-1.4 minutes"),
                                                           QStringLiteral("https://kestrel.example.net/guide")})));
        open();

        // Three items but two texts: the photo's card contributes none. The check polls, because
        // the items may appear only after some turns of the event loop.
        QTRY_COMPARE(shownTexts(root(), "cardText"), (QStringList{"Minutes.pdf", "https://kestrel.example.net/guide"}));
        QCOMPARE(shownTexts(root(), "subtitle"), QStringList{"to " + computer->name()});
        QCOMPARE(shownTexts(root(), "wideButtonText"), QStringList{"Send all 3"});
        QVERIFY(findItem(root(), "countBadge")->isVisible());
        QVERIFY(findItem(root(), "hint")->isVisible());
        QCOMPARE(testsupport::pastRight(root(), window->width()), QStringList());
        screenshot("pitchbox-stack-" + look + ".png");

        testsupport::click(findItem(root(), "sendButton"));
        // Compared without waiting, so the haptic has to be played while the click is being
        // handled, not when the sending ends.
        QCOMPARE(haptics->played, QList<QString>{"impact:medium"});
        QTRY_COMPARE_WITH_TIMEOUT(model->stage(), ShareModel::Stage::Sent, 5000);
        QTRY_VERIFY(findItem(root(), "sentArea")->isVisible());
        QCOMPARE(shownTexts(root(), "sentLine"), QStringList{"On " + computer->name()});
        QVERIFY(!findItem(root(), "sendButton")->isVisible());
        QVERIFY(!findItem(root(), "stackArea")->isVisible());
        screenshot("pitchbox-sent-" + look + ".png");
        // Two, not three: the photo and the PDF arrive as uploads, while a link travels by a call
        // of its own and is not counted in received.
        QCOMPARE(computer->area<peer::TossArea>().received.size(), 2);
        // Ends the pause held since the send finished. The working folder is removed only after
        // it, possibly on another thread, hence the polling.
        QVERIFY(pause->wake());
        QTRY_VERIFY(!QFileInfo::exists(model->temp()));
    }

    void outsideTextShowsAsItStands()
    {
        // A local server that counts connections. Text drawn as rich text would make Qt Quick
        // fetch the image the name points to, and that fetch would show up here. The system picks
        // the port, so the tag is built after listen().
        QTcpServer bait;
        QVERIFY(bait.listen(QHostAddress::LocalHost));
        int reached = 0;
        connect(&bait, &QTcpServer::newConnection, this, [&] { ++reached; });
        const QString image = QStringLiteral("<img src=\"http://127.0.0.1:%1/a.png\">").arg(bait.serverPort());
        QVERIFY(startUnreachable());
        computer->setName("<b>x</b>" + image);
        // The pairing is stored after the rename and before the load, in time for the subtitle to
        // show the new name.
        testsupport::await(SharedPairing(store).store(endpoint(), computer->key(), std::nullopt));
        // The name has opening tags only: a closing one would contain a slash and could not be
        // part of a file name.
        testsupport::await(model->load(share::providersOf({file("<b>bold<i>.txt", "x")})));
        open();

        QTRY_COMPARE(shownTexts(root(), "subtitle"), QStringList{"to <b>x</b>" + image});
        QCOMPARE(shownTexts(root(), "cardText"), QStringList{"<b>bold<i>.txt"});
        testsupport::click(findItem(root(), "headerSend"));
        QTRY_COMPARE_WITH_TIMEOUT(model->stage(), ShareModel::Stage::Failed, 5000);
        QTRY_VERIFY(findItem(root(), "problem")->isVisible());
        QVERIFY(shownTexts(root(), "problem").first().startsWith("Can't reach <b>x</b>" + image));
        QTRY_VERIFY(findItem(root(), "sendButton")->isVisible());
        // The failed send must leave the stack where it started, with no lift remaining from the
        // send.
        QCOMPARE(view->stack()->lift(), 0);
        // Back at rest at once, not faded in again.
        QCOMPARE(findItem(root(), "paperStack")->opacity(), 1.0);
        // Once the failure text is laid out.
        QTRY_COMPARE(testsupport::pastRight(root(), window->width()), QStringList());
        screenshot("pitchbox-failed.png");
        QTest::qWait(300); // time enough for a picture a view would fetch
        QCOMPARE(reached, 0);
    }

    void cancelRemovesTheFolderAndEndsTheShare()
    {
        QVERIFY(startShare());
        testsupport::await(model->load(share::providersOf({file("notes.txt", "Call back at 5")})));
        QVERIFY(QFileInfo::exists(model->temp() + "/notes.txt"));
        open();
        // The spy is attached before the click, because the signal is expected during it and is
        // counted with no wait afterwards.
        QSignalSpy ended(model.get(), &ShareModel::ended);

        testsupport::click(findItem(root(), "cancelButton"));

        QCOMPARE(ended.size(), 1);
        // A cancelled share ends with 1; a completed one ends with 0.
        QCOMPARE(ended.first().first().toInt(), 1);
        QVERIFY(!QFileInfo::exists(model->temp()));
        QCOMPARE(testsupport::methodsOf(computer->calls()), QString()); // nothing was sent
    }

    void aShareThatDoesNotFitSaysSo_data() { testsupport::addLookRows(); }

    void aShareThatDoesNotFitSaysSo()
    {
        QFETCH(QString, look);
        const auto back = qScopeGuard([] { AppLook::shared().setBackground(QStringLiteral("system")); });
        AppLook::shared().setBackground(look);
        QVERIFY(startShare());
        // Has to exist before the load and stay in scope during it. With 1024 bytes of room, the
        // film of 4096 cannot be copied and the sheet is left with nothing to send.
        const FullDisk disk(1024);
        testsupport::await(model->load(share::providersOf({file("Film.mov", QByteArray(4096, 'f'))})));
        open();

        QTRY_VERIFY(findItem(root(), "problem")->isVisible());
        QCOMPARE(shownTexts(root(), "problem"), QStringList{platform::noSpace});
        QVERIFY(!findItem(root(), "sendButton")->isVisible());
        QVERIFY(!findItem(root(), "headerSend")->isEnabled());
        QCOMPARE(testsupport::pastRight(root(), window->width()), QStringList());
        screenshot("pitchbox-no-space-" + look + ".png");
    }

    void whileLoadingTheSheetWaitsAndCannotSend()
    {
        QVERIFY(startShare());
        // No load is started, so the model stays in its Loading stage for the whole test.
        open();

        QVERIFY(findItem(root(), "loadingArea")->isVisible());
        QVERIFY(!findItem(root(), "headerSend")->isEnabled());
        QVERIFY(!findItem(root(), "sendButton")->isVisible());
        screenshot("pitchbox-loading.png");
    }
};

// A QML window needs a GUI application object, so the guiless main will not do here.
QTEST_MAIN(PitchboxViewTest)
#include "tst_pitchbox_view.moc"
