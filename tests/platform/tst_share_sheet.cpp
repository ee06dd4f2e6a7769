#include "platform/ShareSheet.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QtTest>

namespace {

// Stands in for the desktop's handler of file addresses.
class FileHandler : public QObject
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

private slots:
    void init() { QGuiApplication::clipboard()->setText("before"); }

    void aFileOpensOnTheDesktopElseItsPathIsCopied_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("opened") << true << "before";
        QTest::newRow("nothing opens it") << false << "/home/u/Documents/Toss/report 2.pdf";
    }

    void aFileOpensOnTheDesktopElseItsPathIsCopied()
    {
        QFETCH(bool, opens);
        QFETCH(QString, clipboard);
        QList<QUrl> asked;
        platform::DesktopShareSheet sheet([&](const QUrl &url) {
            asked << url;
            return opens;
        });
        sheet.share("/home/u/Documents/Toss/report 2.pdf");
        QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile("/home/u/Documents/Toss/report 2.pdf")});
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    void theDesktopsOwnHandlerGetsTheFile()
    {
        FileHandler handler;
        QDesktopServices::setUrlHandler("file", &handler, "open");
        platform::ShareSheet::shared().share("/tmp/a b.txt");
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(handler.opened, QList<QUrl>{QUrl::fromLocalFile("/tmp/a b.txt")});
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");
    }
};

QTEST_MAIN(ShareSheetTest)
#include "tst_share_sheet.moc"
