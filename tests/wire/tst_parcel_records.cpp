/*
 * Checks the parcel records: the list, its parcels and the steps of each. Edit rows settle which
 * fixture changes read, and the slots follow optional values through reading, writing, equality
 * and hashing. The recurring rule is that an absent value and an empty or zero one are different,
 * and that no path may turn one into the other.
 */
#include "support/RecordChecks.h"
#include "wire/ParcelRecords.h"

#include <QSet>
#include <QtTest>

using namespace testsupport;

// Steps can go into a hashed set; parcels and their list are kept from it, and adding a qHash for
// them stops the build here.
static_assert(Hashable<ParcelEventDTO> && !Hashable<ParcelDTO> && !Hashable<ParcelsDTO>);
static_assert(!wire::HasIdentity<ParcelsDTO> && !wire::HasIdentity<ParcelEventDTO>);
// A list of tens of thousands of parcels holds no flag beside each optional value.
static_assert(sizeof(wire::Optional<QString>) == sizeof(QString) && sizeof(wire::Optional<double>) == sizeof(double));

class ParcelRecordsTest : public RecordGroupTest
{
    Q_OBJECT

    void editRows() override
    {
        const auto parcels = readerOf<ParcelsDTO>();
        const QString full = "parcels.get-full.json";
        editRow("a status code of its own", parcels, full, "parcels[0].status", "\"customs\"", true);
        editRow("a carrier not in the table", parcels, full, "parcels[1].carrier", "\"Hermes Nordic\"", true);
        // A parcel may have an empty list of steps, but the list itself must be there, as the next
        // row shows.
        editRow("a parcel without steps", parcels, full, "parcels[1].events", "[]", true);
        editRow("a parcel without events", parcels, full, "parcels[1].events", "", false);
        // 0 is a number and not a JSON false, and it is not converted.
        editRow("archived 0", parcels, full, "parcels[0].archived", "0", false);
        editRow("a number where the title belongs", parcels, full, "parcels[1].title", "42", false);
    }

private slots:
    // An optional text that is there but empty, and an optional number of 0, stay apart from
    // absent ones, on every reading path and written back.
    void emptyAndZeroAreNotAbsent_data()
    {
        // The members go in front of the required ones, so a text that is not empty must end with
        // a comma.
        QTest::addColumn<QByteArray>("members"); // of a parcel besides its required ones
        QTest::addColumn<bool>("there");
        QTest::newRow("empty and 0") << QByteArray(R"("problem":"","checked":0,)") << true;
        QTest::newRow("null") << QByteArray(R"("problem":null,"checked":null,)") << false;
        QTest::newRow("missing") << QByteArray() << false;
    }

    // wire::Optional takes no more room than its value, so absence has to be expressed within that
    // value. Empty text and 0 are where a mix-up would show.
    void emptyAndZeroAreNotAbsent()
    {
        QFETCH(QByteArray, members);
        QFETCH(bool, there);
        const QByteArray text = "{" + members
            + R"("archived":false,"carrier":"UPS","events":[],"id":"p",)"
              R"("number":"1","status":"out","statusTitle":"Out","title":"T"})";
        // The expected text has its members in alphabetical order, whatever order they were read
        // in: checked comes after carrier and problem after number. Absent ones are left out, even
        // where the input had null.
        const QByteArray written = there
            ? R"({"archived":false,"carrier":"UPS","checked":0,"events":[],"id":"p",)"
              R"("number":"1","problem":"","status":"out","statusTitle":"Out","title":"T"})"
            : R"({"archived":false,"carrier":"UPS","events":[],"id":"p",)"
              R"("number":"1","status":"out","statusTitle":"Out","title":"T"})";
        const ParcelDTO fromText = wire::decode<ParcelDTO>(text);
        // The second path goes through a JSONValue instead of straight from the text; both must
        // give the same record.
        const ParcelDTO fromResult = wire::decodeResult<ParcelDTO>(JSONValue::read(text));
        for (const ParcelDTO &parcel : {fromText, fromResult}) {
            QCOMPARE(parcel.problem.has_value(), there);
            // The fallback differs from the stored value, so it shows which was returned: with the
            // empty text there the result is empty, and without it \"none\". The 1 for checked
            // does the same beside a stored 0.
            QCOMPARE(parcel.problem.value_or(QStringLiteral("none")), there ? QString() : QStringLiteral("none"));
            QCOMPARE(parcel.checked.has_value(), there);
            QCOMPARE(parcel.checked.value_or(1), there ? 0.0 : 1.0);
            QCOMPARE(wire::encode(parcel), written);
        }
        QVERIFY(fromText == fromResult);
        ParcelDTO other = fromText;
        // Swaps present for absent in both fields and keeps the rest, so presence is all that can
        // make the records unequal.
        other.problem = there ? wire::Optional<QString>() : QString();
        other.checked = there ? wire::Optional<double>() : 0.0;
        QVERIFY(!(other == fromText));
    }

    void parcelsAreIdentifiedByTheirId()
    {
        QCOMPARE(fixtureRecord<ParcelsDTO>("parcels.get-full.json").parcels.at(1).identity(), "pc-2");
    }

    void parcelsDifferingOnlyInCheckedAreUnequal()
    {
        const auto a = fixtureRecord<ParcelsDTO>("parcels.get-full.json");
        // The first parcel of the fixture must have a checked time, since the next line changes
        // the value in place.
        ParcelsDTO b = a;
        *b.parcels[0].checked += 60;
        QVERIFY(!(a == b));
    }

    void stepsHashLikeTheyCompare()
    {
        const ParcelEventDTO step = fixtureRecord<ParcelsDTO>("parcels.get-full.json").parcels.at(0).events.at(0);
        ParcelEventDTO copy = step;
        QCOMPARE(qHash(step), qHash(copy));
        // "é" as one code point and as "e" with a combining accent are one text.
        copy.place = QString::fromUtf8("Mont\u00e9limar");
        ParcelEventDTO decomposed = step;
        // QString's own comparison goes by code units and would call these two texts different. As
        // the record treats them as equal, its hash must follow the same rule, or a set could keep
        // both.
        decomposed.place = QString::fromUtf8("Monte\u0301limar");
        QVERIFY(copy == decomposed);
        QCOMPARE(qHash(copy), qHash(decomposed));

        ParcelEventDTO absent = step;
        absent.place.reset();
        ParcelEventDTO empty = step;
        empty.place = QString();
        QVERIFY(!(absent == empty));
        // Three steps go in and two remain: the repeated absent one is merged, while the one with
        // an empty place stays separate.
        QCOMPARE(QSet<ParcelEventDTO>({absent, empty, absent}).size(), 2);
    }
};

QTEST_GUILESS_MAIN(ParcelRecordsTest)
#include "tst_parcel_records.moc"
