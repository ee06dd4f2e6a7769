/*
 * Checks pairing codes and the small records used around pairing: hello, routes, notes and relay
 * details. A pairing code is the prefix KX1: followed by the base64 of a JSON object; the helpers
 * build a valid offer, change one thing in it and pack it, and PairingOffer::decode must accept or
 * refuse the result. The record slots need no fixtures and read short JSON texts written in place.
 */
#include "support/RecordChecks.h"
#include "wire/PairingRecords.h"

#include <QtTest>

using testsupport::readText;
using testsupport::with;

namespace {

// 32 bytes long, which makes 44 base64 characters with the padding and 43 without.
const QByteArray key32 = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1eff");

// The valid starting point: the rows change one member of it through with(), so a refusal can be
// put down to that member.
QJsonObject offer()
{
    return QJsonObject{{"v", 1},
                       {"name", "Studio"},
                       {"hosts", QJsonArray{"192.168.1.20", "studio.local"}},
                       {"port", 47100},
                       {"device", "A1B2"},
                       {"key", QString::fromLatin1(key32.toBase64(QByteArray::Base64UrlEncoding))}};
}

// The options change the outer base64 of the code alone; the key inside the object keeps the
// encoding it was given.
QString code(const QJsonObject &object,
             QByteArray::Base64Options options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
{
    return "KX1:" + QString::fromLatin1(QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(options));
}

// A code around JSON text as it stands, with the device's value spliced in.
QString codeWithDevice(const QByteArray &device)
{
    // The value is put in after the JSON was written. QJsonDocument would escape or drop what
    // these rows need, such as a raw tab or a repeated member. The device passed in brings its own
    // quotes, and the quoted A1B2 must occur once in the offer, because replace changes each place
    // it finds.
    QByteArray json = QJsonDocument(offer()).toJson(QJsonDocument::Compact);
    json.replace("\"A1B2\"", device);
    return "KX1:" + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString urlKey(const QByteArray &bytes, bool padded)
{
    return QString::fromLatin1(bytes.toBase64(padded ? QByteArray::Base64UrlEncoding
                                                     : QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

class PairingRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // The accepted rows must leave the key bytes and the first host alone, because the test
    // compares both for whatever decodes.
    void pairingCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        const QString good = code(offer());
        QTest::newRow("url alphabet, no padding") << good << true;
        QTest::newRow("url alphabet, padded") << code(offer(), QByteArray::Base64UrlEncoding) << true;
        QTest::newRow("standard alphabet") << code(offer(), QByteArray::Base64Encoding) << true;
        // White space around the code is ignored, but the next row shows that a line break within
        // it is not.
        QTest::newRow("white space around") << " \n\t" + good + "\r\n " << true;
        QTest::newRow("line break inside") << good.left(20) + "\n" + good.mid(20) << false;
        // mid(4) cuts off the four characters of the prefix, so this row differs from the good
        // code in letter case alone.
        QTest::newRow("lower-case prefix") << "kx1:" + good.mid(4) << false;
        QTest::newRow("no prefix") << good.mid(4) << false;
        QTest::newRow("prefix alone") << QStringLiteral("KX1:") << false;
        QTest::newRow("remainder 1") << good + "A" << false;
        // The base64 is valid here, so the refusal must come from the JSON step.
        QTest::newRow("not JSON") << "KX1:" + QString::fromLatin1(QByteArray("hello").toBase64()) << false;
        QTest::newRow("v 2") << code(with(offer(), "v", 2)) << false;
        QTest::newRow("v 1.0") << code(with(offer(), "v", 1.0)) << true;
        QTest::newRow("v 1.5") << code(with(offer(), "v", 1.5)) << false;
        QTest::newRow("no hosts") << code(with(offer(), "hosts", QJsonArray{})) << false;
        // The three port rows mark the edges: 0 is below the range, 65535 is the last port
        // accepted and 65536 is one too many.
        QTest::newRow("port 0") << code(with(offer(), "port", 0)) << false;
        QTest::newRow("port 65535") << code(with(offer(), "port", 65535)) << true;
        QTest::newRow("port 65536") << code(with(offer(), "port", 65536)) << false;
        QTest::newRow("empty device") << code(with(offer(), "device", "")) << false;
        // QJsonDocument writes the line feed as an escape, so the JSON is valid and the refusal is
        // about the decoded character. The NUL in the next row works the same way.
        QTest::newRow("device with a line feed") << code(with(offer(), "device", "A1\nX-Evil: 1")) << false;
        QTest::newRow("device with a NUL") << code(with(offer(), "device", QString("A1") + QChar(0))) << false;
        // The device goes into a header and every sealed request: text that is not JSON must not
        // quietly become another device.
        QTest::newRow("device spliced in as it was") << codeWithDevice("\"A1B2\"") << true;
        QTest::newRow("device with an escaped letter") << codeWithDevice("\"A1\\u0042\"") << true;
        // JSON has no \\x or \\a escape, and a lenient parser could drop the backslash and come up
        // with a different device.
        QTest::newRow("device with \\x") << codeWithDevice("\"\\x41\"") << false;
        QTest::newRow("device with \\a") << codeWithDevice("\"A\\a\"") << false;
        // The tab stands in the JSON as it is, and JSON allows control characters in a string only
        // as escapes.
        QTest::newRow("device with a raw tab") << codeWithDevice("\"A1\tB2\"") << false;
        // The spliced text closes the first value and adds a second device member; taking either
        // one would be a guess, so the code is refused.
        QTest::newRow("device twice") << codeWithDevice("\"A1B2\",\"device\":\"C3\"") << false;
        // This name is already taken by the relay record, so an offer may not use it.
        QTest::newRow("device of the relay record") << code(with(offer(), "device", "kx-relay")) << false;
        QTest::newRow("empty name") << code(with(offer(), "name", "")) << true;
        // QJsonObject drops a member set to Undefined, so the name is missing here, where the row
        // above has it empty.
        QTest::newRow("no name") << code(with(offer(), "name", QJsonValue::Undefined)) << false;
        QTest::newRow("extra member") << code(with(offer(), "extra", true)) << true;
        // One byte too few and one too many: the key must decode to exactly 32 bytes.
        QTest::newRow("31-byte key") << code(with(offer(), "key", urlKey(key32.left(31), false))) << false;
        QTest::newRow("33-byte key") << code(with(offer(), "key", urlKey(key32 + 'x', false))) << false;
        QTest::newRow("padded key") << code(with(offer(), "key", urlKey(key32, true))) << true;
        QTest::newRow("key not base64") << code(with(offer(), "key", "***")) << false;
    }

    void pairingCode()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const auto decoded = PairingOffer::decode(text);
        // Comparing has_value first ends the test on a wrong verdict, before the contents are
        // looked at.
        QCOMPARE(decoded.has_value(), accepted);
        if (decoded) {
            QCOMPARE(decoded->keyData(), key32);
            QCOMPARE(decoded->hosts.first(), "192.168.1.20");
        }
    }

    void keyWithOrWithoutPaddingGivesTheSameBytes()
    {
        // The local offer hides the helper of the same name. Only its key is set, so keyData must
        // work without the other fields.
        PairingOffer offer;
        offer.key = urlKey(key32, true);
        QCOMPARE(offer.keyData(), key32);
        offer.key = urlKey(key32, false);
        QCOMPARE(offer.keyData(), key32);
    }

    void helloRecord()
    {
        QVERIFY(readText<HelloDTO>("{\"app\":\"Kestrel\",\"version\":3,\"name\":\"Studio\"}"));
        QVERIFY(readText<HelloDTO>("{\"app\":\"Kestrel\",\"version\":3,\"name\":\"Studio\",\"kind\":null}"));
        // The version is required, while the kind may be null or missing, as the two texts above
        // show.
        QVERIFY(!readText<HelloDTO>("{\"app\":\"Kestrel\",\"name\":\"Studio\"}"));
        // The app's name is kept in the letter case it came in and is not compared with a known
        // name on reading.
        QCOMPARE(wire::decode<HelloDTO>(QByteArray("{\"app\":\"kestrel\",\"version\":3,\"name\":\"S\"}")).app,
                 "kestrel");
        QCOMPARE(wire::decode<HelloDTO>(
                     QByteArray("{\"app\":\"Kestrel\",\"version\":3,\"name\":\"S\",\"kind\":\"windows\"}"))
                     .kind,
                 "windows");
    }

    void routeAndNoteRecords()
    {
        QVERIFY(readText<AnywhereDTO>("{\"hosts\":[\"100.64.0.2\"],\"relay\":true,\"awayScreen\":false}"));
        QVERIFY(!readText<AnywhereDTO>("{\"hosts\":[],\"awayScreen\":false}"));
        QVERIFY(readText<NoteDTO>("{\"message\":\"\"}"));
        // Written out and read back, the record must equal the one it started from.
        const RelayInfoDTO relay{{}, "https://relay.example/box", "m-1"};
        QCOMPARE(wire::decode<RelayInfoDTO>(wire::encode(relay)), relay);
        QVERIFY(!readText<RelayInfoDTO>("{\"url\":\"https://relay.example\"}"));
    }
};

QTEST_GUILESS_MAIN(PairingRecordsTest)
#include "tst_pairing_records.moc"
