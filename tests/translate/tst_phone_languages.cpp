// Detection with cld2 and readings in Latin letters with ICU, over texts of many scripts, whole and
// in pieces.

#include "translate/PhoneLanguages.h"

#include <QtTest>

// Lets the table columns hold an absent language or reading, which the tests keep apart from an
// empty string.
Q_DECLARE_METATYPE(std::optional<QString>)

class PhoneLanguagesTest : public QObject
{
    Q_OBJECT

private slots:
    void detect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("language");
        const std::optional<QString> none;
        // Without letters there is nothing to tell a language by, so this row and the next two
        // expect no value rather than a guess.
        QTest::newRow("empty") << "" << none;
        QTest::newRow("digits") << "12345 678" << none;
        QTest::newRow("punctuation") << "?!… -- ..." << none;
        QTest::newRow("English") << "The weather is lovely today and we are going to the beach."
                                 << std::optional<QString>("en");
        QTest::newRow("German") << "Guten Morgen, wie geht es dir heute? Ich hoffe, es geht dir gut."
                                << std::optional<QString>("de");
        // cld2 names Hebrew by the older code iw, so the result has to be mapped to he.
        QTest::newRow("Hebrew is he, not iw")
            << "שלום, מה שלומך היום? אני מקווה שהכול בסדר." << std::optional<QString>("he");
        // Chinese always carries its script here. This row and the next say nearly the same thing
        // and differ in the characters, such as 气 and 氣, which alone decide between Hans and Hant.
        QTest::newRow("Simplified Chinese")
            << "今天天气很好，我们去公园散步吧。我很喜欢这个城市。" << std::optional<QString>("zh-Hans");
        QTest::newRow("Traditional Chinese")
            << "今天天氣很好，我們去公園散步吧。我很喜歡這個城市的風景。" << std::optional<QString>("zh-Hant");
        QTest::newRow("Japanese") << "おはようございます。今日はとても良い天気ですね。" << std::optional<QString>("ja");
        QTest::newRow("Russian") << "Доброе утро! Как у тебя дела сегодня? Надеюсь, всё хорошо."
                                 << std::optional<QString>("ru");
        QTest::newRow("Arabic") << "صباح الخير، كيف حالك اليوم؟ أتمنى أن تكون بخير." << std::optional<QString>("ar");
    }

    void detect()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, language);
        QCOMPARE(PhoneLanguages::detect(text), language);
    }

    void romanized_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("reading");
        const std::optional<QString> none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("digits") << "2026" << none;
        // Text already in Latin letters has no reading, accents or not: the result is absent, not
        // "cafe".
        QTest::newRow("café") << "café" << none;
        // ɏ is U+024F, the last character of Latin Extended-B, so the row holds the upper edge of
        // what counts as Latin.
        QTest::newRow("Zürich, Latin Extended-B") << "Zürich ǅ ɏ" << none;
        QTest::newRow("Russian") << "Привет" << std::optional<QString>("Privet");
        QTest::newRow("Greek") << "Αθήνα" << std::optional<QString>("Athena");
        QTest::newRow("Japanese kana") << "すし" << std::optional<QString>("sushi");
        // Hebrew and Arabic are read letter by letter, and vowels that are not written stay out:
        // ש, ל, ו, ם give s, l, w, m.
        QTest::newRow("Hebrew") << "שלום" << std::optional<QString>("slwm");
        QTest::newRow("Arabic") << "سلام" << std::optional<QString>("slam");
        // There is no letter to read and the sign would come back as it is; a reading equal to its
        // text is reported as none.
        QTest::newRow("unchanged euro sign") << "5 €" << none;
    }

    void romanized()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, reading);
        QCOMPARE(PhoneLanguages::romanized(text), reading);
    }

    // Whatever the script, a reading is Latin only, without accents.
    void readingsHaveNoMarks()
    {
        for (const QString &text : {QStringLiteral("こんにちは世界"), QStringLiteral("Україна"), QStringLiteral("नमस्ते"),
                                    QStringLiteral("안녕하세요"), QStringLiteral("Xin chào")}) {
            const std::optional<QString> reading = PhoneLanguages::romanized(text);
            // Vietnamese is written in Latin letters, so it gets no reading even though it has
            // accents, and the checks below do not apply.
            if (text == QStringLiteral("Xin chào")) {
                QCOMPARE(reading, std::nullopt);
                continue;
            }
            QVERIFY2(reading && !reading->isEmpty(), qPrintable(text));
            // U+024F ends the Latin blocks, so a character left in its own script fails here, such
            // as the kana こ at U+3053.
            for (const QChar c : *reading)
                QVERIFY2(c.unicode() < 0x0250 && c.category() != QChar::Mark_NonSpacing, qPrintable(*reading));
        }
    }

    // A text read in pieces reads as it does whole: cut after spaces, signs and line breaks, each
    // piece read with the text around it, whatever the pieces' length.
    void piecesReadAsTheWhole_data()
    {
        QTest::addColumn<QString>("text");
        // The small ッ doubles the consonant that follows, so ッカ cut in two would read differently.
        // The text also ends in small kana with nothing after them.
        QTest::newRow("Japanese") << QStringLiteral(
            "四半期の数字を添付しました。二つ目の表には地域別の内訳があります。\n"
            "こんにちは、元気ですか？ はい、元気です！\nカタカナのテキスト。ッカ。ヴァ、ャッ");
        QTest::newRow("Chinese") << QStringLiteral("你好，世界。我很好。\n谢谢你！中文。我是，学生、老师！");
        QTest::newRow("Russian") << QStringLiteral(
            "Привет, как дела?\nВсё хорошо. Спасибо!\nЁлка и ёж. Её, ещё. Щука, Юла, Яма.");
        QTest::newRow("Greek") << QStringLiteral("Γειά σου κόσμε. Τι κάνεις;\nΕυχαριστώ! Ότι, αυτό.");
        QTest::newRow("Arabic and Hebrew")
            << QStringLiteral("مرحبا، كيف حالك؟\nأنا بخير. شكرا!\nשלום, מה שלומך? אני בסדר. תודה!");
        QTest::newRow("Korean and Hindi")
            << QStringLiteral("안녕하세요. 잘 지내요?\n네, 잘 지내요! नमस्ते, आप कैसे हैं? मैं ठीक हूँ।");
        // Places where a careless cut would split something: 😀 and 𠀋 take two UTF-16 units each,
        // the line break is \r\n, and an empty line and a final break follow.
        QTest::newRow("Latin with signs and pairs")
            << QStringLiteral("Café – 5 € ☺. Zürich! 😀 𠀋𠀋, ナイス。\r\n\nEnd.\n");
    }

    void piecesReadAsTheWhole()
    {
        QFETCH(QString, text);
        // A limit as long as the text leaves it in one piece, which makes this the reading the
        // others are measured against.
        const std::optional<QString> whole = PhoneLanguages::romanizedInPieces(text, text.size());
        QVERIFY(whole && !whole->isEmpty());
        QCOMPARE(PhoneLanguages::romanized(text), whole);
        // Three limits move the cuts to different places in the same text, and none may change the
        // reading.
        for (const qsizetype longest : {8, 13, 40})
            QCOMPARE(PhoneLanguages::romanizedInPieces(text, longest), whole);
    }

    // A megabyte of Japanese in one line reads, in pieces, as its sentences do one after another.
    void aLongTextReads()
    {
        const QString sentence = QStringLiteral("四半期の数字を添付しました。二つ目の表には地域別の内訳があります。");
        // The sentence has 33 characters of three UTF-8 bytes each, 99 bytes. 1048576 / 99 is
        // 10591 rounded down, and one more makes 10592 repeats, just over a megabyte.
        const int times = int((1 << 20) / (3 * sentence.size())) + 1;
        const std::optional<QString> one = PhoneLanguages::romanized(sentence);
        QVERIFY(one);
        const std::optional<QString> reading = PhoneLanguages::romanized(sentence.repeated(times));
        QVERIFY(reading);
        QCOMPARE(reading->size(), one->size() * times);
        // QVERIFY reports only the expression when it fails, where QCOMPARE would format both huge
        // strings; the size check before it gives the useful numbers.
        QVERIFY(*reading == one->repeated(times));
    }

    // Where a long text has nowhere to cut, it is cut between two characters, never inside a
    // surrogate pair nor before a mark: the reading keeps every letter.
    void aTextWithNowhereToCutReads()
    {
        // One repeat is four UTF-16 units: the letter, its combining acute and the two halves of
        // the emoji. The text is 8000 units long, far beyond the limit of 10.
        const QString text = QStringLiteral("д\u0301😀").repeated(2000);
        const std::optional<QString> reading = PhoneLanguages::romanizedInPieces(text, 10);
        QVERIFY(reading);
        QCOMPARE(reading, PhoneLanguages::romanizedInPieces(text, text.size()));
    }
};

QTEST_MAIN(PhoneLanguagesTest)
#include "tst_phone_languages.moc"
