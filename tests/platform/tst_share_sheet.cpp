#include "support/FakeUrlOpener.h"

#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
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

    void aFileOpensOnTheDesktopElseItsPathIsCopied_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("opened") << true << Outcome::HandedOn << "before";
        QTest::newRow("nothing opens it") << false << Outcome::PathCopied << "/home/u/Documents/Toss/report 2.pdf";
    }

    void aFileOpensOnTheDesktopElseItsPathIsCopied()
    {
        QFETCH(bool, opens);
        QFETCH(Outcome, outcome);
        QFETCH(QString, clipboard);
        FakeUrlOpener opener;
        opener.opens = opens;
        QCOMPARE(platform::DesktopShareSheet().share("/home/u/Documents/Toss/report 2.pdf"), outcome);
        QCOMPARE(opener.asked, QList<QUrl>{QUrl::fromLocalFile("/home/u/Documents/Toss/report 2.pdf")});
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    void theDesktopsOwnHandlerGetsTheFile()
    {
        Handler handler;
        QDesktopServices::setUrlHandler("file", &handler, "open");
        const Outcome outcome = platform::ShareSheet::shared().share("/tmp/a b.txt");
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(outcome, Outcome::HandedOn);
        QCOMPARE(handler.opened, QList<QUrl>{QUrl::fromLocalFile("/tmp/a b.txt")});
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");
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
