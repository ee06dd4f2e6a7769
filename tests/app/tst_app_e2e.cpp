// The program's own window, offscreen, paired with the test computer by pasting its code.

#include "QrImages.h"
#include "app/ScannerController.h"
#include "support/LateSecretStore.h"
#include "support/RecordingHaptics.h"
#include "support/ViewFixture.h"

#include "client/Feed.h"
#include "platform/CameraFrameSource.h"
#include "platform/FramePreview.h"
#include "platform/ScenePhase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlIncubationController>
#include <QThread>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

#include "KestrelModules.h"

using testsupport::click;
using testsupport::shownItem;
using testsupport::texts;

namespace {

// The keychain beneath, telling `onRead` of each read as it begins.
class WatchedSecretStore final : public platform::SecretStore
{
public:
    WatchedSecretStore(std::shared_ptr<platform::SecretStore> inner, std::function<void()> onRead)
        : m_inner(std::move(inner)), m_onRead(std::move(onRead))
    {
    }

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override
    {
        m_onRead();
        return m_inner->read(std::move(service), std::move(account));
    }
    QCoro::Task<bool> save(QString service, QString account, QByteArray bytes) override
    {
        return m_inner->save(std::move(service), std::move(account), std::move(bytes));
    }
    QCoro::Task<> remove(QString service, QString account) override
    {
        return m_inner->remove(std::move(service), std::move(account));
    }

private:
    std::shared_ptr<platform::SecretStore> m_inner;
    std::function<void()> m_onRead;
};

// Incubates only when the test says so, in slices as short as the engine allows.
class ManualIncubation final : public QQmlIncubationController
{
public:
    void step() { incubateFor(1); }
};

} // namespace

class AppEndToEndTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    std::optional<RecordingHaptics> haptics;
    // Over the fake, the program's own phase, from its windows, as main() puts it in place.
    std::optional<platform::InPlace<platform::DesktopScenePhase>> phase;

    // The program's window, shown offscreen at a phone's width, on the pairing screen.
    void showProgram(int height = 844)
    {
        openWindow("import Kestrel.App\nMain { width: 390; height: " + QByteArray::number(height) + " }", height);
    }

    static QPoint centreOf(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

private slots:
    void init()
    {
        renewBackends();
        QVERIFY(start());
        haptics.emplace();
        phase.emplace();
    }

    void cleanup()
    {
        closeViews();
        phase.reset();
        haptics.reset();
        stopViews();
    }

    void pairsByPasteAndShowsTheTabs()
    {
        backends.camera.state = platform::CameraAccess::Status::Authorized;

        showProgram();
        QVERIFY(window);

        QTRY_VERIFY(shownItem(window.get(), "pairingScreen"));
        QVERIFY(!shownItem(window.get(), "mainTabs"));
        QVERIFY(!shownItem(window.get(), "pairingProblem"));
        QVERIFY(!shownItem(window.get(), "pairingProgress"));
        QVERIFY(!shownItem(window.get(), "cameraBlocked"));
        screenshot(QStringLiteral("pairing.png"));

        // The scanner opens over the screen, and "Cancel" closes it.
        click(shownItem(window.get(), "scanButton"));
        QTRY_VERIFY(shownItem(window.get(), "scannerCancel"));
        click(shownItem(window.get(), "scannerCancel"));
        QTRY_VERIFY(!shownItem(window.get(), "scannerCancel"));

        QGuiApplication::clipboard()->setText(computer->pairingCode());
        QQuickItem *paste = shownItem(window.get(), "pasteButton");
        QVERIFY(paste);
        click(paste);

        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "mainTabs"), 15000);
        QVERIFY(client->isPaired());
        QVERIFY(!shownItem(window.get(), "pairingScreen"));
        QQuickItem *bar = shownItem(window.get(), "tabBar");
        QVERIFY(bar);
        QCOMPARE(texts(bar, QStringLiteral("tabTitle")), (QStringList{"Today", "Quill", "Mac", "Music", "More"}));
        // Each tab opens on its screen: Today shows the computer's day.
        QQuickItem *today = shownItem(window.get(), "tabPage0");
        QVERIFY(today);
        QTRY_VERIFY_WITH_TIMEOUT(testsupport::findItem(today, QStringLiteral("todayHeader"))->isVisible(), 5000);
        QCOMPARE(texts(today, QStringLiteral("taskTitle")).first(), QStringLiteral("Send the invoice to Northwind"));
        QVERIFY(window->isExposed());
        screenshot(QStringLiteral("tabs.png"));

        click(shownItem(window.get(), "tab2"));
        QTRY_VERIFY(shownItem(window.get(), "tabPage2"));
        // The computer tab is the computer's own screen.
        QTRY_VERIFY(testsupport::findItem(shownItem(window.get(), "tabPage2"), QStringLiteral("macScreen")));
        QVERIFY(!shownItem(window.get(), "tabPage0"));
        QCOMPARE(haptics->played, (QList<QString>{"notice:success", "selection"}));

        // More's stack opens a screen over its first and goes back to it.
        click(shownItem(window.get(), "tab4"));
        QQuickItem *more = shownItem(window.get(), "tabPage4");
        QVERIFY(more);
        QVERIFY(QMetaObject::invokeMethod(more, "open", Q_ARG(QVariant, QStringLiteral("settings")),
                                          Q_ARG(QVariant, QVariant())));
        QTRY_COMPARE(texts(more, QStringLiteral("stackTitle")), QStringList{"Settings"});
        QTRY_VERIFY(!testsupport::findItem(more, QStringLiteral("stackViews"))->property("busy").toBool());
        screenshot(QStringLiteral("stack.png"));
        click(testsupport::findItem(more, QStringLiteral("stackBack")));
        QTRY_COMPARE(more->property("depth").toInt(), 1);
    }

    // The scanner sheet takes every click and wheel turn over the screen beneath, Escape closes it,
    // and a code the camera shows pairs the phone.
    void theScannerSheetIsModalAndReadsTheCode()
    {
        backends.camera.state = platform::CameraAccess::Status::Authorized;
        // Short enough for the page to scroll beneath the sheet.
        showProgram(600);
        QVERIFY(window);
        QTRY_VERIFY(shownItem(window.get(), "pairingScreen"));
        QQuickItem *paste = shownItem(window.get(), "pasteButton");
        QVERIFY(paste);
        const QPoint onPaste = centreOf(paste);

        click(shownItem(window.get(), "scanButton"));
        QTRY_VERIFY(shownItem(window.get(), "scannerCancel"));
        screenshot(QStringLiteral("scanner.png"));
        // A click on the camera picture, right above "Paste a code instead", with a code on the
        // clipboard: nothing beneath hears it.
        QGuiApplication::clipboard()->setText(computer->pairingCode());
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, onPaste);
        QTest::qWait(100);
        QVERIFY(!shownItem(window.get(), "pairingProgress"));
        QCOMPARE(callsOf("pair.confirm"), 0);
        QQuickItem *page = testsupport::findItem(shownItem(window.get(), "pairingScreen"), "pairingPage");
        QVERIFY(page);
        QWheelEvent wheel(onPaste, window->mapToGlobal(onPaste), QPoint(), QPoint(0, -600), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window.get(), &wheel);
        QTest::qWait(100);
        QCOMPARE(page->property("contentY").toReal(), 0.0);
        // Escape closes it like "Cancel".
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!shownItem(window.get(), "scannerCancel"));

        // Opened again, it reads the code from its frames and the pairing runs.
        click(shownItem(window.get(), "scanButton"));
        QTRY_VERIFY(shownItem(window.get(), "scannerCancel"));
        QQuickItem *sheet = testsupport::findItem(window->contentItem(), "scannerSheet");
        QVERIFY(sheet);
        auto *shown = sheet->property("item").value<QQuickItem *>();
        QVERIFY(shown);
        platform::FrameSource frames;
        shown->setProperty("frameSource", QVariant::fromValue(&frames));
        emit frames.frameArrived(qrImage(QStringLiteral("kx1:not ours"), 400));
        // Like a camera, the source goes on sending frames; those that come while one is being
        // read are dropped.
        const QImage code = qrImage(computer->pairingCode(), 600);
        const auto framesUntilTabs = [&] {
            emit frames.frameArrived(code);
            return shownItem(window.get(), "mainTabs") != nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(framesUntilTabs(), 15000);
        QVERIFY(client->isPaired());
        QCOMPARE(haptics->played.count("notice:success"), 2); // the code read, then the pairing
    }

    // The camera's picture fills the sheet, cut to its shape, under the instruction and "Cancel",
    // in every look; a code that is not ours is read and left alone.
    void theScannerSheetShowsTheCamerasPicture_data() { testsupport::addLookRows(); }
    void theScannerSheetShowsTheCamerasPicture()
    {
        QFETCH(QString, look);
        backends.camera.state = platform::CameraAccess::Status::Authorized;
        showProgram();
        QVERIFY(window);
        wear(look);
        QTRY_VERIFY(shownItem(window.get(), "pairingScreen"));
        click(shownItem(window.get(), "scanButton"));
        QTRY_VERIFY(shownItem(window.get(), "scannerCancel"));
        auto *sheet =
            testsupport::findItem(window->contentItem(), "scannerSheet")->property("item").value<QQuickItem *>();
        QVERIFY(sheet);
        auto *camera = sheet->findChild<platform::CameraFrameSource *>();
        QVERIFY(camera);
        QVERIFY(camera->active());
        auto *preview = qobject_cast<platform::FramePreview *>(testsupport::findItem(sheet, "scannerPreview"));
        QVERIFY(preview);

        // A wide camera's frame: a desk, a computer's screen with a code in its middle.
        QImage frame(1280, 720, QImage::Format_RGB32);
        {
            QPainter painter(&frame);
            QLinearGradient desk(0, 0, 0, 720);
            desk.setColorAt(0, QColor(0x4a, 0x3b, 0x2e));
            desk.setColorAt(1, QColor(0x2a, 0x1f, 0x18));
            painter.fillRect(frame.rect(), desk);
            painter.fillRect(QRect(340, 90, 600, 420), QColor(0x1c, 0x1c, 0x22));
            painter.fillRect(QRect(360, 110, 560, 380), QColor(0xf2, 0xf2, 0xf2));
            const QImage code = qrImage(QStringLiteral("https://example.com/not-ours"), 300);
            painter.drawImage(QPoint(640 - code.width() / 2, 300 - code.height() / 2), code);
        }
        auto *scanner = sheet->findChild<ScannerController *>();
        QVERIFY(scanner);
        QSignalSpy checked(scanner, &ScannerController::frameChecked);
        QThread *const worker = QThread::create([&] { camera->take(frame); });
        worker->start();
        QVERIFY(worker->wait());
        delete worker;
        QTRY_VERIFY(!preview->frame().isNull());
        // Cut to the sheet's shape and no larger than the frame.
        const QSize shown = preview->shownPixels();
        QCOMPARE(preview->frame().height(), std::min(720, shown.height()));
        QVERIFY(qAbs(preview->frame().width() * shown.height() - shown.width() * preview->frame().height())
                <= shown.height());
        screenshot(QStringLiteral("scanner-picture-%1.png").arg(look));
        QTRY_COMPARE(checked.size(), 1);
        QVERIFY(!scanner->delivered());
        // Nothing of the scanner imports Qt Multimedia's QML.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("libquickmultimediaplugin.so"));
        QVERIFY(shownItem(window.get(), "scannerCancel"));
        QCOMPARE(callsOf("pair.confirm"), 0);
    }

    // The pairing screen's states as the user sees them: the camera switched off, a problem,
    // then the spinner while a pairing runs.
    void thePairingScreensStates()
    {
        backends.camera.state = platform::CameraAccess::Status::Denied;
        showProgram(900);
        QVERIFY(window);
        QTRY_VERIFY(shownItem(window.get(), "pairingScreen"));

        click(shownItem(window.get(), "scanButton"));
        QTRY_VERIFY(shownItem(window.get(), "cameraBlocked"));
        QVERIFY(shownItem(window.get(), "openSettings"));
        QVERIFY(!shownItem(window.get(), "scannerCancel"));
        screenshot(QStringLiteral("pairing-blocked.png"));

        QGuiApplication::clipboard()->setText(QStringLiteral("hello there"));
        click(shownItem(window.get(), "pasteButton"));
        QTRY_VERIFY(shownItem(window.get(), "pairingProblem"));
        QCOMPARE(texts(shownItem(window.get(), "pairingProblem"), QStringLiteral("pairingProblemText")),
                 QStringList{QStringLiteral("That isn't a Kestrel pairing code. On your Mac or PC, open Kestrel and "
                                            "choose Pair an iPhone.")});
        QVERIFY(shownItem(window.get(), "cameraBlocked")); // pasting does not hide the panel
        screenshot(QStringLiteral("pairing-problem.png"));

        computer->fault("pair.confirm", peer::Fault::delay(1500));
        QGuiApplication::clipboard()->setText(computer->pairingCode());
        click(shownItem(window.get(), "pasteButton"));
        QTRY_VERIFY(shownItem(window.get(), "pairingProgress"));
        QVERIFY(!shownItem(window.get(), "pairingProblem"));
        QVERIFY(!shownItem(window.get(), "pasteButton")->isEnabled());
        QVERIFY(!shownItem(window.get(), "scanButton")->isEnabled());
        QVERIFY(shownItem(window.get(), "pairingSpinner")->property("running").toBool());
        QTest::qWait(400); // the spinner fades in
        screenshot(QStringLiteral("pairing-progress.png"));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "mainTabs"), 15000);
    }

    // Right after a pairing, on a fresh phone and after unpairing, the tabs open on the
    // computer's day: the first calls of the new pairing are answered, and Today never says the
    // computer refused this phone, not even for a moment.
    void aFreshPairingGoesStraightToItsScreens()
    {
        showProgram();
        QVERIFY(window);

        for (const char *when : {"on a fresh phone", "after unpairing"}) {
            QTRY_VERIFY(shownItem(window.get(), "pairingScreen"));
            computer->clearRecords();
            // Every problem Today's feed reports, from the moment the tabs are made: the root
            // view makes them as the pairing comes into force, before this hears of it.
            QStringList problems;
            QPointer<FeedBase> feed;
            const auto note = [&] {
                if (feed && feed->problem())
                    problems << *feed->problem();
            };
            const auto watch = connect(client.get(), &LinkClient::endpointChanged, this, [&] {
                QQuickItem *today = shownItem(window.get(), "todayScreen");
                if (!today || feed)
                    return;
                feed = today->property("model").value<QObject *>()->property("feed").value<FeedBase *>();
                note();
                connect(feed, &FeedBase::problemChanged, this, note);
            });

            QGuiApplication::clipboard()->setText(computer->pairingCode());
            click(shownItem(window.get(), "pasteButton"));
            QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "mainTabs"), 15000);
            QVERIFY2(feed, when);
            QQuickItem *today = shownItem(window.get(), "tabPage0");
            QTRY_VERIFY_WITH_TIMEOUT(testsupport::findItem(today, QStringLiteral("todayHeader"))->isVisible(), 5000);
            disconnect(watch);
            QVERIFY2(problems.isEmpty(), qPrintable(QString::fromLatin1(when) + ": " + problems.join(" / ")));
            QVERIFY(!shownItem(window.get(), "loadingHint"));
            // The computer opened each request of the new pairing and answered it.
            QCOMPARE(callsOf("today.get"), 1);
            for (const peer::Recorded &request : computer->requests("/rpc"))
                QVERIFY2(request.envelope, when);
            QCOMPARE(client->reach(), LinkClient::Reach::Connected);

            client->unpair();
        }
    }

    // The program's client, made to wait, reads the keychain only once the window's first frame
    // (the spinner) is out, and then shows the tabs.
    void theKeychainIsReadAfterTheFirstFrame()
    {
        QCOMPARE(pair(), "value");
        QList<bool> afterTheFirstFrame;
        // Read while the window is still being shown, perhaps: found among the windows.
        auto watched = std::make_shared<WatchedSecretStore>(store, [&afterTheFirstFrame] {
            QQuickItem *root = nullptr;
            for (QWindow *shown : QGuiApplication::topLevelWindows())
                if (auto *quick = qobject_cast<QQuickWindow *>(shown); quick && !root)
                    root = shownItem(quick, "rootView");
            afterTheFirstFrame << (root && root->property("firstFrameOut").toBool());
        });
        useClient(std::make_unique<LinkClient>(watched, LinkClient::Restoring::WhenAsked));
        QCoreApplication::processEvents();
        QVERIFY(afterTheFirstFrame.isEmpty());
        showProgram();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "mainTabs"), 5000);
        QVERIFY(!afterTheFirstFrame.isEmpty());
        QVERIFY(!afterTheFirstFrame.contains(false));
    }

    // Once the tabs' first frame is out, the screens of the tabs not on view are made between
    // frames one at a time, in the bar's order, each with the parts it makes later: whenever one is
    // begun, every one before it is made whole, and no other is begun.
    void theTabsNotOnViewAreMadeInTheBarsOrder()
    {
        QCOMPARE(pair(), "value");
        ManualIncubation incubation;
        closeViews();
        engine = std::make_unique<QQmlEngine>();
        engine->setIncubationController(&incubation);
        QString problem;
        window = testsupport::showWindow(*engine, "import Kestrel.App\nMain { width: 390; height: 844 }", &problem);
        QVERIFY2(window, qPrintable(problem));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "mainTabs"), 5000);
        // Each tab after the first: 0 not begun, 1 being made (its screen or the parts the screen
        // makes later), 2 made whole.
        const auto states = [this] {
            QList<int> made;
            for (int tab = 1; tab < 5; ++tab) {
                QQuickItem *tabStack = testsupport::findItem(window->contentItem(), "tabPage" + QString::number(tab));
                if (!tabStack) {
                    made << -1;
                    continue;
                }
                const bool screen = tabStack->property("depth").toInt() > 0;
                const bool whole = tabStack->property("made").toBool();
                made << (whole ? 2 : screen || !tabStack->property("making").isNull() ? 1 : 0);
            }
            return made;
        };
        // The screens with parts made later, and an item of those parts: the music and More
        // screens off view wait for neither a record nor a frame, so each is seen made without it.
        const std::pair<const char *, const char *> later[] = {{"assistantScreen", "composer"},
                                                               {"macScreen", "gauges"},
                                                               {"musicScreen", "playerCard"},
                                                               {"moreScreen", "hubGrid"}};
        QList<bool> seenWithoutTheirParts(std::size(later), false);
        const auto lookAtParts = [&] {
            for (size_t at = 0; at < std::size(later); ++at)
                if (testsupport::findItem(window->contentItem(), later[at].first)
                    && !testsupport::findItem(window->contentItem(), later[at].second))
                    seenWithoutTheirParts[qsizetype(at)] = true;
        };
        QTRY_VERIFY(incubation.incubatingObjectCount() > 0);
        QCOMPARE(states(), (QList<int>{1, 0, 0, 0}));
        for (int slice = 0; slice < 100000 && states() != QList<int>{2, 2, 2, 2}; ++slice) {
            incubation.step();
            lookAtParts();
            const QList<int> now = states();
            QVERIFY2(std::is_sorted(now.rbegin(), now.rend()) && now.count(1) <= 1, qPrintable(QDebug::toString(now)));
        }
        QCOMPARE(states(), (QList<int>{2, 2, 2, 2}));
        QVERIFY(seenWithoutTheirParts[2]);
        QVERIFY(seenWithoutTheirParts[3]);
        // The parts each screen makes later are made with it.
        for (const auto &[screen, part] : later) {
            QQuickItem *page = testsupport::findItem(window->contentItem(), screen);
            QVERIFY2(page, screen);
            QCOMPARE(page->property("partsToMake").toInt(), 0);
            QVERIFY2(testsupport::findItem(window->contentItem(), part), part);
        }
    }

    // While the keychain is still reading the pairing back, the window shows a spinner that
    // turns: neither the pairing screen nor the tabs.
    void aSpinnerShowsWhileThePairingIsReadBack_data() { testsupport::addLookRows(); }
    void aSpinnerShowsWhileThePairingIsReadBack()
    {
        QFETCH(QString, look);
        QCOMPARE(pair(), "value");
        auto late = std::make_shared<LateSecretStore>(store);
        late->hold("read KestrelLink " + computer->device());
        useClient(std::make_unique<LinkClient>(late));
        showProgram();
        QVERIFY(window);
        wear(look);
        QTRY_VERIFY(shownItem(window.get(), "restoringPairing"));
        QQuickItem *spinner = shownItem(window.get(), "loadingSpinner");
        QVERIFY(spinner);
        const int step = spinner->property("step").toInt();
        QTRY_VERIFY(spinner->property("step").toInt() != step);
        screenshot(QStringLiteral("waiting-%1.png").arg(look));
        QVERIFY(!shownItem(window.get(), "pairingScreen"));
        QVERIFY(!shownItem(window.get(), "mainTabs"));
        late->release();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "mainTabs"), 5000);
        QVERIFY(!shownItem(window.get(), "restoringPairing"));
    }
};

QTEST_MAIN(AppEndToEndTest)
#include "tst_app_e2e.moc"
