/*
 * Tests the records for handing files and links over in pieces. Edit rows change one member of a
 * fixture and say whether it must still read. The remaining tests follow a piece's Base64 text:
 * the record keeps it as written, and bytes() converts it on request, giving no value if that
 * fails. The last test ties two fixtures together, the offered file and the piece that carries it.
 */
#include "support/RecordChecks.h"
#include "wire/TossRecords.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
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
        // The reader does not tie the link to the kind of offer, so a link offer whose link is
        // null still reads. Size has no such freedom: one offer without it makes the whole inbox
        // unreadable.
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
        // This relies on the fixture's digest having at least one capital letter. Otherwise
        // lowering it would change nothing and the two records would stay equal.
        b.offers[0].sha256 = b.offers[0].sha256->toLower();
        QVERIFY(!(a == b));
        b = a;
        b.receiving += '.';
        QVERIFY(!(a == b));
    }

    // A piece that does not convert is the download's failure, not the record's.
    void pieceBytesConvertStrictly()
    {
        // The text has seven characters and lacks the padding that would fill its last group of
        // four. The record still reads, but bytes() gives no value. That differs from the minimal
        // fixture below, which converts to an empty array.
        const auto piece = editedRecord<TossChunkDTO>("toss.fetch-full.json", "data", "\"Tm90ZXM\"");
        QVERIFY(piece && !piece->data.bytes());
        QCOMPARE(fixtureRecord<TossChunkDTO>("toss.fetch-minimal.json").data.bytes(), QByteArray());
    }

    // A piece reads alike from its text, from a method's result (whose long strings stay UTF-8,
    // shared with the piece) and from Qt's tree, and is written back as it came.
    void piecesReadAlikeFromEveryTree_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("garbled"); // a character outside the alphabet halfway
        // Base64 makes 136536 characters of these 102400 bytes, against 8 for the short rows.
        const QByteArray longer(100 * 1024, '\x9c');
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("short") << QByteArray("Notes") << false;
        QTest::newRow("long") << longer << false;
        QTest::newRow("short, garbled") << QByteArray("Notes!") << true;
        QTest::newRow("long, garbled") << longer << true;
    }

    void piecesReadAlikeFromEveryTree()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, garbled);
        QByteArray data = bytes.toBase64();
        // The index is valid because the garbled rows are never empty. For "Notes!" the text has 8
        // characters, and the one at index 4 is replaced.
        if (garbled)
            data[data.size() / 2] = '*';
        // The member order and the lack of spaces matter, since the encoded record is compared
        // with this text byte for byte.
        const QByteArray text = "{\"data\":\"" + data + "\",\"last\":true}";
        const JSONValue result = JSONValue::read(text);
        const std::optional<TossChunkDTO> pieces[] = {
            wire::tryDecode<TossChunkDTO>(text),
            wire::tryDecode<TossChunkDTO>(result),
            wire::tryDecode<TossChunkDTO>(QJsonValue(QJsonDocument::fromJson(text).object())),
        };
        // A garbled piece is expected to have no bytes, though the record around it must read and
        // be written back unchanged.
        const std::optional<QByteArray> expected = garbled ? std::nullopt : std::optional(bytes);
        for (const std::optional<TossChunkDTO> &piece : pieces) {
            QVERIFY(piece && piece->last);
            QCOMPARE(piece->data.utf8, data);
            QVERIFY(piece->data.bytes() == expected);
            QCOMPARE(wire::encode(*piece), text);
        }
        // The value may hold no UTF-8 of its own only if the text is shorter than heldAsUtf8From.
        if (const QByteArray *held = result.toObject().at("data").heldUtf8())
            QCOMPARE(pieces[1]->data.utf8.constData(), held->constData());
        else
            QVERIFY(data.size() < JSONValue::heldAsUtf8From);
    }

    // The test computer answers "toss.fetch" with the piece the inbox offers.
    void theOfferedFileMatchesThePiece()
    {
        // The two fixtures must change together: new piece data needs a new size and digest in the
        // first offer. The size counts the converted bytes, not the Base64 characters, and the
        // digest is lowered because toHex() writes small letters.
        const QByteArray bytes = *fixtureRecord<TossChunkDTO>("toss.fetch-full.json").data.bytes();
        const TossOfferDTO offer = fixtureRecord<TossInboxDTO>("toss.inbox-full.json").offers.at(0);
        QCOMPARE(offer.size, bytes.size());
        QCOMPARE(offer.sha256->toLower().toLatin1(),
                 QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
};

QTEST_GUILESS_MAIN(TossRecordsTest)
#include "tst_toss_records.moc"
