// The apertium backend with Debian's English-Spanish pair: both ways in one batch each, texts
// with markup characters, a NUL and a line break coming back in their places, and the texts
// of the pairs it cannot translate.

#include "support/Settled.h"

#include "translate/TranslationBackend.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QList<TranslationRequest> requestsOf(const QList<QString> &texts)
{
    QList<TranslationRequest> requests;
    for (qsizetype i = 0; i < texts.size(); ++i)
        requests.append({texts[i], QString::number(i)});
    return requests;
}

QList<QString> translated(ApertiumBackend &backend, TranslationPair pair, const QList<QString> &texts)
{
    const std::shared_ptr<TranslationSession> session = backend.open(std::move(pair));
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
    return waitSettled(backend.open(std::move(pair))->prepare()).other;
}

} // namespace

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
        QTest::newRow("markup stays text") << "en"
                                           << "es" << QList<QString>{"<p id=\"1\">cat</p>", "&amp;"}
                                           << QList<QString>{"<p id=\"1\">gato</p>", "&amp;"};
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
        QCOMPARE(answers.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(answers[i].toLower(), expected[i].toLower());
    }

    void pairsItCannotDo_data()
    {
        QTest::addColumn<std::optional<QString>>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("emptyData");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no such pair") << std::optional<QString>("en") << "ja" << false
                                      << "Translation from English to Japanese isn't available on this computer.";
        QTest::newRow("Hebrew") << std::optional<QString>("he") << "en" << false
                                << "Translation from Hebrew to English isn't available on this computer.";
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
        QTemporaryDir empty;
        ApertiumBackend backend(emptyData ? empty.path() : ApertiumBackend::defaultDataFolder);
        QCOMPARE(preparationFailure(backend, {from, to}), failure);
        if (from)
            QCOMPARE(waitSettled(backend.availability(*from, to)).value, TranslationBackend::Availability::unsupported);
    }

    // A region or script part reaches the language's pair; nothing else of the code does.
    void codesWithParts()
    {
        ApertiumBackend backend;
        QCOMPARE(backend.installedMode("pt-BR", "es"), QString("pt-es"));
        QCOMPARE(backend.installedMode("en", "es-419"), QString("eng-spa"));
        QCOMPARE(backend.installedMode("en", "es; rm -rf /"), std::nullopt);
    }
};

QTEST_MAIN(ApertiumTest)
#include "tst_apertium.moc"
