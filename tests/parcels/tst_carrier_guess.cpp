// The carrier table and the guesses from tracking numbers.

#include "parcels/CarrierGuess.h"

#include <QLocale>
#include <QSet>
#include <QtTest>

namespace {

// Keeps the order and any duplicates, so comparing the result with a plain string list checks the
// sequence of the guesses as well as which carriers are in it.
QStringList idsOf(const QList<CarrierGuess::Carrier> &carriers)
{
    QStringList ids;
    for (const CarrierGuess::Carrier &carrier : carriers)
        ids.append(carrier.id);
    return ids;
}

} // namespace

class CarrierGuessTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row too. origin() changes the process-wide default locale, and without
    // this reset a row's language would carry over into the tests that follow.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // 29 rows, ids unique, the picker's order from Australia Post to the fallback.
    void theTable()
    {
        const QList<CarrierGuess::Carrier> &all = CarrierGuess::all();
        QCOMPARE(all.size(), 29);
        // The set drops duplicates: with 29 rows in the table, one repeated id would leave 28
        // entries here and fail the size check below.
        QSet<QString> ids;
        for (const CarrierGuess::Carrier &carrier : all) {
            ids.insert(carrier.id);
            QCOMPARE(carrier.mark.size(), 2);
        }
        QCOMPARE(ids.size(), 29);
        QCOMPARE(all.first().name, "Australia Post");
        QCOMPARE(all.at(18).name, "J&T Express");
        QCOMPARE(all.at(27).id, "intlpost");
        // Compares a whole row, colour included. The fallback has to stay last, at index 28, right
        // after "intlpost" at 27.
        QCOMPARE(all.last(), (CarrierGuess::Carrier{"other", "Any carrier (17TRACK)", "17", 0x2A78D6}));
        QCOMPARE(CarrierGuess::carrier("dhlecommerce").color, 0xD40511u);
        QCOMPARE(CarrierGuess::carrier("chinapost").mark, "CP");
    }

    // An id that matches no row gives the fallback row instead of an error, so a caller gets a
    // usable carrier even for an empty id. The match is exact and looks at ids alone.
    void carrierById_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("known") << "fedex"
                               << "FedEx";
        QTest::newRow("other itself") << "other"
                                      << "Any carrier (17TRACK)";
        QTest::newRow("ids are case-sensitive") << "AUSPOST"
                                                << "Any carrier (17TRACK)";
        QTest::newRow("empty") << ""
                               << "Any carrier (17TRACK)";
        QTest::newRow("a name is no id") << "UPS"
                                         << "Any carrier (17TRACK)";
    }

    void carrierById()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QCOMPARE(CarrierGuess::carrier(id).name, name);
    }

    void clean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("blanks and dashes") << " ab 12-34 5"
                                           << "AB12345";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("punctuation only") << " -./,!?\n"
                                          << "";
        // Upper-casing can lengthen the text: one ß becomes two letters, so lengths have to be
        // taken from the cleaned text and not from the typed one.
        QTest::newRow("full upper-casing") << "straße 1"
                                           << "STRASSE1";
        // Letters and digits are kept by their Unicode class, not by an ASCII range: the
        // Arabic-Indic digit stays while the dash between goes.
        QTest::newRow("letters of any script") << "äé-٣"
                                               << "ÄÉ٣";
        QTest::newRow("symbols dropped") << "1Z€9✓9\t9"
                                         << "1Z999";
    }

    void clean()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QCOMPARE(CarrierGuess::clean(text), cleaned);
    }

    void candidates_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("no rule takes it") << " ab 12-34 5" << QStringList{};
        QTest::newRow("five characters") << "SABCD" << QStringList{};
        // The text is nine characters as typed but cleans to SABCD, so the guard has to count
        // after cleaning. One more letter, as in the next row, reaches the rules.
        QTest::newRow("five, padded") << "S-A B.C D" << QStringList{};
        QTest::newRow("a sixth lets the rules run") << "SABCDE" << QStringList{"sendle"};
        QTest::newRow("lower case") << "1z999aa10123456784" << QStringList{"ups"};
        QTest::newRow("twelve digits") << "123456789012" << QStringList{"auspost", "aramex", "fedex", "tge"};
        QTest::newRow("ten digits") << "1234567890" << QStringList{"dhl", "hunter", "tge"};
        // The same number shape gives two guesses: the country letters at the end pick the
        // national post, here AU for auspost and CN in the next row for chinapost, and the general
        // "intlpost" follows it.
        QTest::newRow("postal item AU") << "RR123456785AU" << QStringList{"auspost", "intlpost"};
        QTest::newRow("postal item CN") << "LB123456789CN" << QStringList{"chinapost", "intlpost"};
        QTest::newRow("22 digits from 94") << "9400111899223100000000" << QStringList{"auspost", "usps"};
        QTest::newRow("23 digits: a carrier already found is skipped")
            << "12345678901234567890123" << QStringList{"auspost"};
        QTest::newRow("letters only") << "ABCDEFGH" << QStringList{"tge"};
        // This is the UPS number from the lower-case row with an X in front. A rule has to match
        // the whole cleaned text, so a valid number inside a longer one counts for nothing.
        QTest::newRow("anchored at both ends") << "X1Z999AA10123456784" << QStringList{};
        QTest::newRow("typed with blanks") << "tba 123 456 789 012" << QStringList{"amazon"};
        QTest::newRow("alternatives anchored whole") << "AE123456789" << QStringList{"cainiao", "tge"};
        QTest::newRow("fifteen digits") << "123456789012345" << QStringList{"fedex"};
        QTest::newRow("nine digits") << "123456789" << QStringList{"tnt", "hunter", "tge"};
    }

    // Rule order, each carrier once: a rule of a carrier already found is not tried again, a
    // later rule of another carrier still is.
    void candidates()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, ids);
        QCOMPARE(idsOf(CarrierGuess::candidates(number)), ids);
    }

    // Five user-perceived characters stay under the guard, however many code units they take.
    void theGuardCountsCharacters()
    {
        // Six letters outside the 16-bit range, each stored as two UTF-16 code units: 12 units but
        // 6 characters. left(10) cuts between two pairs and keeps five whole letters, which a
        // guard counting units would take for ten.
        const QString wide = QString::fromUcs4(U"\U0001D400\U0001D401\U0001D402\U0001D403\U0001D404\U0001D405");
        QCOMPARE(CarrierGuess::clean(wide).size(), 12);
        QCOMPARE(CarrierGuess::characters(CarrierGuess::clean(wide)), 6);
        QCOMPARE(CarrierGuess::characters(CarrierGuess::clean(wide.left(10))), 5);
        QVERIFY(CarrierGuess::candidates(wide.left(10)).isEmpty());
    }

    void origin_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("origin");
        QTest::newRow("English") << "en_AU"
                                 << "RR123456785AU"
                                 << "Sent from Australia";
        QTest::newRow("typed loosely") << "en_GB"
                                       << "rr 123 456 785 cn"
                                       << "Sent from China";
        // Only the region's name follows the default locale; the words "Sent from" stay English.
        QTest::newRow("the current locale's name") << "de_DE"
                                                   << "RR123456785FR"
                                                   << "Sent from Frankreich";
        QTest::newRow("no such region") << "en_AU"
                                        << "RR123456785XX"
                                        << "";
        QTest::newRow("not a postal item") << "en_AU"
                                           << "123456789012"
                                           << "";
        // Thirteen characters like a real postal item, but 11 stands where the country letters
        // belong, so no origin is read from it.
        QTest::newRow("digits where letters go") << "en_AU"
                                                 << "RR12345678511"
                                                 << "";
    }

    void origin()
    {
        QFETCH(QString, locale);
        QFETCH(QString, number);
        QFETCH(QString, origin);
        // Has to come before the call, since origin() takes no locale and names the region in the
        // default one.
        QLocale::setDefault(QLocale(locale));
        // A missing origin becomes the empty string that the last three rows expect.
        QCOMPARE(CarrierGuess::origin(number).value_or(QString()), origin);
    }
};

// No application object is created, so what is tested here has to work without one and without an
// event loop.
QTEST_APPLESS_MAIN(CarrierGuessTest)
#include "tst_carrier_guess.moc"
