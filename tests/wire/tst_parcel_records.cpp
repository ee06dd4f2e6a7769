#include "support/RecordChecks.h"
#include "wire/ParcelRecords.h"

#include <QSet>
#include <QtTest>

using namespace testsupport;

static_assert(Hashable<ParcelEventDTO> && !Hashable<ParcelDTO> && !Hashable<ParcelsDTO>);
static_assert(!wire::HasIdentity<ParcelsDTO> && !wire::HasIdentity<ParcelEventDTO>);

class ParcelRecordsTest : public RecordGroupTest
{
    Q_OBJECT

    void editRows() override
    {
        const auto parcels = readerOf<ParcelsDTO>();
        const QString full = "parcels.get-full.json";
        editRow("a status code of its own", parcels, full, "parcels[0].status", "\"customs\"", true);
        editRow("a carrier not in the table", parcels, full, "parcels[1].carrier", "\"Hermes Nordic\"", true);
        editRow("a parcel without steps", parcels, full, "parcels[1].events", "[]", true);
        editRow("a parcel without events", parcels, full, "parcels[1].events", "", false);
        editRow("archived 0", parcels, full, "parcels[0].archived", "0", false);
        editRow("a number where the title belongs", parcels, full, "parcels[1].title", "42", false);
    }

private slots:
    void parcelsAreIdentifiedByTheirId()
    {
        QCOMPARE(fixtureRecord<ParcelsDTO>("parcels.get-full.json").parcels.at(1).identity(), "pc-2");
    }

    void parcelsDifferingOnlyInCheckedAreUnequal()
    {
        const auto a = fixtureRecord<ParcelsDTO>("parcels.get-full.json");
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
        decomposed.place = QString::fromUtf8("Monte\u0301limar");
        QVERIFY(copy == decomposed);
        QCOMPARE(qHash(copy), qHash(decomposed));

        ParcelEventDTO absent = step;
        absent.place.reset();
        ParcelEventDTO empty = step;
        empty.place = QString();
        QVERIFY(!(absent == empty));
        QCOMPARE(QSet<ParcelEventDTO>({absent, empty, absent}).size(), 2);
    }
};

QTEST_GUILESS_MAIN(ParcelRecordsTest)
#include "tst_parcel_records.moc"
