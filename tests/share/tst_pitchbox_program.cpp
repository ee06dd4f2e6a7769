// The share program as it runs: its window in this process against a Secret Service of its own
// and the test computer, and the program itself ended by a signal.
#include "TestComputer.h"
#include "support/Await.h"
#include "support/FakeMotionSource.h"
#include "support/Jpeg.h"
#include "support/QuickItems.h"

#include "areas/TossArea.h"
#include "link/HttpSession.h"
#include "link/SharedPairing.h"
#include "platform/SecretServiceStore.h"
#include "share/program/ShareViewController.h"

#include <QDirIterator>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "KestrelModules.h"

using testsupport::findItem;

namespace {

// The share program's cache, where its working folders live.
QString programCache()
{
    // The generic location does not depend on the application's name, so this test finds the
    // program's folder whatever its own process is called.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Kestrel/Pitchbox");
}

// The working folders of the share program there, of this process's name or the program's.
QStringList workingFolders(const QString &cache)
{
    return QDir(cache).entryList({QStringLiteral("Pitchbox-*")}, QDir::Dirs | QDir::Hidden);
}

// A file that cannot be opened reads as empty, which a comparison with known contents then
// reports.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PitchboxProgramTest : public QObject
{
    Q_OBJECT

    QTemporaryDir sources;
    FakeMotionSource motion;

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(sources.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }

    void screenshot(QQuickWindow &window, const QString &name)
    {
        // QVERIFY returns from this helper alone: a failed screenshot marks the test failed, but
        // the caller goes on.
        QVERIFY(testsupport::screenshot(&window, QStringLiteral(KX_SCREENSHOT_DIR "/") + name));
    }

private slots:
    void initTestCase() { QVERIFY(sources.isValid()); }

    // Takes four arguments through the real window: the pairing is stored first, the controller
    // loads to Ready, a click takes it to Sent, and it then ends by itself. Afterwards the
    // computer's record, the working folder and an original file are checked.
    void itSendsTwoFilesALinkAndATextAndEnds()
    {
        // Declared before the controller, so it outlives it: locals are destroyed in reverse.
        peer::TestComputer computer;
        QVERIFY(computer.start({peer::Role::Computer}));
        computer.area<peer::TossArea>().chunk = 64 * 1024;
        LinkEndpoint endpoint;
        endpoint.macName = computer.name();
        endpoint.hosts = computer.hosts();
        endpoint.port = computer.port();
        endpoint.device = computer.device();
        const auto secrets = std::make_shared<platform::SecretServiceStore>();
        testsupport::await(SharedPairing(secrets).store(endpoint, computer.key(), std::nullopt));
        QImage picture(1600, 1000, QImage::Format_RGB32);
        picture.fill(QColor(0x3a, 0x7b, 0xd5));
        const QByteArray photo = testsupport::jpegOf(picture);
        const QByteArray notes("The blue folder is on the shelf.\n");
        const QStringList arguments{write("Photo.jpeg", photo), write("notes.txt", notes),
                                    QStringLiteral("https://kestrel.example.net/guide"),
                                    QStringLiteral("Call back at 5")};

        ShareViewController controller(secrets, motion);
        // Watching before start() means an early end would be recorded too.
        QSignalSpy ended(&controller.model(), &ShareModel::ended);
        QVERIFY(controller.start(share::providersOf(arguments)));
        QTRY_COMPARE_WITH_TIMEOUT(controller.model().stage(), ShareModel::Stage::Ready, 10000);
        QCOMPARE(controller.model().macName(), computer.name());
        QVERIFY(QTest::qWaitForWindowExposed(&controller.window()));
        screenshot(controller.window(), "pitchbox-program-stack.png");

        testsupport::click(findItem(controller.window().contentItem(), "sendButton"));
        QTRY_COMPARE_WITH_TIMEOUT(controller.model().stage(), ShareModel::Stage::Sent, 10000);
        QTRY_VERIFY(findItem(controller.window().contentItem(), "sentArea")->isVisible());
        screenshot(controller.window(), "pitchbox-program-sent.png");
        QVERIFY(ended.wait(5000));

        QCOMPARE(ended.first().first().toInt(), 0);
        const auto &toss = computer.area<peer::TossArea>();
        // Four arguments make three files and one link: the plain text arrives as Text.txt, the
        // web address in `links`.
        QCOMPARE(toss.received.size(), 3);
        QCOMPARE(toss.received[0].name, "Photo.jpeg");
        QCOMPARE(toss.received[0].kind, "photo");
        QCOMPARE(toss.received[0].bytes, photo);
        QCOMPARE(toss.received[1].bytes, notes);
        QCOMPARE(toss.received[2].name, "Text.txt");
        QCOMPARE(toss.received[2].bytes, "Call back at 5");
        QCOMPARE(toss.links.size(), 1);
        QCOMPARE(toss.links.first().value("url").toString(), "https://kestrel.example.net/guide");
        QVERIFY(!QFileInfo::exists(controller.model().temp()));
        QCOMPARE(contentsOf(arguments[1]), notes); // the originals stay as they were
    }

    void closingTheWindowCancelsAndRemovesTheFolder()
    {
        // No pairing is stored here; the one from the test above is still in the Secret Service,
        // since slots run in the order declared. Its computer is gone by now, so Ready does not
        // need a listening host.
        ShareViewController controller(std::make_shared<platform::SecretServiceStore>(), motion);
        QSignalSpy ended(&controller.model(), &ShareModel::ended);
        QVERIFY(controller.start(share::providersOf({write("a.txt", "a")})));
        QTRY_COMPARE(controller.model().stage(), ShareModel::Stage::Ready);
        QVERIFY(QFileInfo::exists(controller.model().temp()));

        controller.window().close();

        // Checked without waiting, so close() must have ended the model and removed the folder
        // before it returns. The code is 1 here, 0 after a send.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toInt(), 1);
        QVERIFY(!QFileInfo::exists(controller.model().temp()));
    }

    void aSignalEndsTheProgramWithoutItsFolder_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void aSignalEndsTheProgramWithoutItsFolder()
    {
        QFETCH(int, signal);
        const QString cache = programCache();
        QProcess program;
        program.start(QStringLiteral(KX_PITCHBOX), {write("b.txt", "b")});
        QVERIFY(program.waitForStarted());
        // Running once its copy is in place.
        const auto copied = [&cache] {
            // Exactly one folder: this process's own would match the pattern too, so a folder left
            // by an earlier test makes the wait below run out.
            const QStringList folders = workingFolders(cache);
            return folders.size() == 1 && QFileInfo::exists(cache + u'/' + folders.first() + "/b.txt");
        };
        // A signal sent before the copy exists would end the program with nothing to clean up, and
        // the check for folders would prove little.
        QTRY_VERIFY_WITH_TIMEOUT(copied(), 10000);

        ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(10000));

        // A signal left to its default action would show as CrashExit; a normal exit with code 1
        // shows that the program caught it and wound itself up.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(workingFolders(cache), QStringList());
    }

    void cleanupTestCase()
    {
        // Exchanges finish from the event loop, so it is run until none is live, for 5 seconds at
        // most.
        const QDeadlineTimer deadline(5000);
        while (HttpSession::liveExchanges() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

QTEST_MAIN(PitchboxProgramTest)
#include "tst_pitchbox_program.moc"
