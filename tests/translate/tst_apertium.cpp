// The apertium backend with Debian's English-Spanish pair: both ways in one batch each, texts
// with markup characters, a NUL and a line break coming back in their places, and the texts
// of the pairs it cannot translate.

#include "support/Settled.h"

#include "translate/LanguageTable.h"
#include "translate/TranslationBackend.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Numbers each request by its place in the list, "0", "1" and so on, so an answer can be put back
// beside its text whatever order the responses come in.
QList<TranslationRequest> requestsOf(const QList<QString> &texts)
{
    QList<TranslationRequest> requests;
    for (qsizetype i = 0; i < texts.size(); ++i)
        requests.append({texts[i], QString::number(i)});
    return requests;
}

// Runs one batch through a new session and returns the answers in the order of the texts. A text
// with no response keeps a null string, and a failed batch leaves all of them null, so the
// caller's comparison with real words fails.
QList<QString> translated(ApertiumBackend &backend, TranslationPair pair, const QList<QString> &texts)
{
    const std::shared_ptr<TranslationSession> session = backend.open(std::move(pair));
    // A failed preparation gives a list of one entry. The rows of bothWays have two or three
    // texts, so the size check there catches it.
    if (waitSettled(session->prepare()).kind() != QLatin1String("value"))
        return {QStringLiteral("preparation failed")};
    const auto responses = waitSettled(session->translate(requestsOf(texts)));
    QList<QString> out(texts.size());
    for (const TranslationResponse &response : responses.value.value_or(QList<TranslationResponse>{}))
        out[response.clientIdentifier->toInt()] = response.targetText;
    return out;
}

QString preparationFailure(ApertiumBackend &backend, TranslationPair pair)
{
    // The session is a temporary that lives to the end of this statement, so it is still there
    // while waitSettled waits for its preparation.
    return waitSettled(backend.open(std::move(pair))->prepare()).other;
}

// In a table of answers, a text that has none.
const QString unanswered = QStringLiteral("(no answer)");

} // namespace

// QVariant has to know the type before a test table can hold it in a column and QFETCH can read it
// back.
Q_DECLARE_METATYPE(std::optional<QString>)

class ApertiumTest : public QObject
{
    Q_OBJECT

private slots:
    void bothWays_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<QString>>("texts");
        QTest::addColumn<QList<QString>>("expected");
        QTest::newRow("English to Spanish")
            << "en"
            << "es" << QList<QString>{"Good morning", "the cat < the dog & the house", "Hello\nGoodbye"}
            << QList<QString>{"Buenos días", "el gato < el perro & la casa", "Hola\nAdiós"};
        QTest::newRow("Spanish to English")
            << "es"
            << "en" << QList<QString>{"Buenos días", "el gato < el perro & la casa", "Hola\nAdiós"}
            << QList<QString>{"Good morning", "the cat < the dog & the house", "Hello\nGoodbye"};
        // The first text looks like the numbered paragraphs of apertium's output and even carries
        // the second text's number, 1. It must stay part of text 0, and "&amp;" must come back as
        // those five characters, not as "&".
        QTest::newRow("markup stays text") << "en"
                                           << "es" << QList<QString>{"<p id=\"1\">cat</p>", "&amp;"}
                                           << QList<QString>{"<p id=\"1\">gato</p>", "&amp;"};
        // The length 8 counts the NUL: four characters of "the ", the NUL, three of "cat". Without
        // it fromUtf8 would stop at the NUL and the text would be "the ".
        QTest::newRow("NUL left out") << "en"
                                      << "es" << QList<QString>{QString::fromUtf8("the \0cat", 8), "dog"}
                                      << QList<QString>{"el gato", "perro"};
    }

    void bothWays()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<QString>, texts);
        QFETCH(QList<QString>, expected);
        ApertiumBackend backend;
        QCOMPARE(waitSettled(backend.availability(from, to)).value, TranslationBackend::Availability::installed);
        const QList<QString> answers = translated(backend, {from, to}, texts);
        // QCOMPARE leaves the test function when it fails, so the loop below never indexes past a
        // shorter list of answers.
        QCOMPARE(answers.size(), expected.size());
        // Both sides are lowered first, so a difference in capitals alone does not fail the row.
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(answers[i].toLower(), expected[i].toLower());
    }

    void pairsItCannotDo_data()
    {
        // An empty optional is a source language that could not be told, which is a different
        // failure from a language the engine lacks.
        QTest::addColumn<std::optional<QString>>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("emptyData");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no such pair") << std::optional<QString>("en") << "ja" << false
                                      << "Japanese isn't available on this device. From English it translates into "
                                         "Spanish.";
        // The sentence lists what the source language does reach, joined with commas and a final
        // "and"; the row above has a single target and so no joining.
        QTest::newRow("several it has") << std::optional<QString>("es") << "ja" << false
                                        << "Japanese isn't available on this device. From Spanish it translates into "
                                           "English, French, Italian and Portuguese.";
        // With no target at all for the source, the second sentence says so instead of giving a
        // list.
        QTest::newRow("Hebrew") << std::optional<QString>("he") << "en" << false
                                << "English isn't available on this device. It doesn't translate from Hebrew.";
        // The pair is one the backend knows, but its data folder is empty, so the failure names
        // the package to install rather than calling Spanish unavailable.
        QTest::newRow("package missing") << std::optional<QString>("en") << "es" << true
                                         << "Translation from English to Spanish needs the apertium-eng-spa package "
                                            "installed.";
        QTest::newRow("no source") << std::optional<QString>() << "es" << false
                                   << "Couldn't tell which language this is. Choose the language to translate from.";
    }

    void pairsItCannotDo()
    {
        QFETCH(std::optional<QString>, from);
        QFETCH(QString, to);
        QFETCH(bool, emptyData);
        QFETCH(QString, failure);
        // Declared before the backend so that it is destroyed after it: the folder exists for as
        // long as the backend may look into it.
        QTemporaryDir empty;
        ApertiumBackend backend(emptyData ? empty.path() : ApertiumBackend::defaultDataFolder);
        QCOMPARE(preparationFailure(backend, {from, to}), failure);
        // A pair that fails to prepare must also be reported as unsupported. The row without a
        // source is left out, as there is no language to ask about.
        if (from)
            QCOMPARE(waitSettled(backend.availability(*from, to)).value, TranslationBackend::Availability::unsupported);
    }

    // A batch whose apertium does not run, or ends in failure, fails with a text of its own.
    void brokenRuns_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("failure");
        QTest::newRow("missing program") << "/nonexistent/apertium"
                                         << "Couldn't start apertium.";
        // The standard command false ends at once with a non-zero status and prints nothing, so
        // the program starts but the run fails.
        QTest::newRow("failing program") << "false"
                                         << "apertium couldn't translate this.";
    }

    void brokenRuns()
    {
        QFETCH(QString, program);
        QFETCH(QString, failure);
        ApertiumBackend backend(ApertiumBackend::defaultDataFolder, program);
        const std::shared_ptr<TranslationSession> session = backend.open({QStringLiteral("en"), "es"});
        // Preparation succeeds even where the program does not exist; the broken program shows
        // only once a batch is translated.
        QCOMPARE(waitSettled(session->prepare()).kind(), "value");
        QCOMPARE(waitSettled(session->translate(requestsOf({"cat"}))).other, failure);
    }

    // What a stand-in apertium's run gives. A text of nothing but what apertium leaves out that
    // comes back blank is answered ""; any other blank answer leaves that text alone unanswered.
    // A run that ends with another status, writes to standard error, gives no paragraph, or
    // brings back blank every text with words in it (as Debian's Russian-Ukrainian pair does
    // when it crashes) fails with the engine's failure text; from then on the pair is one this
    // machine does not have, and apertium is not run for it again.
    void runsThatSayNothing_data()
    {
        // The body of a shell script that plays apertium. The rows begin by reading standard input
        // to its end, so the script does not quit while its input may still be on the way, and
        // then print numbered paragraphs as the output.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<QString>>("texts");
        QTest::addColumn<QList<QString>>("answers"); // empty: the run fails
        const QString none = unanswered;
        const QString softHyphen(QChar(0x00AD));
        QTest::newRow("no output at all") << "cat >/dev/null" << QList<QString>{"cat"} << QList<QString>{};
        // The only text has a word in it, so a paragraph holding just a space means the whole run
        // failed, not that one text went unanswered.
        QTest::newRow("a blank paragraph")
            << R"(cat >/dev/null; printf '<p id="0"> </p>')" << QList<QString>{"cat"} << QList<QString>{};
        QTest::newRow("every text blank") << R"(cat >/dev/null; printf '<p id="0"></p><p id="1"> </p>')"
                                          << QList<QString>{"cat", "dog"} << QList<QString>{};
        // The soft hyphen may rightly come back blank and does not count. That leaves "dog" as the
        // only text with a word, and it is blank, so the run fails.
        QTest::newRow("every text with words blank") << R"(cat >/dev/null; printf '<p id="0"></p><p id="1"></p>')"
                                                     << QList<QString>{softHyphen, "dog"} << QList<QString>{};
        // The paragraph is numbered 7 while the batch has only text 0, so it answers nothing and
        // the run counts as one without output.
        QTest::newRow("paragraphs of no text")
            << R"(cat >/dev/null; printf '<p id="7">gato</p>')" << QList<QString>{"cat"} << QList<QString>{};
        // The translation itself is complete and the status is 0; the line on standard error is
        // enough to fail the run.
        QTest::newRow("a note on standard error")
            << R"(cat >/dev/null; printf '<p id="0">gato</p>'; echo 'tagger: segmentation fault' >&2)"
            << QList<QString>{"cat"} << QList<QString>{};
        // The script's own exit comes before the exit 0 that the wrapper below adds, so the run
        // ends with 3 despite a good paragraph.
        QTest::newRow("another exit status")
            << R"(cat >/dev/null; printf '<p id="0">gato</p>'; exit 3)" << QList<QString>{"cat"} << QList<QString>{};
        QTest::newRow("every text answered") << R"(cat >/dev/null; printf '<p id="0">gato</p><p id="1">perro</p>')"
                                             << QList<QString>{"cat", "dog"} << QList<QString>{"gato", "perro"};
        // One answered text is enough for the run to succeed. "cat" gets no response at all, here
        // because its paragraph is absent and in the next row because it is blank.
        QTest::newRow("one of two missing") << R"(cat >/dev/null; printf '<p id="1">perro</p>')"
                                            << QList<QString>{"cat", "dog"} << QList<QString>{none, "perro"};
        QTest::newRow("one of two blank") << R"(cat >/dev/null; printf '<p id="0"> </p><p id="1">perro</p>')"
                                          << QList<QString>{"cat", "dog"} << QList<QString>{none, "perro"};
        // QString(QChar(0)) is a string of length one holding a NUL, not an empty string.
        QTest::newRow("nothing to say for a NUL")
            << R"(cat >/dev/null; printf '<p id="0"></p><p id="1">perro</p>')"
            << QList<QString>{QString(QChar(0)), "dog"} << QList<QString>{"", "perro"};
        QTest::newRow("a lone soft hyphen")
            << R"(cat >/dev/null; printf '<p id="0"></p>')" << QList<QString>{softHyphen} << QList<QString>{""};
        QTest::newRow("soft hyphens and spaces, and a word")
            << R"(cat >/dev/null; printf '<p id="0"> </p><p id="1">perro</p>')"
            << QList<QString>{softHyphen + " " + softHyphen, "dog"} << QList<QString>{"", "perro"};
        // Five characters that show nothing: zero-width space, non-joiner and joiner, the word
        // joiner and the zero-width no-break space. Together they still make a text without words,
        // answered "".
        QTest::newRow("zero-width characters")
            << R"(cat >/dev/null; printf '<p id="0"></p>')"
            << QList<QString>{QString::fromUtf16(u"\u200B\u200C\u200D\u2060\uFEFF")} << QList<QString>{""};
        // The "" is used only when the paragraph is blank; output that is there wins, even for a
        // text of nothing but a soft hyphen.
        QTest::newRow("a soft hyphen not left out")
            << R"(cat >/dev/null; printf '<p id="0">-</p>')" << QList<QString>{softHyphen} << QList<QString>{"-"};
        // Compare "one of two missing": an absent paragraph leaves "cat" unanswered, but a text
        // without words is answered "" all the same.
        QTest::newRow("a soft hyphen missing") << R"(cat >/dev/null; printf '<p id="1">perro</p>')"
                                               << QList<QString>{softHyphen, "dog"} << QList<QString>{"", "perro"};
    }

    void runsThatSayNothing()
    {
        QFETCH(QString, script);
        QFETCH(QList<QString>, texts);
        QFETCH(QList<QString>, answers);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath("modes"));
        // Opening for writing creates the two files empty. That they exist under these names is
        // what makes English to Spanish and back count as installed in this folder.
        for (const QString mode : {"eng-spa", "spa-eng"}) {
            QFile file(folder.filePath("modes/" + mode + ".mode"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString runs = folder.filePath("runs");
        QFile program(folder.filePath("apertium"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        // Each start adds a line "run" to the runs file before the row's script does its work.
        // Passing both strings to one arg call fills %1 and %2 in a single pass, so a percent sign
        // in either is not taken for a place marker.
        program.write(QStringLiteral("#!/bin/sh\necho run >> '%1'\n%2\nexit 0\n").arg(runs, script).toUtf8());
        // Closing writes out the buffered script and must come before the run: Linux refuses to
        // execute a file that is still open for writing.
        program.close();
        QVERIFY(program.setPermissions(program.permissions() | QFile::ExeOwner));
        // Counts the starts so far. The file does not exist until the first one, which is why
        // failing to open it means 0.
        const auto runCount = [&runs] {
            QFile file(runs);
            return file.open(QIODevice::ReadOnly) ? file.readAll().count("run") : 0;
        };

        ApertiumBackend backend(folder.path(), program.fileName());
        const auto first = waitSettled(backend.open({QStringLiteral("en"), "es"})->translate(requestsOf(texts)));
        QCOMPARE(runCount(), 1);
        if (!answers.isEmpty()) {
            QCOMPARE(first.kind(), "value");
            // Filled with the marker first, so that a text without a response can be told from one
            // answered with "".
            QList<QString> got(texts.size(), unanswered);
            for (const TranslationResponse &response : *first.value)
                got[response.clientIdentifier->toInt()] = response.targetText;
            QCOMPARE(got, answers);
            // A text left unanswered does not count against the pair, which stays installed.
            QCOMPARE(waitSettled(backend.availability("en", "es")).value, TranslationBackend::Availability::installed);
            return;
        }
        QCOMPARE(first.other, ApertiumBackend::failedText);
        // The folder has one mode from English, so once that pair is given up no target is left,
        // and the message says English is not translated from at all.
        const QString missing = "Spanish isn't available on this device. It doesn't translate from English.";
        QCOMPARE(preparationFailure(backend, {QStringLiteral("en"), "es"}), missing);
        // A new session of the same backend fails with the same words even without preparing, and
        // the count staying at 1 below shows that no second process was started.
        QCOMPARE(waitSettled(backend.open({QStringLiteral("en"), "es"})->translate(requestsOf(texts))).other, missing);
        QCOMPARE(runCount(), 1);
        QCOMPARE(waitSettled(backend.availability("en", "es")).value, TranslationBackend::Availability::unsupported);
        // The other way round is a pair of its own and still there.
        QCOMPARE(waitSettled(backend.availability("es", "en")).value, TranslationBackend::Availability::installed);
        QCOMPARE(preparationFailure(backend, {QStringLiteral("es"), "ja"}),
                 "Japanese isn't available on this device. From Spanish it translates into English.");
    }

    // One sentence through every pair the setup installs, each way: a translation that is not
    // blank, or the failure text; never a blank success. (Debian 12's Russian-Ukrainian pair
    // crashes on the Russian sentence and fails.)
    void everyInstalledPairTranslatesOrSaysSo()
    {
        const QMap<QString, QString> sentences{{"en", "The house is big."},     {"es", "La casa es grande."},
                                               {"fr", "La maison est grande."}, {"pt", "A casa é grande."},
                                               {"it", "La casa è grande."},     {"ru", "Дом большой."},
                                               {"uk", "Будинок великий."}};
        ApertiumBackend backend;
        int pairs = 0;
        for (const QString &from : LanguageTable::codes()) {
            for (const QString &to : LanguageTable::codes()) {
                if (!LanguageTable::mode(from, to))
                    continue;
                ++pairs;
                // A language in the table without a sentence here fails by name; looking it up in
                // the constant map would otherwise give an empty string to translate.
                QVERIFY2(sentences.contains(from), qPrintable(from));
                QVERIFY2(backend.installedMode(from, to), qPrintable(from + " to " + to + " is not installed"));
                const std::shared_ptr<TranslationSession> session = backend.open({from, to});
                QCOMPARE(waitSettled(session->prepare()).kind(), "value");
                const auto answer = waitSettled(session->translate(requestsOf({sentences[from]})));
                const QString pair = from + " to " + to;
                // Either outcome passes: one response with text in it, or exactly the engine's
                // failure text. A blank response or another failure does not.
                if (answer.value) {
                    QCOMPARE(answer.value->size(), 1);
                    QVERIFY2(!answer.value->first().targetText.trimmed().isEmpty(), qPrintable(pair));
                    qInfo("%s: %s", qPrintable(pair), qPrintable(answer.value->first().targetText));
                } else {
                    QCOMPARE(answer.other, ApertiumBackend::failedText);
                    qInfo("%s: fails", qPrintable(pair));
                }
            }
        }
        // Each direction counts as one. Without this check an empty table would skip the loop's
        // body and the test would pass having tried nothing.
        QCOMPARE(pairs, 10);
    }

    // A region or script part reaches the language's pair; nothing else of the code does.
    void codesWithParts()
    {
        ApertiumBackend backend;
        // The region is dropped on either side, from "pt-BR" as from "es-419", before the mode is
        // looked up.
        QCOMPARE(backend.installedMode("pt-BR", "es"), QString("pt-es"));
        QCOMPARE(backend.installedMode("en", "es-419"), QString("eng-spa"));
        // The code is refused as a whole, not cut down to the "es" it begins with.
        QCOMPARE(backend.installedMode("en", "es; rm -rf /"), std::nullopt);
    }
};

QTEST_MAIN(ApertiumTest)
#include "tst_apertium.moc"
