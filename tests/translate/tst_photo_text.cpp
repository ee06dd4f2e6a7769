#include "link/LinkFailure.h"
#include "translate/PhoneTranslator.h"
#include "translate/PhotoText.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// `lines` printed in black on white, one under the other, as a menu would have them.
QImage printed(const QList<QString> &lines)
{
    QImage picture(1000, 120 * int(lines.size()) + 80, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(60, 110 + 120 * i, lines.at(i));
    return picture;
}

// The words of a line in lower case, without what is not a letter or a digit.
QList<QString> words(const QString &line)
{
    return line.toLower().split(QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts);
}

// Most of the line's words were read: a recogniser over many languages may take a letter or two
// for another script's.
bool readWell(const QString &read, const QString &printedLine)
{
    const QList<QString> got = words(read);
    const QList<QString> wanted = words(printedLine);
    const qsizetype found = std::count_if(wanted.cbegin(), wanted.cend(),
                                          [&got](const QString &word) { return got.contains(word); });
    return found * 3 >= wanted.size() * 2;
}

const QDir installedPacks(QStringLiteral("/usr/share/tesseract-ocr/5/tessdata"));

} // namespace

// Photo text read by Tesseract over all the translator's languages at once, on pictures drawn
// for the test.
class PhotoTextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // Three lines come back as three, top to bottom, each without the break that ended it.
    void threePrintedLinesAreReadInOrder()
    {
        const QList<QString> menu{"Fresh bread every morning", "Coffee and tea", "Closed on Sundays"};
        const QList<QString> lines = PhoneTranslator::read(printed(menu));
        QCOMPARE(lines.size(), menu.size());
        for (int i = 0; i < menu.size(); ++i) {
            QVERIFY2(readWell(lines.at(i), menu.at(i)), qPrintable(lines.at(i)));
            QVERIFY2(!lines.at(i).contains(u'\n'), qPrintable(lines.at(i)));
        }
    }

    // A line in another script is read in its own letters.
    void anotherScriptIsReadToo()
    {
        const QList<QString> lines = PhoneTranslator::read(printed({QStringLiteral("Добро пожаловать")}));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(readWell(lines.first(), QStringLiteral("Добро пожаловать")), qPrintable(lines.first()));
    }

    void aPictureWithoutTextGivesNoLines_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("a white wall") << QColor(Qt::white);
        QTest::newRow("a grey wall") << QColor(128, 128, 128);
    }

    void aPictureWithoutTextGivesNoLines()
    {
        QFETCH(QColor, colour);
        QImage wall(800, 600, QImage::Format_RGB32);
        wall.fill(colour);
        QCOMPARE(PhoneTranslator::read(wall), QList<QString>{});
    }

    void linesAreShownAsFound_data()
    {
        QTest::addColumn<QString>("found");
        QTest::addColumn<std::optional<QString>>("shown");
        QTest::newRow("a line") << "Coffee\n" << std::optional<QString>("Coffee");
        QTest::newRow("a paragraph's last") << "Coffee and tea\n\n" << std::optional<QString>("Coffee and tea");
        QTest::newRow("spaces around the text stay") << "  Tea \t\n" << std::optional<QString>("  Tea \t");
        QTest::newRow("a break inside stays") << "Soup\nof the day\n" << std::optional<QString>("Soup\nof the day");
        QTest::newRow("only spaces and tabs") << " \t\u00a0\u3000\n" << std::optional<QString>();
        QTest::newRow("only breaks") << "\n\n" << std::optional<QString>();
        QTest::newRow("nothing") << "" << std::optional<QString>();
        QTest::newRow("a break between spaces is not a space") << " \n \n" << std::optional<QString>(" \n ");
    }

    void linesAreShownAsFound()
    {
        QFETCH(QString, found);
        QFETCH(std::optional<QString>, shown);
        QCOMPARE(photoLine(found), shown);
    }

    // A language pack that is not installed makes only that language unreadable: a photo in
    // another language is still read, whichever pack is missing (the first one included), and
    // only when there is no pack at all does a reading fail.
    void aMissingPackCostsOnlyItsLanguage_data()
    {
        QTest::addColumn<QList<QString>>("missing");
        QTest::newRow("English, the first") << QList<QString>{"eng"};
        QTest::newRow("all but Russian and Ukrainian")
            << QList<QString>{"eng", "heb", "jpn", "spa", "fra", "deu", "ita", "chi_sim", "chi_tra", "kor", "por",
                              "ara", "hin", "ind", "tha", "vie", "tur", "nld", "pol"};
    }

    void aMissingPackCostsOnlyItsLanguage()
    {
        QFETCH(QList<QString>, missing);
        const QDir installed(QStringLiteral("/usr/share/tesseract-ocr/5/tessdata"));
        QVERIFY(installed.exists());
        QTemporaryDir packs;
        for (const QString &entry : installed.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (!missing.contains(QFileInfo(entry).completeBaseName()))
                QVERIFY(QFile::link(installed.filePath(entry), packs.filePath(entry)));
        const QByteArray before = qgetenv("TESSDATA_PREFIX");
        qputenv("TESSDATA_PREFIX", packs.path().toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("TESSDATA_PREFIX", before); });

        const QList<QString> lines = PhoneTranslator::read(printed({QStringLiteral("Добро пожаловать")}));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(readWell(lines.first(), QStringLiteral("Добро пожаловать")), qPrintable(lines.first()));
    }

    // A chosen source language whose pack is missing is told by name, before anything is read;
    // another language, or one detected, is read with the packs there are.
    void theChosenLanguagesMissingPackIsTold_data()
    {
        QTest::addColumn<QList<QString>>("present");
        QTest::addColumn<std::optional<QString>>("language");
        QTest::addColumn<QString>("failure");
        QTest::newRow("Thai chosen, its pack missing") << QList<QString>{"eng", "rus"} << std::optional<QString>("th")
                                                       << "Reading Thai text needs its language pack.";
        QTest::newRow("Simplified Chinese chosen, its pack missing")
            << QList<QString>{"chi_tra", "rus"} << std::optional<QString>("zh-Hans")
            << "Reading Chinese (Simplified) text needs its language pack.";
        QTest::newRow("a region's code reads as its language")
            << QList<QString>{"rus"} << std::optional<QString>("pt-BR")
            << "Reading Portuguese (Brazil) text needs its language pack.";
        QTest::newRow("Russian chosen, its pack there")
            << QList<QString>{"rus"} << std::optional<QString>("ru") << QString();
        QTest::newRow("detected, English missing")
            << QList<QString>{"rus", "ukr"} << std::optional<QString>() << QString();
        QTest::newRow("a language without a pack of its own")
            << QList<QString>{"rus"} << std::optional<QString>("sv") << QString();
    }

    void theChosenLanguagesMissingPackIsTold()
    {
        QFETCH(QList<QString>, present);
        QFETCH(std::optional<QString>, language);
        QFETCH(QString, failure);
        QTemporaryDir folder;
        for (const QString &pack : present)
            QVERIFY(
                QFile::link(installedPacks.filePath(pack + ".traineddata"), folder.filePath(pack + ".traineddata")));
        const PhotoPacks packs{folder.path()};
        QCOMPARE(packs.present(), present);
        const QString cyrillic = QStringLiteral("Добро пожаловать");
        try {
            const QList<QString> lines = PhoneTranslator::read(printed({cyrillic}), language, packs);
            QVERIFY2(failure.isEmpty(), "read a language whose pack is missing");
            QCOMPARE(lines.size(), 1);
            QVERIFY2(readWell(lines.first(), cyrillic), qPrintable(lines.first()));
        } catch (const UserFacingError &error) {
            QCOMPARE(error.userText(), failure);
        }
    }

    void noPackAtAllIsAFailure()
    {
        QTemporaryDir empty;
        const QByteArray before = qgetenv("TESSDATA_PREFIX");
        qputenv("TESSDATA_PREFIX", empty.path().toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("TESSDATA_PREFIX", before); });
        QVERIFY_THROWS_EXCEPTION(UserFacingError, PhoneTranslator::read(printed({QStringLiteral("Coffee")})));
    }

    // Nothing to recognise is a failure with its own text, not an empty reading.
    void noPictureIsAFailure()
    {
        try {
            PhoneTranslator::read(QImage());
            QFAIL("read a picture that is not there");
        } catch (const UserFacingError &error) {
            QCOMPARE(error.userText(), "The text in that photo couldn't be read.");
        }
    }
};

QTEST_MAIN(PhotoTextTest)
#include "tst_photo_text.moc"
