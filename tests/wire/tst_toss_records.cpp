#include "support/RecordChecks.h"
#include "wire/TossRecords.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace testsupport;

static_assert(!wire::HasIdentity<TossStartDTO> && !wire::HasIdentity<TossChunkDTO> && !wire::HasIdentity<TossInboxDTO>);

class TossRecordsTest : public RecordGroupTest
{
    Q_OBJECT

    void editRows() override
    {
        const auto start = readerOf<TossStartDTO>();
        const auto inbox = readerOf<TossInboxDTO>();
        editRow("chunk 262144.0", start, "toss.begin-full.json", "chunk", "262144.0", true);
        editRow("chunk 65536.5", start, "toss.begin-full.json", "chunk", "65536.5", false);
        editRow("a link offer without its link", inbox, "toss.inbox-full.json", "offers[1].link", "null", true);
        editRow("an offer of an unknown kind", inbox, "toss.inbox-full.json", "offers[0].kind", "\"archive\"", true);
        editRow("an offer without size", inbox, "toss.inbox-full.json", "offers[2].size", "", false);
        editRow("an inbox without receiving", inbox, "toss.inbox-full.json", "receiving", "", false);
    }

private slots:
    void offersAreIdentifiedByTheirId()
    {
        QCOMPARE(fixtureRecord<TossInboxDTO>("toss.inbox-full.json").offers.at(2).identity(), "of-3");
    }

    void equalityComparesTheDigestAsItIsWritten()
    {
        const auto a = fixtureRecord<TossInboxDTO>("toss.inbox-full.json");
        TossInboxDTO b = a;
        b.offers[0].sha256 = b.offers[0].sha256->toLower();
        QVERIFY(!(a == b));
        b = a;
        b.receiving += '.';
        QVERIFY(!(a == b));
    }

    // A piece that does not convert is the download's failure, not the record's.
    void pieceBytesConvertStrictly()
    {
        const auto piece = editedRecord<TossChunkDTO>("toss.fetch-full.json", "data", "\"Tm90ZXM\"");
        QVERIFY(piece && !piece->data.bytes());
        QCOMPARE(fixtureRecord<TossChunkDTO>("toss.fetch-minimal.json").data.bytes(), QByteArray());
    }

    // The test computer answers "toss.fetch" with the piece the inbox offers.
    void theOfferedFileMatchesThePiece()
    {
        const QByteArray bytes = *fixtureRecord<TossChunkDTO>("toss.fetch-full.json").data.bytes();
        const TossOfferDTO offer = fixtureRecord<TossInboxDTO>("toss.inbox-full.json").offers.at(0);
        QCOMPARE(offer.size, bytes.size());
        QCOMPARE(offer.sha256->toLower().toLatin1(),
                 QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
};

QTEST_GUILESS_MAIN(TossRecordsTest)
#include "tst_toss_records.moc"
