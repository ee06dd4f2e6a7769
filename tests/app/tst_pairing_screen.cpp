#include "client/PairingFailures.h"
#include "support/ClientFixture.h"
#include "support/FakeCameraAccess.h"
#include "support/RecordingHaptics.h"

#include "app/PairingModel.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

using Status = platform::CameraAccess::Status;

namespace {

// Receives the addresses the program opens with the system.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by the name given to setUrlHandler(), so it must stay a slot
    // called "open" that takes one QUrl.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// QObject has to be the first base, as moc requires under multiple inheritance.
class PairingScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::unique_ptr<FakeCameraAccess> camera;
    std::unique_ptr<RecordingHaptics> haptics;

    // Runs the paste and waits for the attempt to end.
    void pasteAndWait(PairingModel &model)
    {
        model.pasteCode();
        // An empty clipboard starts no attempt, so there may be nothing to wait for. On a timeout
        // the macro returns from this helper only, and the calling test goes on to its own checks.
        if (model.isPairing())
            QTRY_VERIFY_WITH_TIMEOUT(!model.isPairing(), 15000);
    }

private slots:
    void init()
    {
        QVERIFY(start());
        camera = std::make_unique<FakeCameraAccess>();
        haptics = std::make_unique<RecordingHaptics>();
        // The clipboard outlives a single test, so a code left by an earlier one would be pasted
        // here. The tests that expect an empty clipboard rely on this.
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        haptics.reset();
        camera.reset();
        stop();
    }

    void startScanning_data()
    {
        QTest::addColumn<bool>("hasCamera");
        QTest::addColumn<Status>("status");
        QTest::addColumn<int>("answer"); // -1: none asked for; 0 refused; 1 granted
        QTest::addColumn<bool>("scanner");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QString>("problem");

        // Null, not merely empty: startScanning() tells "no problem expected" by isNull(), so ""
        // here would demand that hasProblem() be true.
        const QString none;
        // The status is Authorized so that only the lack of a camera can cause the problem.
        QTest::newRow("no camera") << false << Status::Authorized << -1 << false << false << PairingModel::noCamera;
        QTest::newRow("allowed") << true << Status::Authorized << -1 << true << false << none;
        QTest::newRow("denied") << true << Status::Denied << -1 << false << true << none;
        QTest::newRow("restricted") << true << Status::Restricted << -1 << false << true << none;
        QTest::newRow("asked, granted") << true << Status::NotDetermined << 1 << true << false << none;
        QTest::newRow("asked, refused") << true << Status::NotDetermined << 0 << false << true << none;
    }

    void startScanning()
    {
        QFETCH(bool, hasCamera);
        QFETCH(Status, status);
        QFETCH(int, answer);
        QFETCH(bool, scanner);
        QFETCH(bool, blocked);
        QFETCH(QString, problem);
        camera->camera = hasCamera;
        camera->state = status;

        PairingModel model;
        model.startScanning();
        // A refusal still counts as a prompt: -1 expects no request, while 0 and 1 both expect
        // exactly one.
        QCOMPARE(camera->requests, answer < 0 ? 0 : 1);
        if (answer >= 0) {
            // Nothing shows until the prompt is answered.
            QVERIFY(!model.showScanner());
            QVERIFY(!model.cameraBlocked());
            // The checks below follow without a turn of the event loop, so the model has to act on
            // the answer within this call.
            camera->answer(answer == 1);
        }
        QCOMPARE(model.showScanner(), scanner);
        QCOMPARE(model.cameraBlocked(), blocked);
        QCOMPARE(model.hasProblem(), !problem.isNull());
        QCOMPARE(model.problem(), problem.isNull() ? QString() : problem);
        QVERIFY(!model.isPairing());
    }

    void scanningAgainClearsThePanelAndTheProblem()
    {
        PairingModel model;
        camera->state = Status::Denied;
        model.startScanning();
        model.pasteCode(); // empty clipboard: a problem, and the panel stays
        QVERIFY(model.cameraBlocked());
        QCOMPARE(model.problem(), PairingModel::emptyClipboard);

        camera->state = Status::Authorized;
        // The panel came from the denied status and the problem from the paste; this one call has
        // to clear both.
        model.startScanning();
        QVERIFY(!model.cameraBlocked());
        QVERIFY(!model.hasProblem());
        QVERIFY(model.showScanner());
    }

    void answerAfterTheScreenWentAway()
    {
        auto model = std::make_unique<PairingModel>();
        model->startScanning();
        QCOMPARE(camera->requests, 1);
        // The request is still unanswered when the model is destroyed, so the answer below arrives
        // for an object that is gone.
        model.reset();
        camera->answer(true); // must reach nothing
        QCOMPARE(camera->state, Status::Authorized);
    }

    void paste_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("attempted");
        QTest::addColumn<QString>("problem");
        // Handed to the client as they stand, which refuses them.
        QTest::newRow("junk") << "hello there" << true << pairingfailures::notACode;
        // Blank text is not an empty clipboard: it is attempted, and fails as a bad code.
        QTest::newRow("spaces") << "   " << true << pairingfailures::notACode;
        QTest::newRow("empty") << "" << false << PairingModel::emptyClipboard;
    }

    void paste()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, attempted);
        QFETCH(QString, problem);
        // The "empty" row leaves the clipboard as init() cleared it, instead of storing an empty
        // string there.
        if (!clipboard.isEmpty())
            QGuiApplication::clipboard()->setText(clipboard);

        PairingModel model;
        QSignalSpy pairing(&model, &PairingModel::isPairingChanged);
        pasteAndWait(model);
        // An attempt changes isPairing twice, on and off again, even for text that is refused. No
        // change at all means that none was started.
        QCOMPARE(pairing.count(), attempted ? 2 : 0);
        QCOMPARE(model.problem(), problem);
        QVERIFY(!client->isPaired());
        QCOMPARE(haptics->played, QList<QString>());
        // Junk is turned down before the computer is asked to confirm anything.
        QCOMPARE(callsOf("pair.confirm"), 0);
    }

    void pasteAGoodCode()
    {
        const QString code = computer->pairingCode();
        QGuiApplication::clipboard()->setText(code);
        PairingModel model;
        model.pasteCode();
        QVERIFY(model.isPairing());
        QVERIFY(!model.hasProblem());
        QTRY_VERIFY_WITH_TIMEOUT(!model.isPairing(), 15000);
        QVERIFY(client->isPaired());
        QVERIFY(!model.hasProblem());
        QCOMPARE(haptics->played, QList<QString>{"notice:success"});
        QCOMPARE(callsOf("pair.confirm"), 1);

        // The code is kept nowhere: no property holds it, no file the program writes has it or its key.
        for (int i = 0; i < model.metaObject()->propertyCount(); ++i)
            QVERIFY(!model.metaObject()->property(i).read(&model).toString().contains(code.mid(4)));
        // A property set under an undeclared name would not appear in the meta-object loop above,
        // so those are checked apart.
        QVERIFY(model.dynamicPropertyNames().isEmpty());
        using testsupport::filesHolding;
        // mid(4) leaves out the first four characters, so a copy stored without them is found as
        // well.
        QCOMPARE(filesHolding(code.mid(4).toUtf8()), QStringList());
        // The key is sought in both Base64 forms: the URL alphabet has - and _ where the standard
        // one has + and /, and here the = padding is dropped too, so one search could miss the
        // other's text.
        QCOMPARE(filesHolding(computer->key().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)),
                 QStringList());
        QCOMPARE(filesHolding(computer->key().toBase64()), QStringList());
    }

    // The client's failure texts have their table in its tests; here one of them stands for all.
    void aFailedPairingShowsItsText()
    {
        computer->fault(QStringLiteral("pair.confirm"), peer::Fault::withStatus(401));
        QGuiApplication::clipboard()->setText(computer->pairingCode());
        PairingModel model;
        pasteAndWait(model);
        QCOMPARE(model.problem(), pairingfailures::of(pairingfailures::Cause::Expired).text);
        QVERIFY(!client->isPaired());
        QCOMPARE(haptics->played, QList<QString>());
        // Ready to try again at once.
        QVERIFY(!model.isPairing());
    }

    void aSecondCodeWhilePairingIsIgnored()
    {
        // The delayed answer keeps the first attempt open while the next two calls arrive.
        computer->fault(QStringLiteral("pair.confirm"), peer::Fault::delay(300));
        PairingModel model;
        model.pair(computer->pairingCode());
        model.pair(computer->pairingCode());
        model.pair(QStringLiteral("junk"));
        QTRY_VERIFY_WITH_TIMEOUT(!model.isPairing(), 15000);
        // Junk never reaches the computer, so the call count could not show that it was handled; a
        // problem text would.
        QVERIFY(!model.hasProblem());
        QCOMPARE(callsOf("pair.confirm"), 1);
        QCOMPARE(haptics->played, QList<QString>{"notice:success"});
    }

    void scannedCodeClosesTheScannerFirst()
    {
        camera->state = Status::Authorized;
        PairingModel model;
        model.startScanning();
        QVERIFY(model.showScanner());
        bool pairingWhenClosed = true;
        // Connected after the scanner opened, so the closing is the change it sees. The flag
        // starts as true, so the test also fails if the signal never comes.
        connect(&model, &PairingModel::showScannerChanged, this, [&] { pairingWhenClosed = model.isPairing(); });
        model.scanned(computer->pairingCode());
        QVERIFY(!model.showScanner());
        QVERIFY(!pairingWhenClosed);
        QVERIFY(model.isPairing());
        QTRY_VERIFY_WITH_TIMEOUT(client->isPaired(), 15000);
    }

    void pairingOutlivesTheScreen()
    {
        auto model = std::make_unique<PairingModel>();
        model->pair(computer->pairingCode());
        // The model goes while its attempt is under way. The pairing and its haptic must still
        // follow, so neither may depend on the model's life.
        model.reset();
        QTRY_VERIFY_WITH_TIMEOUT(client->isPaired(), 15000);
        QCOMPARE(haptics->played, QList<QString>{"notice:success"});
    }

    void openSettings_data()
    {
        QTest::addColumn<QUrl>("page");
        QTest::addColumn<int>("opened");
        QTest::newRow("the system has a page") << QUrl("kestrel-settings:camera") << 1;
        QTest::newRow("no page") << QUrl() << 0;
    }

    void openSettings()
    {
        QFETCH(QUrl, page);
        QFETCH(int, opened);
        OpenedUrls urls;
        QDesktopServices::setUrlHandler(QStringLiteral("kestrel-settings"), &urls, "open");
        camera->settings = page;
        PairingModel model;
        model.openSettings();
        // A failing check returns from the test at once, so the handler is removed before the
        // first one.
        QDesktopServices::unsetUrlHandler(QStringLiteral("kestrel-settings"));
        QCOMPARE(urls.urls.size(), opened);
        if (opened)
            QCOMPARE(urls.urls.first(), page);
    }
};

QTEST_MAIN(PairingScreenTest)
#include "tst_pairing_screen.moc"
