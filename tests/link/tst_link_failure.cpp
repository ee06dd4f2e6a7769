#include "link/LinkFailure.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"

#include <QtTest>

class LinkFailureTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { testsupport::clearDefaults(); }

    void textsNameTheStoredComputer_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("named");
        QTest::newRow("nothing stored") << QString() << "Mac";
        QTest::newRow("PC") << "PC"
                            << "PC";
    }

    void textsNameTheStoredComputer()
    {
        QFETCH(QString, word);
        QFETCH(QString, named);
        if (!word.isEmpty())
            platform::standardDefaults()->setValue("words.computer", word);
        QCOMPARE(LinkFailure::unreachable().userText(),
                 "Can't reach your " + named
                     + ". Check that it's awake, Kestrel is open, and both are on the same Wi-Fi.");
        QCOMPARE(LinkFailure::refused().userText(), "Your " + named + " no longer accepts this iPhone. Pair it again.");
        QCOMPARE(LinkFailure::garbled().userText(),
                 "Your " + named + " sent something this app couldn't read. Make sure both apps are up to date.");
        QCOMPARE(LinkFailure::alreadyDone().userText(), "That went through.");
    }

    void theWordIsReadWhenTheTextIsMade()
    {
        const LinkFailure failure = LinkFailure::refused();
        QVERIFY(failure.userText().contains("Mac"));
        platform::standardDefaults()->setValue("words.computer", "PC");
        QVERIFY(failure.userText().contains("PC"));
        QCOMPARE(QString::fromUtf8(failure.what()), failure.userText());
    }

    void rejectedCarriesItsText()
    {
        QCOMPARE(LinkFailure::rejected("").userText(), "");
        QCOMPARE(LinkFailure::rejected("No.").userText(), "No.");
    }

    void equality()
    {
        QVERIFY(LinkFailure::rejected("a") == LinkFailure::rejected("a"));
        QVERIFY(!(LinkFailure::rejected("a") == LinkFailure::rejected("b")));
        QVERIFY(!(LinkFailure::rejected("") == LinkFailure::garbled()));
        QVERIFY(LinkFailure::garbled() == LinkFailure::garbled());
        QVERIFY(!(LinkFailure::garbled() == LinkFailure::refused()));
        QVERIFY(LinkError("x") == LinkError("x"));
        QVERIFY(LinkUnreachable("d") == LinkUnreachable("d"));
        QVERIFY(!(LinkUnreachable("d") == LinkUnreachable("e")));
    }
};

QTEST_GUILESS_MAIN(LinkFailureTest)
#include "tst_link_failure.moc"
