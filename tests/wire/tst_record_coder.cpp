/*
 * Runs the record coder of namespace wire against two small record types and checks what it
 * accepts, refuses, writes and shares in memory. Many tests start from the one valid object that
 * full() builds, turn it into compact text, alter one spot by name or by substring, and read it
 * through one of several entry points: plain text, a parsed tree, a result value or a whole reply.
 * The entry points differ in their rule for integers, so the same input is often read through two
 * of them and compared. Test functions with a partner ending in _data run once for each row that
 * partner adds. The base64 tests at the end take Qt's own decoder or encoder as their reference.
 */
#include "support/RecordChecks.h"
#include "wire/LinkEnvelope.h"
#include "wire/PairingRecords.h"
#include "wire/Record.h"

#include <QtTest>

#include <cmath>

using testsupport::with;

namespace {

// The nested record of the tests: one required member and one optional, so that an element without
// a count still reads while one without a name fails its whole list.
struct Inner : wire::Record<Inner>
{
    QString name;
    std::optional<qint64> count;
    // Pairs each JSON name with the member it fills; the coder gets the record's layout from this
    // tuple, so a new member needs an entry here to take part in reading and writing.
    static constexpr auto fields()
    {
        return std::tuple{wire::field("name", &Inner::name), wire::field("count", &Inner::count)};
    }
};

// One field of every kind the coder knows.
struct Sample : wire::Record<Sample>
{
    QString text;
    bool flag = false;
    // The integer field most number tests aim at. Its value depends on the path taken: exact when
    // read straight from text, rounded to a double first when read from a result.
    qint64 whole = 0;
    double number = 0;
    QByteArray bytes;
    // Takes a value of any kind, yet as a field it is required: a missing member or a bare null
    // fails the record, while a null inside an array such as [1,"a",null] is accepted.
    JSONValue any;
    QList<Inner> items;
    QMap<QString, qint64> counts;
    // The two optional members may be missing. A null reads as absent, but a value of the wrong
    // kind, such as 5 for the note, still fails the whole record.
    std::optional<QString> note;
    std::optional<Inner> inner;
    static constexpr auto fields()
    {
        return std::tuple{wire::field("text", &Sample::text),   wire::field("flag", &Sample::flag),
                          wire::field("whole", &Sample::whole), wire::field("number", &Sample::number),
                          wire::field("bytes", &Sample::bytes), wire::field("any", &Sample::any),
                          wire::field("items", &Sample::items), wire::field("counts", &Sample::counts),
                          wire::field("note", &Sample::note),   wire::field("inner", &Sample::inner)};
    }
};

// The eight members of Sample that are not std::optional; note and inner are left out because they
// may be absent. A new required field belongs here and in full(), or the test for missing and null
// members passes it by.
const char *const requiredFields[] = {"text", "flag", "whole", "number", "bytes", "any", "items", "counts"};

// The valid starting point of the tests. Its second item has no count, and "AAEC" is base64 for
// the bytes 0, 1, 2. Several tests search the text made from it for exact pieces such as
// "whole":42 or {"k":7}, so a changed value here has to be followed there.
QJsonObject full()
{
    return QJsonObject{
        {"text", "hello"},
        {"flag", true},
        {"whole", 42},
        {"number", 2.5},
        {"bytes", "AAEC"},
        {"any", QJsonObject{{"x", 1}}},
        {"items", QJsonArray{QJsonObject{{"name", "a"}, {"count", 1}}, QJsonObject{{"name", "b"}}}},
        {"counts", QJsonObject{{"k", 7}}},
        {"note", "n"},
        {"inner", QJsonObject{{"name", "i"}}},
    };
}

// QJsonObject keeps its members sorted by name and the compact form adds no spaces, so the output
// is predictable: it begins {"any":{"x":1},"bytes":"AAEC" and ends with "whole":42}. The tests
// that replace substrings rely on that order and spacing.
QByteArray text(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The full sample's members in reverse order, with members of no field before and between them.
QByteArray reorderedSample()
{
    const QJsonObject object = full();
    // The leading member belongs to no field and holds an array with an object in it, so a reader
    // has to step over a nested value before it meets the first field.
    QByteArray json = "{\"first\":[{\"a\":null}]";
    const QStringList keys = object.keys();
    // Walking the sorted keys backwards gives whole, afterwhole, text, aftertext and so on down to
    // any and afterany. Each filler value is an escaped surrogate pair, which has to be accepted
    // even though no field takes it.
    for (auto key = keys.crbegin(); key != keys.crend(); ++key)
        json += ",\"" + key->toUtf8() + "\":" + json::write(object.value(*key)) + ",\"after" + key->toUtf8()
            + "\":\"\\ud83d\\ude00\"";
    return json + '}';
}

// True when the object, written out as text, reads as a Sample. The detour through text means the
// decoder meets Qt's spelling of a value, not the spelling a test row used.
bool reads(const QJsonObject &object)
{
    return testsupport::readText<Sample>(text(object)).has_value();
}

} // namespace

// QtTest calls the private slots one after another. The class holds no members, so each test
// builds its own input and does not depend on the order they run in.
class RecordCoderTest : public QObject
{
    Q_OBJECT

private slots:
    void fullAndMinimalRead()
    {
        const Sample sample = wire::decode<Sample>(text(full()));
        QCOMPARE(sample.text, "hello");
        QCOMPARE(sample.whole, 42);
        // The length is given because the first byte is zero: built from the bare literal, the
        // expected array would end there and be empty.
        QCOMPARE(sample.bytes, QByteArray("\x00\x01\x02", 3));
        QCOMPARE(sample.items.size(), 2);
        QVERIFY(!sample.items[1].count);
        QCOMPARE(sample.counts.value("k"), 7);
        QCOMPARE(sample.inner->name, "i");

        // Only the two optional members are taken out; the eight required ones stay, which makes
        // this the smallest object that still reads.
        QJsonObject minimal = full();
        minimal.remove("note");
        minimal.remove("inner");
        const Sample bare = wire::decode<Sample>(text(minimal));
        QVERIFY(!bare.note && !bare.inner);
    }

    void requiredFieldsMissingOrNullFail()
    {
        for (const char *name : requiredFields) {
            // QJsonObject drops a member that is set to Undefined, so this line covers the missing
            // member and the next one an explicit null. The field's name is passed as the message
            // to show which one failed.
            QVERIFY2(!reads(with(full(), name, QJsonValue::Undefined)), name);
            QVERIFY2(!reads(with(full(), name, QJsonValue::Null)), name);
        }
    }

    void values_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        // The json argument is the JSON text of the value alone, quotes included: "\"3\"" is the
        // string 3, and "3" is the number.
        const auto row = [](const char *name, const char *key, const char *json, bool accepted) {
            QTest::newRow(name) << QString::fromLatin1(key) << QByteArray(json) << accepted;
        };
        row("integer 3", "whole", "3", true);
        row("integer 3.0", "whole", "3.0", true);
        row("integer 3e0", "whole", "3e0", true);
        row("integer 3.5", "whole", "3.5", false);
        row("integer as text", "whole", "\"3\"", false);
        row("integer as true", "whole", "true", false);
        // 1e19 is a whole number but lies above the largest 64-bit integer, about 9.22e18, so it
        // has to be refused instead of wrapping or being clamped.
        row("integer beyond 64 bits", "whole", "1e19", false);
        row("boolean 1", "flag", "1", false);
        row("boolean as text", "flag", "\"true\"", false);
        row("number 3", "number", "3", true);
        row("number as text", "number", "\"2.5\"", false);
        row("string empty", "text", "\"\"", true);
        row("string as number", "text", "1", false);
        // Bytes need the standard alphabet and full padding: QQ== is one byte, while QQ, the same
        // digits without padding, is refused. The rows below add a space, a line break, the URL
        // alphabet and padding followed by more digits.
        row("bytes padded", "bytes", "\"QQ==\"", true);
        row("bytes empty", "bytes", "\"\"", true);
        row("bytes without padding", "bytes", "\"QQ\"", false);
        row("bytes with a space", "bytes", "\"Q Q==\"", false);
        row("bytes with a line break", "bytes", "\"QUFB\\nQUFB\"", false);
        row("bytes url alphabet", "bytes", "\"-_-_\"", false);
        row("bytes padding inside", "bytes", "\"QQ==QUFB\"", false);
        row("any kind for a JSON value", "any", "[1,\"a\",null]", true);
        // The first element is good and the second has a number for its name. Nothing is salvaged
        // from the list: one bad element makes the whole record fail.
        row("one bad element fails the list", "items", "[{\"name\":\"a\"},{\"name\":1}]", false);
        row("nested required missing", "items", "[{\"count\":1}]", false);
        row("list as object", "items", "{}", false);
        row("map value of the wrong kind", "counts", "{\"a\":1,\"b\":\"2\"}", false);
        row("optional of the wrong kind", "note", "5", false);
        row("optional nested record bad", "inner", "{\"name\":null}", false);
        // A member that no field claims is skipped, even when its value is nested, so a sender may
        // add members without breaking older readers.
        row("unknown member", "extra", "{\"deep\":[1,2]}", true);
    }

    void values()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        // The value is parsed and the object written out again before it is read, so a notation
        // such as 3e0 need not reach the decoder as spelled. integersReadStraightFromText covers
        // notation by putting the number into the text itself.
        QCOMPARE(reads(with(full(), key, json::parse(json))), accepted);
    }

    void optionalNullReadsAbsentAndIsNotWritten()
    {
        // An absent optional is left out of the output, not written as null; the check on inner
        // shows that an optional with a value is still written.
        const Sample sample = wire::decode<Sample>(text(with(full(), "note", QJsonValue::Null)));
        QVERIFY(!sample.note);
        const QJsonObject written = QJsonDocument::fromJson(wire::encode(sample)).object();
        QVERIFY(!written.contains("note"));
        QVERIFY(written.contains("inner"));
    }

    void writesCompactTextThatReadsBack()
    {
        const Sample sample = wire::decode<Sample>(text(full()));
        const QByteArray written = wire::encode(sample);
        // This check works because no string in full() holds a space or a line break; a sample
        // text with a space in it would fail here without any fault in the writer.
        QVERIFY(!written.contains(' ') && !written.contains('\n'));
        QVERIFY(written.contains("\"whole\":42"));
        QVERIFY(written.contains("\"number\":2.5"));
        QVERIFY(written.contains("\"bytes\":\"AAEC\""));
        QCOMPARE(wire::decode<Sample>(written), sample);

        // Written after what a buffer holds, in its room, it is the same text.
        QByteArray start("room");
        // Room for the four bytes of "room" and the whole record is reserved before the address is
        // taken, since reserve may move the data.
        start.reserve(4 + written.size());
        const char *room = start.constData();
        // The buffer is moved in so that it has a single owner; a shared QByteArray would have to
        // be copied before it is written to. The equal address below then shows that the text was
        // added in place.
        const QByteArray after = wire::encodeAfter(std::move(start), sample);
        QCOMPARE(after, "room" + written);
        QCOMPARE(after.constData(), room);
    }

    void writingANonFiniteNumberFails()
    {
        Sample sample = wire::decode<Sample>(text(full()));
        sample.number = std::nan("");
        QVERIFY_THROWS_EXCEPTION(wire::EncodeError, wire::encode(sample));
        // A finite number goes back in, so the second failure can come only from the infinity
        // inside the JSON value. JSON has no spelling for NaN or infinity, hence an error and no
        // text.
        sample.number = 1;
        sample.any = JSONValue(JSONValue::Array{JSONValue(HUGE_VAL)});
        QVERIFY_THROWS_EXCEPTION(wire::EncodeError, wire::encode(sample));
    }

    void largeIntegersKeepTheirExactnessOnlyFromText()
    {
        // 9007199254740993 is 2^53 + 1, the first whole number a double can't hold. It lies midway
        // between two doubles and rounds to the even one, 2^53 or 9007199254740992, which is what
        // the result path gives.
        const QByteArray json = text(with(full(), "whole", QJsonValue(qint64(9007199254740993))));
        json::parse(json); // well-formed
        QCOMPARE(wire::decode<Sample>(json).whole, 9007199254740993);
        // On the result path every number has been a double first.
        QCOMPARE(wire::decodeResult<Sample>(JSONValue::read(json)).whole, 9007199254740992);
    }

    // Straight from text an integer field reads the number's exact value, whatever its notation,
    // and fails when that value is not whole or lies outside 64 bits.
    void integersReadStraightFromText_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<std::optional<qint64>>("whole");
        // The number's own text also serves as the row's name, and std::nullopt as the expected
        // value means that the record must not read.
        const auto row = [](const char *number, std::optional<qint64> whole) {
            QTest::newRow(number) << QByteArray(number) << whole;
        };
        row("42", 42);
        row("3.0", 3);
        row("3e0", 3);
        row("1E2", 100);
        row("-0", 0);
        row("9007199254740993", 9007199254740993);
        row("-9007199254740993", -9007199254740993);
        row("9223372036854775807", std::numeric_limits<qint64>::max());
        row("-9223372036854775808", std::numeric_limits<qint64>::min());
        row("3.5", std::nullopt);
        // This is 2^63, one above the largest qint64. Its negative counterpart is the smallest
        // qint64 and is accepted two rows up.
        row("9223372036854775808", std::nullopt);
        // Beyond 64 bits a whole number is the nearest double: here -2^63, which is in range.
        row("-9223372036854775809", std::numeric_limits<qint64>::min());
        row("100000000000000000000", std::nullopt);
        row("-100000000000000000000", std::nullopt);
    }

    void integersReadStraightFromText()
    {
        QFETCH(QByteArray, number);
        QFETCH(std::optional<qint64>, whole);
        QByteArray json = text(full());
        // The number is put into the text directly, not through a QJsonObject, so that its
        // notation and all its digits reach the reader. The check that follows catches a
        // replacement that found nothing to replace.
        json.replace("\"whole\":42", "\"whole\":" + number);
        QVERIFY(json.contains(number));
        const auto read = testsupport::readText<Sample>(json);
        QCOMPARE(read.has_value(), whole.has_value());
        if (read)
            QCOMPARE(read->whole, *whole);
    }

    // Numbers of any size read from text as the nearest double, in number fields and JSON values.
    void numbersReadStraightFromText()
    {
        QByteArray json = text(full());
        json.replace("\"number\":2.5", "\"number\":100000000000000000000");
        // Three cases in one array: a number of 21 digits that rounds to the nearest double, 2^53
        // + 1 that rounds down to 2^53, and a negative zero that has to keep its sign.
        json.replace("\"any\":{\"x\":1}", "\"any\":[123456789012345678901,9007199254740993,-0]");
        const Sample sample = wire::decode<Sample>(json);
        QCOMPARE(sample.number, 1e20);
        QCOMPARE(sample.any, JSONValue(JSONValue::Array{1.2345678901234568e20, 9007199254740992.0, 0}));
        // Equality holds between 0 and -0, so the comparison above would pass without the sign;
        // only signbit tells the two apart.
        QVERIFY(std::signbit(sample.any.toArray().at(2).toNumber()));
    }

    void recordsFromTextThatIsNotJSONFail()
    {
        const QByteArray json = text(full());
        // The unchanged text must read first, otherwise the failures below could have a cause
        // other than the fault each one puts in.
        QVERIFY(testsupport::readText<Sample>(json));
        QByteArray twice = json;
        twice.replace("\"flag\":true", "\"flag\":false,\"flag\":true");
        QVERIFY(!testsupport::readText<Sample>(twice));
        QByteArray escaped = json;
        escaped.replace("\"text\":\"hello\"", "\"text\":\"h\\x65llo\"");
        QVERIFY(!testsupport::readText<Sample>(escaped));
        QByteArray bareFraction = json;
        bareFraction.replace("\"number\":2.5", "\"number\":.5");
        QVERIFY(!testsupport::readText<Sample>(bareFraction));
    }

    // A record read as its text goes still checks every value it has no field for, and every
    // value it hands to a JSON value, as strictly as the trees do: wherever the fault stands, the
    // record does not read, from a stored text, a result's text or a reply.
    void recordsReadInOrderCheckEveryValue_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray sample = text(full());
        // Adds a row for the sample with one piece replaced. A pattern that matches nothing would
        // leave a valid text and a misleading row, so the text has to differ from the sample
        // before the row is added.
        const auto row = [&](const char *name, const QByteArray &from, const QByteArray &to) {
            QByteArray json = sample;
            json.replace(from, to);
            QVERIFY2(json != sample, name);
            QTest::newRow(name) << json;
        };
        // Puts the same faulty value in three places, which gives three rows per fault: under an
        // unknown name at the start of the record, inside the JSON value, and under an unknown
        // name in the second item. The first pattern relies on "any" being the first member of the
        // sorted text.
        const auto everywhere = [&](const char *fault, const QByteArray &value) {
            row(qPrintable(QStringLiteral("%1, a member of no field").arg(fault)), "{\"any\"",
                "{\"extra\":" + value + ",\"any\"");
            row(qPrintable(QStringLiteral("%1, in a JSON value").arg(fault)), "{\"x\":1}", "{\"x\":" + value + "}");
            row(qPrintable(QStringLiteral("%1, in a nested record").arg(fault)), "{\"name\":\"b\"",
                "{\"more\":" + value + ",\"name\":\"b\"");
        };
        everywhere("duplicate member", "{\"k\":1,\"k\":2}");
        everywhere("duplicate member, once escaped", "{\"a\":1,\"\\u0061\":1}");
        everywhere("lone surrogate", "\"\\ud800\"");
        everywhere("bad escape", "\"\\x41\"");
        everywhere("raw control character", "\"a\x01z\"");
        // The byte 0xE9 is é in Latin-1, but followed by a quote it is not valid UTF-8.
        everywhere("Latin-1 text", "\"caf\xe9\"");
        everywhere("number beyond a double", "1e400");
        everywhere("point without fraction", "[1.]");
        everywhere("leading zero", "01");
        everywhere("short null", "[nul]");
        // The brackets add to the levels already open around them: 513 in all for a member of the
        // record, 514 inside the JSON value, 515 inside an item of the list.
        everywhere("nested too deep", QByteArray(512, '[') + QByteArray(512, ']'));
        row("a field's name twice", "\"flag\":true", "\"flag\":true,\"flag\":true");
        row("a field's name twice, once escaped", "\"flag\":true", "\"flag\":true,\"\\u0066lag\":true");
        row("a name of no field twice", "\"flag\":true", "\"x\":1,\"flag\":true,\"x\":1");
        row("a nested record's field twice", "{\"name\":\"b\"", "{\"name\":\"c\",\"name\":\"b\"");
        // Both orders matter for a map: here the repeated names arrive in sorted order and next to
        // each other, in the next row another name stands between them and the order is broken.
        row("a map's name twice, members in order", "{\"k\":7}", "{\"a\":1,\"k\":7,\"k\":7}");
        row("a map's name twice, members in reverse", "{\"k\":7}", "{\"z\":1,\"k\":7,\"a\":1,\"k\":7}");
        QTest::newRow("text after the record") << sample + " 1";
    }

    void recordsReadInOrderCheckEveryValue()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!testsupport::readText<Sample>(json));
        QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::decodeResultText<Sample>(json));
        // Wraps the faulty text as the result of an otherwise good reply with the matching id, so
        // that the refusal can come only from the result.
        const QByteArray reply = "{\"id\":\"r\",\"ok\":true,\"result\":" + json + '}';
        QVERIFY(!wire::answeredResult<Sample>(reply, QStringLiteral("r")));
    }

    // The same text read as it goes and through the tree gives the same record, its members in
    // any order, those of no field between them.
    void recordsReadInOrderAsFromTheTree()
    {
        const QByteArray reordered = reorderedSample();
        const Sample fromTree = wire::decodeValue<Sample>(json::parse(reordered));
        // Plain reading is compared with the plain tree and result reading with the result tree,
        // because the two paths treat large integers differently.
        QCOMPARE(wire::decode<Sample>(reordered), fromTree);
        QCOMPARE(wire::decodeResultText<Sample>(reordered), wire::decodeResult<Sample>(JSONValue::read(reordered)));
        QByteArray many = "{";
        // Makes 300 names in scattered order: i = 300 gives 2375700 % 1000 = 700 and so "700x300",
        // the next one "781x299". The i at the end keeps names distinct where the first part could
        // repeat, since a duplicate would fail the read. An escaped é and an empty name complete
        // the map.
        for (int i = 300; i > 0; --i)
            many += "\"" + QByteArray::number(i * 7919 % 1000) + "x" + QByteArray::number(i)
                + "\":" + QByteArray::number(i) + ',';
        many += "\"\\u00e9\":0,\"\":-1}";
        // The extra parentheses keep the comma of the QMap type from being taken as a separator
        // between the macro's arguments.
        QCOMPARE((wire::decode<QMap<QString, qint64>>(many)),
                 (wire::decodeValue<QMap<QString, qint64>>(json::parse(many))));
    }

    // Under a list head every list read in order keeps its first elements and leaves the rest
    // unread (an element there that would not read is not looked at); the rest of the record
    // reads as it always does, and once the head has gone lists read whole again.
    void aListHeadKeepsTheFirstElements()
    {
        QJsonObject object = full();
        QJsonArray items;
        // Six elements numbered 0 to 5. Compact text sorts their members, so the last one is
        // {"count":5,"name":"5"}, the exact piece that is replaced below.
        for (int n = 0; n < 6; ++n)
            items.append(QJsonObject{{"name", QString::number(n)}, {"count", n}});
        object.insert("items", items);
        QByteArray json = text(object);
        // The last element has no name: the whole refuses it, a head of fewer leaves it unread.
        const QByteArray broken = QByteArray(json).replace(R"({"count":5,"name":"5"})", R"({"count":5})");
        QVERIFY(broken != json);
        for (const qsizetype rows : {0, 2, 5}) {
            // The limit holds for as long as this object lives. It is made anew in each round and
            // ends with it, so after the loop no limit is left and the last two checks read lists
            // whole.
            const wire::ListHead head(rows);
            // With 5 rows the elements 0 to 4 are read and the nameless element 5 is just beyond
            // them, so the broken text gives the same record as the good one.
            for (QByteArray text : {json, broken}) {
                const std::optional<Sample> read = wire::readInOrder<Sample>(text, true);
                QVERIFY(read);
                QCOMPARE(read->items.size(), rows);
                for (qsizetype n = 0; n < rows; ++n)
                    QCOMPARE(read->items.at(n).name, QString::number(n));
                QCOMPARE(read->text, "hello");
                QCOMPARE(read->counts.value("k"), 7);
                QCOMPARE(read->inner->name, "i");
            }
        }
        QCOMPARE(wire::readInOrder<Sample>(json, true)->items.size(), 6);
        QVERIFY(!wire::readInOrder<Sample>(broken, true));
    }

    // A reply is read as its result's record only when it is a success for the request asked;
    // its result's integers follow the double rule, as a result's do.
    void repliesReadTheirResultsByTheResultRules()
    {
        const QByteArray result = text(with(full(), "whole", QJsonValue(qint64(9007199254740993))));
        const auto reply = [&](const QByteArray &head) { return "{" + head + ",\"result\":" + result + "}"; };
        const auto answered = wire::answeredResult<Sample>(reply("\"id\":\"r\",\"ok\":true"), QStringLiteral("r"));
        QVERIFY(answered);
        QCOMPARE(answered->whole, 9007199254740992);
        QCOMPARE(*answered, wire::decodeResult<Sample>(JSONValue::read(result)));
        // From here on one thing is wrong at a time: another request's id, ok set to false, an
        // error beside a success, and the id given twice. Each alone is enough for no record.
        QVERIFY(!wire::answeredResult<Sample>(reply("\"id\":\"other\",\"ok\":true"), QStringLiteral("r")));
        QVERIFY(!wire::answeredResult<Sample>(reply("\"id\":\"r\",\"ok\":false"), QStringLiteral("r")));
        QVERIFY(!wire::answeredResult<Sample>(reply("\"id\":\"r\",\"ok\":true,\"error\":1"), QStringLiteral("r")));
        QVERIFY(!wire::answeredResult<Sample>(reply("\"id\":\"r\",\"ok\":true,\"id\":\"r\""), QStringLiteral("r")));
        // No result, or null, reads as the null a result without one is.
        const auto none = wire::answeredResult<std::optional<Inner>>("{\"id\":\"r\",\"ok\":true}", QStringLiteral("r"));
        // Two levels of optional: the outer one says that the reply was read, the inner one that
        // its result is null. A plain Inner has no way to express null, so the next check expects
        // no record at all.
        QVERIFY(none && !*none);
        QVERIFY(!wire::answeredResult<Inner>("{\"id\":\"r\",\"ok\":true,\"result\":null}", QStringLiteral("r")));
    }

    // A reply read beside the record read before reads as it would alone, and shares with that
    // record what is the same down to its code units: a list whose elements all are, each element
    // that is, each text that is. A canonically equal text or a -0 for a 0 is the new one's own.
    void readingBesideTheRecordBeforeSharesWhatIsTheSame_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<bool>("listShared");
        QTest::addColumn<QList<bool>>("namesShared"); // each element's name, by its position
        QTest::newRow("the same") << QByteArray(R"([{"name":"a","count":1},{"name":"\u1e03"}])") << true
                                  << QList<bool>{true, true};
        // Only the second element's count differs from before. The list and that element are new,
        // yet its name has the same code units and still shares the earlier data.
        QTest::newRow("one changed") << QByteArray(R"([{"name":"a","count":1},{"name":"\u1e03","count":2}])") << false
                                     << QList<bool>{true, true};
        QTest::newRow("one more") << QByteArray(R"([{"name":"a","count":1},{"name":"\u1e03"},{"name":"a"}])") << false
                                  << QList<bool>{true, true, false};
        QTest::newRow("one fewer") << QByteArray(R"([{"name":"a","count":1}])") << false << QList<bool>{true};
        // Sharing goes by position: both names occur in the earlier list, but each at the other
        // index, so neither is shared.
        QTest::newRow("moved") << QByteArray(R"([{"name":"\u1e03"},{"name":"a","count":1}])") << false
                               << QList<bool>{false, false};
        QTest::newRow("canonically equal")
            << QByteArray(R"([{"name":"a","count":1},{"name":"b\u0307"}])") << false << QList<bool>{true, false};
    }

    void readingBesideTheRecordBeforeSharesWhatIsTheSame()
    {
        QFETCH(QByteArray, items);
        QFETCH(bool, listShared);
        QFETCH(QList<bool>, namesShared);
        const auto reply = [](const QByteArray &list, const QByteArray &number) {
            return R"({"id":"r","ok":true,"result":{"text":"h\u00e9llo","flag":true,"whole":1,"number":)" + number
                + R"(,"bytes":"","any":{},"items":)" + list + R"(,"counts":{},"inner":{"name":"i"}}})";
        };
        // The record read before, with the number 0 and two items. It has to outlive the
        // comparisons below, which look at the addresses of its data.
        const auto before = wire::answeredResult<Sample>(reply(R"([{"name":"a","count":1},{"name":"\u1e03"}])", "0"),
                                                         QStringLiteral("r"));
        QVERIFY(before);
        const Sample &was = *before;
        const QByteArray text = reply(items, "-0");
        const auto beside = wire::answeredResult<Sample>(text, QStringLiteral("r"), &was);
        const auto alone = wire::answeredResult<Sample>(text, QStringLiteral("r"));
        QVERIFY(beside && alone);
        // Equality of records lets -0 pass for 0 and canonically equal texts pass for each other,
        // so it can't show that the new record kept its own values. The name loop and the signbit
        // check below do that.
        QCOMPARE(*beside, *alone);
        QCOMPARE(beside->items.size(), namesShared.size());
        for (qsizetype i = 0; i < beside->items.size(); ++i)
            QCOMPARE(beside->items.at(i).name, alone->items.at(i).name);
        // Equal addresses mean one shared buffer, not merely equal contents. constData is used
        // because, unlike data(), it does not detach a shared container.
        QCOMPARE(beside->items.constData() == was.items.constData(), listShared);
        // An element past the end of the earlier list has no counterpart and counts as not shared,
        // which is why the third name in the row "one more" is expected to be false.
        for (qsizetype i = 0; i < namesShared.size(); ++i) {
            const bool shared = i < was.items.size()
                && beside->items.at(i).name.constData() == was.items.at(i).name.constData();
            QVERIFY2(shared == namesShared.at(i), qPrintable(QString::number(i)));
        }
        QCOMPARE(beside->text.constData(), was.text.constData());
        QCOMPARE(beside->inner->name.constData(), was.inner->name.constData());
        QVERIFY(std::signbit(beside->number));
    }

    // Within one read, a text that comes again is the one read first: the rows of a long list
    // hold a repeated carrier or label once, whichever fields it is in and however it was
    // escaped. Texts that differ, down to a code unit, stay apart.
    void equalTextsOfOneReadShareTheirData_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QStringList>("shared"); // pairs of places, "a b"
        QTest::addColumn<QStringList>("apart");
        QTest::newRow("in a list") << QByteArray(
            R"("text":"t","items":[{"name":"Post"},{"name":"Post"},{"name":"Pos"}])")
                                   << QStringList{"item0 item1"} << QStringList{"item0 item2", "item1 item2"};
        QTest::newRow("in different fields")
            << QByteArray(R"("text":"Post","note":"Post","inner":{"name":"Post"},"items":[{"name":"Post"}])")
            << QStringList{"text note", "text inner", "text item0"} << QStringList{};
        // Both spell héllo: one escapes the é, the other escapes the l and has the é as plain
        // UTF-8. Sharing is decided on the decoded text, so the spelling makes no difference.
        QTest::newRow("escaped or not") << QByteArray(R"("text":"h\u00e9llo","note":"hé\u006clo","items":[])")
                                        << QStringList{"text note"} << QStringList{};
        QTest::newRow("letter case") << QByteArray(R"("text":"Post","note":"post","items":[])") << QStringList{}
                                     << QStringList{"text note"};
        // U+1E03 and b followed by U+0307 are the same text to Unicode and to record equality, but
        // they are different code units and so must not be merged.
        QTest::newRow("canonically equal") << QByteArray(R"("text":"\u1e03","note":"b\u0307","items":[])")
                                           << QStringList{} << QStringList{"text note"};
        const QByteArray label(64, 'x');
        QTest::newRow("64 code units") << QByteArray("\"text\":\"" + label + "\",\"note\":\"" + label
                                                     + "\",\"items\":[]")
                                       << QStringList{"text note"} << QStringList{};
    }

    void equalTextsOfOneReadShareTheirData()
    {
        QFETCH(QByteArray, members);
        QFETCH(QStringList, shared);
        QFETCH(QStringList, apart);
        const QByteArray json = R"({"flag":true,"whole":1,"number":1,"bytes":"","any":{},"counts":{},)" + members + '}';
        const Sample alone = wire::decode<Sample>(json);
        const Sample tree = wire::decodeValue<Sample>(QJsonDocument::fromJson(json).object());
        QCOMPARE(alone, tree);
        // Turns a place name from the rows into the string it stands for. For an item, the digits
        // after the four letters are the index, so item2 gives items.at(2).
        const auto at = [&](const QString &place) -> const QString & {
            if (place == u"text")
                return alone.text;
            if (place == u"note")
                return *alone.note;
            if (place == u"inner")
                return alone.inner->name;
            return alone.items.at(place.mid(4).toInt()).name;
        };
        for (const QString &pair : shared) {
            const QStringList places = pair.split(u' ');
            QCOMPARE(at(places[0]), at(places[1]));
            QVERIFY2(at(places[0]).isSharedWith(at(places[1])), qPrintable(pair));
        }
        for (const QString &pair : apart) {
            const QStringList places = pair.split(u' ');
            // QString compares code units here, so the canonically equal pair counts as different
            // although record equality would accept it.
            QVERIFY2(at(places[0]) != at(places[1]), qPrintable(pair));
            QVERIFY2(!at(places[0]).isSharedWith(at(places[1])), qPrintable(pair));
        }
        // Each read keeps its own texts: nothing is held from one read to the next, or between
        // the pool's threads.
        const Sample again = wire::decode<Sample>(json);
        QCOMPARE(again, alone);
        // The first record is still alive at this point, so its buffer can't have been freed and
        // handed out again; different data really means that nothing was carried over.
        QVERIFY(!again.text.isSharedWith(alone.text));
    }

    void equalityIsMemberWise()
    {
        const Sample a = wire::decode<Sample>(text(full()));
        Sample b = a;
        QVERIFY(a == b);
        // The count was absent before, so this shows that an absent optional is not equal to one
        // that holds zero.
        b.items[1].count = 0;
        QVERIFY(!(a == b));
        b = a;
        b.note.reset();
        QVERIFY(!(a == b));
        // "é" as one code point and as e + combining accent are the same text.
        b = a;
        Sample c = a;
        b.text = QString::fromUtf8("caf\u00e9");
        c.text = QString::fromUtf8("cafe\u0301");
        QVERIFY(b == c);
    }

    void decodeReportsWhereItFailed()
    {
        try {
            wire::decode<Sample>(text(with(full(), "items", json::parse("[{\"name\":\"a\"},{\"name\":1}]"))));
            QFAIL("should not read");
        } catch (const wire::DecodeError &error) {
            // The message leads from the record to the faulty value, with list positions counted
            // from zero: the second item's name is items[1].name.
            QCOMPARE(QString::fromUtf8(error.what()), "items[1].name expected a string");
        }
    }

    void resultsReadIntoRecords()
    {
        QCOMPARE(wire::decodeResult<NoteDTO>(JSONValue::read("{\"message\":\"hi\",\"more\":1}")).message, "hi");
        QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::decodeResult<NoteDTO>(JSONValue::read("{\"message\":null}")));
        // A default JSONValue can't become a record, but the optional in the next line takes it as
        // absent. A JSONValue target gets the value back unchanged.
        QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::decodeResult<NoteDTO>(JSONValue()));
        QVERIFY(!wire::decodeResult<std::optional<NoteDTO>>(JSONValue()));
        const JSONValue any = JSONValue::read("[1,{\"a\":\"b\"}]");
        QCOMPARE(wire::decodeResult<JSONValue>(any), any);
    }

    void integerFieldsOfAResultFollowTheDoubleRule()
    {
        QCOMPARE(wire::decodeResult<RelayInfoDTO>(JSONValue::read("{\"url\":\"u\",\"mailbox\":\"m\"}")).mailbox, "m");
        const auto hello = [](const char *version) {
            // Builds the value from text, so that each caller decides how the version number is
            // spelled.
            return wire::decodeResult<HelloDTO>(
                JSONValue::read(QByteArray("{\"app\":\"Kestrel\",\"name\":\"n\",\"version\":") + version + "}"));
        };
        QCOMPARE(hello("7.0").version, 7);
        QVERIFY_THROWS_EXCEPTION(wire::DecodeError, hello("7.25"));
        QCOMPARE(hello("9007199254740993").version, 9007199254740992);
    }

    // Bytes read from text take exactly what Qt's strict decoder takes with whole padding, from
    // bytes and from UTF-16 text alike.
    void base64IsStrict_data()
    {
        QTest::addColumn<QString>("text");
        // The rows hold inputs only. What is expected comes from Qt in the test itself, so a row
        // can be added without working out its verdict by hand.
        QTest::newRow("empty") << QString();
        QTest::newRow("no padding") << QStringLiteral("TWFu");
        QTest::newRow("one =") << QStringLiteral("TWE=");
        QTest::newRow("two =") << QStringLiteral("TQ==");
        QTest::newRow("every digit") << QStringLiteral(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
        QTest::newRow("padding missing") << QStringLiteral("TQ");
        QTest::newRow("one = missing") << QStringLiteral("TWE");
        QTest::newRow("too much padding") << QStringLiteral("T===");
        QTest::newRow("only padding") << QStringLiteral("====");
        QTest::newRow("= inside") << QStringLiteral("TQ==TWFu");
        QTest::newRow("= before a digit") << QStringLiteral("TW=u");
        QTest::newRow("= then digit at the end") << QStringLiteral("TWF=TQ=u");
        QTest::newRow("space") << QStringLiteral("TW u");
        QTest::newRow("line break") << QStringLiteral("TWFu\nTWFu");
        QTest::newRow("url alphabet") << QStringLiteral("ab-_");
        QTest::newRow("Latin-1 letter") << QStringLiteral("TWF\u00e9");
        QTest::newRow("beyond Latin-1") << QStringLiteral("TWF\u20ac");
        QTest::newRow("question mark") << QStringLiteral("TWF?");
        QTest::newRow("NUL") << QString(QStringLiteral("TWF") + QChar(0));
        QTest::newRow("DEL") << QString(QStringLiteral("TWF") + QChar(0x7f));
        // The last digit before the padding carries bits that belong to no byte. In TQ== those
        // four bits are zero; R is one higher than Q, so in TR== they are not. TWG= does the same
        // with two spare bits.
        QTest::newRow("bits under two =") << QStringLiteral("TR==");
        QTest::newRow("bits under one =") << QStringLiteral("TWG=");
        // Long enough to be read many digits at a time, with the fault in the middle of a run.
        const QString run =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").repeated(3);
        QTest::newRow("long") << run;
        QTest::newRow("long with one =") << run + QStringLiteral("TWE=");
        QTest::newRow("long, = inside") << QString(run).replace(70, 1, u'=');
        QTest::newRow("long, space inside") << QString(run).replace(101, 1, u' ');
        // Clearing the top bit of 0xC1 leaves 0x41, the letter A, and cutting 0x142 in the next
        // row to one byte leaves 0x42, the letter B. A decoder that narrows characters before it
        // checks them would take both for digits.
        QTest::newRow("long, Latin-1 inside") << QString(run).replace(33, 1, QChar(0xc1));
        QTest::newRow("long, beyond Latin-1 inside") << QString(run).replace(33, 1, QChar(0x142));
        QTest::newRow("long, padding missing") << run.left(run.size() - 2);
    }

    void base64IsStrict()
    {
        QFETCH(QString, text);
        const auto qt = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // The length test adds the rule of whole padding to Qt's verdict: TQ has two characters,
        // so it is refused even if Qt decodes it.
        const std::optional<QByteArray> expected = qt && text.size() % 4 == 0 ? std::optional<QByteArray>(*qt)
                                                                              : std::nullopt;
        // The view of UTF-16 gets the real characters, while the byte view gets what toLatin1 made
        // of them; for a character beyond Latin-1 both still have to be refused.
        QCOMPARE(wire::fromBase64(QStringView(text)), expected);
        QCOMPARE(wire::fromBase64(QByteArrayView(text.toLatin1())), expected);
        // Decoded into a buffer that held longer bytes before: the same verdict, only its bytes.
        QByteArray into(100, 'x');
        QCOMPARE(wire::fromBase64Into(QByteArrayView(text.toLatin1()), into), expected.has_value());
        if (expected)
            QCOMPARE(into, *expected);
    }

    // Every character in every place of a text long enough to be read many digits at a time, and
    // in the groups that follow such a run: the verdict is Qt's, and the bytes too.
    void base64TakesEveryCharacterOnlyAsADigit()
    {
        // 96 bytes make 32 groups of three and so 128 digits; with the last group the text has 132
        // characters. Replacing one character keeps that length, a multiple of four, so Qt's
        // verdict needs no extra length test here.
        const QByteArray valid = QByteArray(96, '\x5a').toBase64() + "TWE="; // 128 digits, then padding
        // One buffer serves all the decodes, including those that come after a refused text, so
        // leftovers from an earlier case would show up as wrong bytes.
        QByteArray into;
        for (qsizetype place = 0; place < valid.size(); ++place) {
            for (int c = 0; c < 256; ++c) {
                QByteArray text = valid;
                text[place] = char(c);
                const auto qt = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
                const std::optional<QByteArray> expected = qt ? std::optional<QByteArray>(*qt) : std::nullopt;
                const auto bytes = wire::fromBase64(QByteArrayView(text));
                if (bytes != expected)
                    QFAIL(qPrintable(QStringLiteral("character %1 at %2").arg(c).arg(place)));
                // fromLatin1 maps each byte to the code unit of the same value, so the UTF-16
                // reader sees the same 256 characters and has to agree with the byte reader.
                if (wire::fromBase64(QStringView(QString::fromLatin1(text))) != expected)
                    QFAIL(qPrintable(QStringLiteral("UTF-16 character %1 at %2").arg(c).arg(place)));
                if (wire::fromBase64Into(QByteArrayView(text), into) != expected.has_value()
                    || (expected && into != *expected))
                    QFAIL(qPrintable(QStringLiteral("into: character %1 at %2").arg(c).arg(place)));
            }
        }
    }

    void base64ReadsBackEveryLengthAndByte()
    {
        QByteArray bytes;
        QByteArray reused(1000, 'x'); // one buffer for every length, as a download's pieces share one
        for (int i = 0; i < 300; ++i) {
            const QByteArray text = bytes.toBase64();
            QCOMPARE(wire::fromBase64(QStringView(QString::fromLatin1(text))), bytes);
            QCOMPARE(wire::fromBase64(QByteArrayView(text)), bytes);
            QVERIFY(wire::fromBase64Into(QByteArrayView(text), reused));
            QCOMPARE(reused, bytes);
            // Grows the input by one byte after each check, so lengths 0 to 299 are covered, with
            // all three forms of padding. Since 37 is odd, the values repeat only after 256 steps,
            // and every byte value occurs.
            bytes += char(i * 37 + 11);
        }
    }

    void tryDecodeGivesTheRecordOrNothing()
    {
        // Three kinds of source are tried: text, a parsed tree and a result value. A wrong kind, a
        // null for a required member or text that is not JSON gives an empty optional where decode
        // would throw.
        QCOMPARE(wire::tryDecode<NoteDTO>(QByteArray("{\"message\":\"hi\"}"))->message, "hi");
        QVERIFY(!wire::tryDecode<NoteDTO>(QByteArray("{\"message\":1}")));
        QVERIFY(!wire::tryDecode<NoteDTO>(QByteArray("not JSON")));
        QCOMPARE(wire::tryDecode<NoteDTO>(json::parse("{\"message\":\"hi\"}"))->message, "hi");
        QVERIFY(!wire::tryDecode<NoteDTO>(JSONValue::read("{\"message\":null}")));
        // Each source keeps its number rule: text reads integers exactly, a result as doubles.
        const QByteArray big = "{\"app\":\"Kestrel\",\"name\":\"n\",\"version\":9007199254740993}";
        QCOMPARE(wire::tryDecode<HelloDTO>(big)->version, 9007199254740993);
        QCOMPARE(wire::tryDecode<HelloDTO>(JSONValue::read(big))->version, 9007199254740992);
    }
};

// Supplies main with a QCoreApplication, so the tests run without a display. The include below it
// is needed because the Q_OBJECT class is defined in a source file and its generated code has to
// be compiled with it.
QTEST_GUILESS_MAIN(RecordCoderTest)
#include "tst_record_coder.moc"
