/*
 * Checks the path from a picture to a delivered pairing code: decoding an image, choosing a code
 * from the decoded list, and the scanner that joins the two behind a frame source. The scanner
 * tests emit frames by hand on a local source and watch the scanner through signal spies. Results
 * arrive through the event loop, so a test first emits a frame, then checks what changed at once,
 * and only then waits on a spy.
 */
#include "app/QrDecoder.h"
#include "app/ScannerController.h"
#include "platform/CameraFrameSource.h"
#include "support/RecordingHaptics.h"

#include "QrImages.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

namespace {

QImage blankImage()
{
    QImage image(240, 240, QImage::Format_RGB32);
    // A QImage made from a size and format starts with uninitialised pixels, so without the fill
    // the picture would not be reliably blank.
    image.fill(Qt::white);
    return image;
}

const QString pairing = QStringLiteral("KX1:eyJob3N0cyI6WyIxMC4wLjAuMiJdfQ");

} // namespace

class ScannerTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesGeneratedCodes()
    {
        QCOMPARE(decodeQrCodes(qrImage(pairing)), QStringList{pairing});
        // The decoder reports text as it stands, so a lower-case prefix comes through here and is
        // turned down later by pairingCode().
        QCOMPARE(decodeQrCodes(qrImage("kx1:lower")), QStringList{"kx1:lower"});
        QCOMPARE(decodeQrCodes(blankImage()), QStringList{});
        // A null image gives an empty list, just as a picture without a code does.
        QCOMPARE(decodeQrCodes(QImage()), QStringList{});
    }

    void onlyTheFirstCodeOfAFrameCounts_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("delivered"); // null: nothing
        QTest::newRow("pairing code") << QStringList{pairing} << pairing;
        QTest::newRow("prefix alone") << QStringList{"KX1:"} << "KX1:";
        QTest::newRow("lower-case prefix") << QStringList{"kx1:abc"} << QString();
        // The text is not trimmed before the prefix is checked.
        QTest::newRow("space before the prefix") << QStringList{" KX1:abc"} << QString();
        QTest::newRow("other text") << QStringList{"https://example.com"} << QString();
        QTest::newRow("no codes") << QStringList{} << QString();
        QTest::newRow("pairing code first") << QStringList{pairing, "other"} << pairing;
        // The first entry alone decides: {"other", pairing} gives nothing, although its second
        // entry would pass.
        QTest::newRow("pairing code second") << QStringList{"other", pairing} << QString();
    }

    void onlyTheFirstCodeOfAFrameCounts()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, delivered);
        const std::optional<QString> code = ScannerController::pairingCode(codes);
        // An empty optional becomes a null QString, which is what the rows expecting nothing hold.
        QCOMPARE(code.value_or(QString()), delivered);
    }

    void framesWithoutAPairingCodeAreIgnored_data()
    {
        QTest::addColumn<QImage>("frame");
        QTest::newRow("no code") << blankImage();
        QTest::newRow("lower-case prefix") << qrImage("kx1:abc");
        QTest::newRow("space before the prefix") << qrImage(" KX1:abc");
        QTest::newRow("other text") << qrImage("hello");
    }

    void framesWithoutAPairingCodeAreIgnored()
    {
        QFETCH(QImage, frame);
        // Locals are destroyed in reverse order, so the haptics and the source outlive the scanner
        // that uses them.
        RecordingHaptics haptics;
        platform::FrameSource source;
        ScannerController scanner;
        scanner.setSource(&source);
        QSignalSpy codes(&scanner, &ScannerController::code);
        QSignalSpy checked(&scanner, &ScannerController::frameChecked);

        emit source.frameArrived(frame);
        QVERIFY(checked.wait());
        QCOMPARE(codes.size(), 0);
        QVERIFY(!scanner.delivered());
        QVERIFY(haptics.played.isEmpty());
        // A frame without a pairing code leaves the source wanted, so the camera can keep sending.
        QVERIFY(source.wanted());

        // Scanning goes on: a later pairing code is still delivered.
        emit source.frameArrived(qrImage(pairing));
        QVERIFY(codes.wait());
        QCOMPARE(codes.first().first().toString(), pairing);
    }

    void theFirstCodeIsDeliveredOnce()
    {
        RecordingHaptics haptics;
        platform::FrameSource source;
        ScannerController scanner;
        scanner.setSource(&source);
        QSignalSpy codes(&scanner, &ScannerController::code);

        emit source.frameArrived(qrImage(pairing));
        // No event loop has run since the emit, so the scanner must take the frame, and stop
        // wanting others, within the signal itself.
        QVERIFY(scanner.busy());
        QVERIFY(!source.wanted());
        QVERIFY(codes.wait());
        QCOMPARE(codes.size(), 1);
        QCOMPARE(codes.first().first().toString(), pairing);
        QVERIFY(scanner.delivered());
        QCOMPARE(haptics.played, QStringList{"notice:success"});
        QVERIFY(!source.wanted());

        // Every later frame, even another pairing code, is ignored without being decoded.
        emit source.frameArrived(qrImage("KX1:second"));
        // Not being busy straight after the emit shows that the frame was refused, not set aside
        // for decoding. Running the events then gives a stray result the chance to show up.
        QVERIFY(!scanner.busy());
        QCoreApplication::processEvents();
        QCOMPARE(codes.size(), 1);
        QCOMPARE(haptics.played.size(), 1);
    }

    void framesArrivingWhileOneIsDecodedAreDropped()
    {
        platform::FrameSource source;
        ScannerController scanner;
        scanner.setSource(&source);
        QSignalSpy codes(&scanner, &ScannerController::code);
        QSignalSpy checked(&scanner, &ScannerController::frameChecked);

        emit source.frameArrived(blankImage());
        // Sent before the event loop runs, so the blank frame is still being decoded. Were this
        // one queued instead of dropped, the scanner would be busy again or a code would follow.
        emit source.frameArrived(qrImage(pairing));
        QVERIFY(checked.wait());
        QCOMPARE(checked.size(), 1);
        QVERIFY(!scanner.busy());
        QCOMPARE(codes.size(), 0);
    }

    void theReceiverMayEndTheScanner()
    {
        platform::FrameSource source;
        // On the heap because the receiver deletes it.
        auto *scanner = new ScannerController;
        scanner->setSource(&source);
        QString received;
        // With the signal emitted on this thread, the slot runs inside the emit, so the scanner
        // must not touch its own members once code has been emitted.
        connect(scanner, &ScannerController::code, this, [&](const QString &text) {
            received = text;
            delete scanner;
        });
        QSignalSpy gone(scanner, &QObject::destroyed);
        emit source.frameArrived(qrImage(pairing));
        QVERIFY(gone.wait());
        QCOMPARE(received, pairing);
    }

    // A camera's frame, taken on the camera's worker, reaches the scanner and is read.
    void aCameraFrameIsRead()
    {
        RecordingHaptics haptics;
        platform::CameraFrameSource source;
        source.setActive(true);
        ScannerController scanner;
        scanner.setSource(&source);
        QSignalSpy codes(&scanner, &ScannerController::code);
        QThread *const camera = QThread::create([&] { source.take(qrImage(pairing)); });
        camera->start();
        // The worker has finished before codes.wait() starts, so the frame must survive the thread
        // that took it. Deleting a QThread that still runs would abort the program.
        QVERIFY(camera->wait());
        delete camera;
        QVERIFY(codes.wait());
        QCOMPARE(codes.first().first().toString(), pairing);
    }
};

QTEST_MAIN(ScannerTest)
#include "tst_scanner.moc"
