// The desktop's opener with a stand-in "xdg-open" on the PATH: its exit status is the answer,
// read without holding the event loop, and the address reaches it as one argument.

#include "support/Await.h"

#include "platform/UrlOpener.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class UrlOpenerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // PATH as it was before the tests, kept to be put back at the end.
    QByteArray path;

    // Writes the script that runs as "xdg-open": it records its argument count and first argument
    // in the file "asked", one per line, then runs `body`, which decides how it exits. Truncating
    // lets each test replace the script of the one before.
    void standIn(const QString &body)
    {
        QFile script(folder.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '%1'\n%2\n")
                         .arg(folder.filePath("asked"), body)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
    }

    QStringList asked() const
    {
        QFile file(folder.filePath("asked"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        path = qgetenv("PATH");
        qputenv("PATH", folder.path().toUtf8() + ':' + path);
    }

    void cleanupTestCase() { qputenv("PATH", path); }

    // Without this, the record of an earlier run could pass for the current one.
    void init() { QFile::remove(folder.filePath("asked")); }

    void theExitStatusIsTheAnswer_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened") << "exit 0" << true;
        QTest::newRow("nothing opens it") << "exit 3" << false;
        QTest::newRow("the handler failed") << "exit 4" << false;
        // The shell kills itself, so it ends by a signal and has no exit status of its own.
        QTest::newRow("killed") << "kill -9 $$" << false;
        // Three seconds outlast the 300 ms limit set below, and an opener still running by then
        // counts as success.
        QTest::newRow("a handler still at work") << "sleep 3" << true;
    }

    void theExitStatusIsTheAnswer()
    {
        QFETCH(QString, body);
        QFETCH(bool, opened);
        standIn(body);
        platform::DesktopUrlOpener opener(std::chrono::milliseconds(300));
        QCOMPARE(testsupport::await(opener.openWaiting(QUrl("https://example.com/pass"))), opened);
        QCOMPARE(asked(), (QStringList{"1", "https://example.com/pass"}));
    }

    // The address is one argument as it is encoded, whatever it holds.
    void theAddressIsOneArgument()
    {
        standIn("exit 0");
        platform::DesktopUrlOpener opener;
        // A shell would split this at the space and the semicolon and run the $(id); a recorded
        // count of 1 shows that none was involved.
        const QUrl address("https://example.com/a b?q=\"x\";rm -rf ~&$(id)");
        QVERIFY(testsupport::await(opener.openWaiting(address)));
        QCOMPARE(asked(), (QStringList{"1", QString::fromUtf8(address.toEncoded())}));
    }

    // While the handler takes its time, the event loop turns.
    void theEventLoopTurnsWhileItWaits()
    {
        // The failing status shows that the answer waited for the exit, and 0.3 s leaves room for
        // many 10 ms ticks.
        standIn("sleep 0.3; exit 4");
        platform::DesktopUrlOpener opener;
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start(10);
        QVERIFY(!testsupport::await(opener.openWaiting(QUrl("https://example.com/"))));
        QVERIFY2(ticks > 0, "the event loop stood still");
    }

    void noOpenerOnTheMachine()
    {
        qputenv("PATH", QFile::encodeName(folder.filePath("nowhere")));
        platform::DesktopUrlOpener opener;
        const bool opened = testsupport::await(opener.openWaiting(QUrl("https://example.com/")));
        // Restored before the check, because a failing QVERIFY returns at once and would leave
        // PATH broken for later tests.
        qputenv("PATH", folder.path().toUtf8() + ':' + path);
        QVERIFY(!opened);
    }
};

QTEST_GUILESS_MAIN(UrlOpenerTest)
#include "tst_url_opener.moc"
