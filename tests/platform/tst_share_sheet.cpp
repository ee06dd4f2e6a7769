#include "support/Await.h"
#include "support/FakeUrlOpener.h"

#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stands in for the desktop's handler of an address scheme.
class Handler : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl &url) { opened << url; }

public:
    QList<QUrl> opened;
};

} // namespace

class ShareSheetTest : public QObject
{
    Q_OBJECT

    using Outcome = platform::ShareSheet::Outcome;

private slots:
    void init() { QGuiApplication::clipboard()->setText("before"); }

    // The opener's answer once what it started has said: a hand-off that fails (nothing opens
    // the file, the handler failed) leaves the path on the clipboard, and says so.
    void aFileOpensOnTheDesktopElseItsPathIsCopied_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("opened") << true << Outcome::HandedOn << "before";
        QTest::newRow("the hand-off fails") << false << Outcome::PathCopied << "/home/u/Documents/Toss/report 2.pdf";
    }

    void aFileOpensOnTheDesktopElseItsPathIsCopied()
    {
        QFETCH(bool, opens);
        QFETCH(Outcome, outcome);
        QFETCH(QString, clipboard);
        FakeUrlOpener opener;
        opener.opens = opens;
        platform::DesktopShareSheet sheet;
        QCOMPARE(testsupport::await(sheet.share("/home/u/Documents/Toss/report 2.pdf")), outcome);
        QCOMPARE(opener.asked, QList<QUrl>{QUrl::fromLocalFile("/home/u/Documents/Toss/report 2.pdf")});
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    // The shared sheet hands the file to the desktop's own opener ("xdg-open", here a stand-in on
    // the PATH) and takes its exit status for the answer: one that started but failed is no
    // hand-off, as it is for QDesktopServices.
    void theDesktopsOwnOpenerGetsTheFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("opened") << 0 << Outcome::HandedOn << "before";
        QTest::newRow("no handler for the file") << 3 << Outcome::PathCopied << "/tmp/a b.txt";
    }

    void theDesktopsOwnOpenerGetsTheFile()
    {
        QFETCH(int, status);
        QFETCH(Outcome, outcome);
        QFETCH(QString, clipboard);
        QTemporaryDir folder;
        QFile script(folder.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" > '%1'\nexit %2\n")
                         .arg(folder.filePath("asked"))
                         .arg(status)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", folder.path().toUtf8() + ':' + path);
        const Outcome shared = testsupport::await(platform::ShareSheet::shared().share("/tmp/a b.txt"));
        qputenv("PATH", path);
        QCOMPARE(shared, outcome);
        QFile asked(folder.filePath("asked"));
        QVERIFY(asked.open(QIODevice::ReadOnly));
        QCOMPARE(asked.readAll(), QUrl::fromLocalFile("/tmp/a b.txt").toEncoded() + '\n');
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    // A text has no program to open it on a desktop: it goes to the clipboard as it stands, and
    // nothing is opened, not even a text that reads like an address.
    void aTextGoesToTheClipboard_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("two lines") << "¿Dónde está la estación?\nWhere is the station?";
        QTest::newRow("an address") << "file:///etc/passwd";
    }

    void aTextGoesToTheClipboard()
    {
        QFETCH(QString, text);
        FakeUrlOpener opener;
        QCOMPARE(platform::ShareSheet::shared().shareText(text), Outcome::TextCopied);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(opener.asked, QList<QUrl>{});
    }

    // The desktop's answer is passed on: a handler took the link, or none was there.
    void theDesktopOpenerSaysWhetherALinkWasTaken()
    {
        Handler handler;
        QDesktopServices::setUrlHandler("kestreltest", &handler, "open");
        QVERIFY(platform::UrlOpener::shared().open(QUrl("kestreltest://page")));
        QDesktopServices::unsetUrlHandler("kestreltest");
        QCOMPARE(handler.opened, QList<QUrl>{QUrl("kestreltest://page")});
        QVERIFY(!platform::UrlOpener::shared().open(QUrl("kestreltest://page")));
    }
};

QTEST_MAIN(ShareSheetTest)
#include "tst_share_sheet.moc"
