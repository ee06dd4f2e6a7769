/*
 * Checks the words the program uses for the computer and its assistant, kept in the defaults as
 * "words.computer" and "words.assistant". Reading falls back to a default when nothing useful is
 * stored, and the assistant's default depends on the computer's word. Words::learn takes new
 * words, stores those that make a difference and returns whether it changed anything. The helpers
 * store and stored reach the same defaults directly, so tests can set up values that learn would
 * refuse and see what it really wrote.
 */
#include "link/Words.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"

#include <QtTest>

namespace {
void store(const char *key, const QVariant &value)
{
    platform::standardDefaults()->setValue(QString::fromLatin1(key), value);
}
QVariant stored(const char *key)
{
    return platform::standardDefaults()->value(QString::fromLatin1(key));
}
} // namespace

class WordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Also runs before each data row, so a word learnt in one row cannot alter the next.
    void init() { testsupport::clearDefaults(); }

    // The steps build on each other: storing "PC" changes the default from "Quill" to "Halden", an
    // empty name counts as none, and a real name wins over both defaults.
    void assistantDefaultsFollowTheComputer()
    {
        QCOMPARE(Words::assistant(), "Quill");
        store("words.computer", "PC");
        QCOMPARE(Words::assistant(), "Halden");
        store("words.assistant", "");
        QCOMPARE(Words::assistant(), "Halden");
        store("words.assistant", "Orla");
        QCOMPARE(Words::assistant(), "Orla");
    }

    // The shell shows the stored word as it is; only "PC" exactly is the PC.
    void theStoredWord_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("asStored");
        QTest::addColumn<QString>("inForce");
        QTest::addColumn<bool>("pc");
        QTest::newRow("nothing") << QVariant() << "Mac"
                                 << "Mac" << false;
        // A variant holding an empty string is still valid, so this row does store something. The
        // stored form is then empty, while the word in force falls back to "Mac".
        QTest::newRow("empty") << QVariant(QString()) << ""
                               << "Mac" << false;
        QTest::newRow("PC") << QVariant("PC") << "PC"
                            << "PC" << true;
        QTest::newRow("pc") << QVariant("pc") << "pc"
                            << "pc" << false;
        QTest::newRow("Mac") << QVariant("Mac") << "Mac"
                             << "Mac" << false;
    }

    void theStoredWord()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, asStored);
        QFETCH(QString, inForce);
        QFETCH(bool, pc);
        if (stored.isValid())
            store("words.computer", stored);
        QCOMPARE(Words::computerAsStored(), asStored);
        QCOMPARE(Words::computer(), inForce);
        QCOMPARE(Words::isPC(), pc);
        // The form that takes a word must agree with the one that reads the defaults.
        QCOMPARE(Words::isPC(inForce), pc);
    }

    void learn_data()
    {
        QTest::addColumn<QString>("storedComputer"); // empty: nothing stored
        QTest::addColumn<QVariant>("computer");      // invalid: not given
        QTest::addColumn<QVariant>("assistant");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QVariant>("computerAfter");
        QTest::addColumn<QVariant>("assistantAfter");
        const QVariant none;
        QTest::newRow("another word") << "" << QVariant("Linux") << none << false << none << none;
        QTest::newRow("pc in small letters") << "" << QVariant("pc") << none << false << none << none;
        // "Mac" is already in force by default, so learning it writes nothing and reports no
        // change.
        QTest::newRow("Mac when nothing stored") << "" << QVariant("Mac") << none << false << none << none;
        QTest::newRow("PC when nothing stored") << "" << QVariant("PC") << none << true << QVariant("PC") << none;
        // The name is judged against the word learnt in the same call: once the computer is "PC",
        // "Halden" is the default and is not stored. Measured against the old word it would look
        // like a name of its own.
        QTest::newRow("PC with the PC default name")
            << "" << QVariant("PC") << QVariant("Halden") << true << QVariant("PC") << none;
        QTest::newRow("Mac after PC") << "PC" << QVariant("Mac") << none << true << QVariant("Mac") << none;
        QTest::newRow("name trimmed") << "" << none << QVariant(" \n Orla \t") << true << none << QVariant("Orla");
        QTest::newRow("only white space") << "" << none << QVariant("  \n ") << false << none << none;
        QTest::newRow("default name") << "" << none << QVariant("Quill") << false << none << none;
        // A long name is cut to 30 characters, not refused.
        QTest::newRow("40 characters") << "" << none << QVariant(QString(40, u'a')) << true << none
                                       << QVariant(QString(30, u'a'));
    }

    void learn()
    {
        QFETCH(QString, storedComputer);
        QFETCH(QVariant, computer);
        QFETCH(QVariant, assistant);
        QFETCH(bool, changed);
        QFETCH(QVariant, computerAfter);
        QFETCH(QVariant, assistantAfter);
        if (!storedComputer.isEmpty())
            store("words.computer", storedComputer);
        // Turns an invalid variant into nullopt, so that "not given" stays distinct from an empty
        // word.
        const auto given = [](const QVariant &v) {
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        QCOMPARE(Words::learn(given(computer), given(assistant)), changed);
        // If no word is expected and none was there before, the key must be absent altogether, not
        // just empty.
        if (computerAfter.isValid())
            QCOMPARE(stored("words.computer"), computerAfter);
        else if (storedComputer.isEmpty())
            QVERIFY(!stored("words.computer").isValid());
        QCOMPARE(stored("words.assistant"), assistantAfter);
    }

    void learningTheStoredNameAgainChangesNothing()
    {
        QVERIFY(Words::learn(std::nullopt, QStringLiteral("Orla")));
        QVERIFY(!Words::learn(std::nullopt, QStringLiteral("Orla")));
    }

    void namesAreCutByUserPerceivedCharacters()
    {
        // 31 flags of two code points each and letters with combining accents stay whole.
        const QString flag = QString::fromUtf8("\U0001F1EB\U0001F1F7");
        QString flags;
        for (int i = 0; i < 31; ++i)
            flags += flag;
        QVERIFY(Words::learn(std::nullopt, flags));
        // A flag takes four UTF-16 units, so 30 flags are 120 of the 124 units. A cut after 30
        // units would end in the middle of the eighth flag.
        QCOMPARE(stored("words.assistant").toString(), flags.left(30 * flag.size()));

        const QString accented = QString::fromUtf8("e\u0301");
        // Each letter is an "e" plus a combining accent, two units long. Two of them are four
        // units, where counting units would keep only one.
        QCOMPARE(Words::leftGraphemes(accented + accented + accented, 2), accented + accented);
        // A text shorter than the limit comes back whole.
        QCOMPARE(Words::leftGraphemes(QStringLiteral("ab"), 30), "ab");
    }
};

QTEST_GUILESS_MAIN(WordsTest)
#include "tst_words.moc"
