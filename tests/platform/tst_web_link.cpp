/*
 * Runs a table of addresses through isWebLink: http and https addresses with a host pass, and
 * other schemes, missing hosts and malformed addresses do not.
 */
#include "platform/UrlOpener.h"

#include <QtTest>

class WebLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void webLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://example.com/a?b=c" << true;
        QTest::newRow("http with a port") << "http://127.0.0.1:8080/" << true;
        // QUrl turns the scheme into lower case while parsing, so capitals make no difference.
        QTest::newRow("capitals") << "HTTPS://EXAMPLE.COM" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        // Has a host, so a check for the host alone would let it through.
        QTest::newRow("a file on a host") << "file://server/share" << false;
        QTest::newRow("data") << "data:text/plain,hello" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://example.com/a" << false;
        // Without the two slashes, "example.com" is parsed as a path and the host stays empty.
        QTest::newRow("no host") << "http:example.com" << false;
        QTest::newRow("nothing after the scheme") << "https://" << false;
        QTest::newRow("a bare path") << "/etc/passwd" << false;
        // A space is not allowed in a host, so the QUrl is invalid.
        QTest::newRow("a space in the host") << "https://exa mple.com" << false;
        QTest::newRow("empty") << "" << false;
    }

    // Addresses are read strictly, as everything from outside is.
    void webLinks()
    {
        QFETCH(QString, text);
        QFETCH(bool, web);
        QCOMPARE(platform::isWebLink(QUrl(text, QUrl::StrictMode)), web);
    }
};

QTEST_GUILESS_MAIN(WebLinkTest)
#include "tst_web_link.moc"
