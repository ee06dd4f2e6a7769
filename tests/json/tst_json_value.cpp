/*
 * Feeds the same JSON texts to several readers and asks them for the same value or the same
 * refusal: the JSONValue tree, Qt's own tree, the reader that walks a text in order, and the typed
 * records built on it. Two helpers carry most of this: inOrder() rebuilds a JSONValue from an
 * in-order walk, and readInPlace() does that walk on another thread and checks that the text's
 * bytes are left as they were. The writer is held against Qt's writer, and its output is read
 * back. The tests named `_data` only fill the table for the test of the same name, which then runs
 * once for each row.
 */
#include "wire/LinkEnvelope.h"
#include "wire/PairingRecords.h"
#include "wire/Record.h"
#include "json/JSONValue.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <optional>
#include <thread>

using Kind = JSONValue::Kind;

namespace {

// The value as reading in order sees it, through every call a record's reader makes.
JSONValue inOrder(const json::TextValue &v)
{
    // Recurses into arrays and objects, so its depth follows the nesting of the text.
    switch (v.kind()) {
    case json::TextValue::Kind::Null:
        return {};
    case json::TextValue::Kind::Bool:
        return v.boolean();
    case json::TextValue::Kind::Number:
        return v.number();
    case json::TextValue::Kind::String:
        return v.string();
    case json::TextValue::Kind::Array: {
        JSONValue::Array elements;
        v.forEachElement([&](const json::TextValue &element) { elements.push_back(inOrder(element)); });
        return elements;
    }
    case json::TextValue::Kind::Object: {
        JSONValue::Object members;
        // The result of emplace is ignored, so a name given twice goes unnoticed here. The tests
        // that expect duplicates to be refused rest on the reader throwing.
        v.forEachMember([&](std::string_view name,
                            const json::TextValue &member) { members.emplace(json::textOf(name), inOrder(member)); },
                        json::TextValue::Names::CheckedByReader);
        return members;
    }
    }
    // Each case above returns, so this is reached only by a kind that has no case.
    return {};
}

// A text read in order where it lies, as the thread pool reads a long reply: its value, or
// nothing when it is refused; and whether the text came back as it was, in the same bytes.
struct InPlace
{
    std::optional<JSONValue> value;
    bool intact = false;
};

InPlace readInPlace(const QByteArray &text)
{
    // Built from pointer and size, the array gets bytes of its own. A plain copy would share them
    // with `text`, and comparing the two afterwards could show nothing.
    QByteArray own(text.constData(), text.size());
    own.reserve(own.size() + 64); // the slack a reply's body keeps
    // Taken after reserve(), which may move the bytes. Taken before it, the address could differ
    // for that reason alone.
    const char *where = own.constData();
    InPlace read;
    // An exception that leaves a thread's function ends the program, so a refusal is caught inside
    // the thread. The join comes before `read` is used again, which also keeps the captured
    // references alive for as long as the thread runs.
    std::thread([&] {
        try {
            json::readInOrder(own, false, [&](const json::TextValue &v) { read.value = inOrder(v); });
        } catch (const JSONReadError &) {
            // The callback may have stored a value before a fault behind it is found, as with the
            // second value in "1 2". A refused text must not leave that value standing.
            read.value.reset();
        }
    }).join();
    // Equal bytes at the same address show both that the text was put back and that it was not
    // moved to a new buffer. constData() does not detach, so asking for the address changes
    // nothing.
    read.intact = own == text && own.constData() == where;
    return read;
}

// The text as the value of a member, so that a scalar is read inside an object as well.
QByteArray asMember(const QByteArray &text)
{
    // The text goes in unchecked. A text such as `1,"b":2` is refused alone but becomes a valid
    // object in here, so it could not be a row of a table of refusals that uses this helper.
    return "{\"v\":" + text + "}";
}

// A long list of records, `count` of them of about 2 KB each (few, so that the tree beside it is
// quick to build); `fault` (JSON text or not) in place of the element at `at`.
QByteArray longList(int count, int at = -1, const QByteArray &fault = {})
{
    // The padding makes up nearly all of an element, so the size of the list is about `count`
    // times 2060 bytes.
    const QByteArray pad(2000, 'x');
    QByteArray list = "[";
    list.reserve(count * 2100);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            list += ',';
        // The fault stands behind the comma already written for its place, and it need not be a
        // single element: `,{}` gives two commas in a row. With the default `at` of -1 no element
        // is replaced.
        if (i == at)
            list += fault;
        else
            list += R"({"id":"p-)" + QByteArray::number(i) + R"(","s":"in\ttransit","n":)" + QByteArray::number(i)
                + R"(,"pad":")" + pad + R"(","e":[{"w":"Mon"},null,true]})";
    }
    return list + "]";
}

// A member a record reads, beside a long list it has no field for.
struct AfterList : wire::Record<AfterList>
{
    // Only `b` is listed as a field, so a reader has to get past the whole of `a` to reach it.
    qint64 b = 0;
    static constexpr auto fields() { return std::tuple{wire::field("b", &AfterList::b)}; }
};

// An element of longList() by its number, and a record of such a list with a member after it.
struct ListedElement : wire::Record<ListedElement>
{
    // longList() gives element i the number i, so this one field shows which element was read. The
    // other members (id, s, pad, e) have no field here.
    qint64 n = 0;
    static constexpr auto fields() { return std::tuple{wire::field("n", &ListedElement::n)}; }
};
struct ListThenMember : wire::Record<ListThenMember>
{
    // The list is read into typed elements and `b` stands behind it in the text, so a right `b`
    // shows that the reader found the end of the list.
    QList<ListedElement> a;
    qint64 b = 0;
    static constexpr auto fields()
    {
        return std::tuple{wire::field("a", &ListThenMember::a), wire::field("b", &ListThenMember::b)};
    }
};

} // namespace

class JSONValueTest : public QObject
{
    Q_OBJECT

private slots:
    void readsEachKind_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("true") << QByteArray("true") << int(Kind::Bool);
        QTest::newRow("1") << QByteArray("1") << int(Kind::Number);
        QTest::newRow("1.0") << QByteArray("1.0") << int(Kind::Number);
        // Quotes decide the kind: a digit between them stays a string and is not turned into a
        // number.
        QTest::newRow("digit text") << QByteArray("\"1\"") << int(Kind::String);
        QTest::newRow("null") << QByteArray("null") << int(Kind::Null);
        QTest::newRow("[]") << QByteArray("[]") << int(Kind::Array);
        QTest::newRow("{}") << QByteArray("{}") << int(Kind::Object);
    }

    void readsEachKind()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, kind);
        QCOMPARE(int(JSONValue::read(text).kind()), kind);
    }

    void readsMixedArrayInOrder()
    {
        const JSONValue value = JSONValue::read("[1, true, null, \"x\"]");
        const auto &array = value.toArray();
        QCOMPARE(array.size(), 4u);
        // The number 1 and the literal true must keep kinds of their own, since equality tells
        // them apart too.
        QCOMPARE(array[0].kind(), Kind::Number);
        QCOMPARE(array[1].kind(), Kind::Bool);
        QCOMPARE(array[2].kind(), Kind::Null);
        QCOMPARE(array[3].toString(), "x");
    }

    void rejectsWhatIsNotOneValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("two values") << QByteArray("1 2");
        // Each of the two is a value, but a document is a single one; without brackets the comma
        // has no place.
        QTest::newRow("two elements") << QByteArray("1,2");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("bare word") << QByteArray("nope");
        QTest::newRow("unclosed") << QByteArray("{\"a\":");
    }

    void rejectsWhatIsNotOneValue()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(JSONReadError, JSONValue::read(text));
    }

    // Text that is not JSON by RFC 8259 is refused by every reader, never repaired.
    void refusesTextThatIsNotJSON_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The parameter is a QByteArray, and one made from a plain literal ends at the first NUL.
        // Rows that hold a NUL therefore pass their length as well.
        const auto row = [](const char *name, QByteArray text) { QTest::newRow(name) << text; };
        row("point without fraction", "1.");
        row("fraction without integer", ".5");
        row("point before exponent", "2.e3");
        row("exponent without digits", "1e");
        row("exponent sign without digits", "1e+");
        row("leading zero", "01");
        row("negative leading zero", "-01");
        row("minus alone", "-");
        row("plus sign", "+1");
        row("hexadecimal", "0x10");
        row("infinity", "Infinity");
        row("not a number", "NaN");
        // The largest double is about 1.8e308. A number beyond it is refused rather than read as
        // infinity.
        row("beyond a double", "1e400");
        row("beyond a double, negative", "-1e400");
        // 310 nines are just under 1e310, so the number is too large without having any exponent.
        row("beyond a double, many digits", QByteArray(310, '9'));
        // A hexadecimal escape in a C++ literal takes in as many hexadecimal digits as follow it.
        // The z is not one, so the byte here is 0x01.
        row("raw control character", "\"a\x01z\"");
        row("raw tab", "\"a\tz\"");
        row("raw line feed", "\"a\nz\"");
        // The five bytes are the quote, a, NUL, z and the closing quote.
        row("raw NUL", QByteArray("\"a\0z\"", 5));
        row("escape \\x", "\"\\x41\"");
        row("escape \\a", "\"\\a\"");
        row("escape \\0", "\"\\0\"");
        row("escape \\'", "\"\\'\"");
        row("escape \\U", "\"\\U0041\"");
        row("short \\u", "\"\\u12\"");
        row("\\u not hexadecimal", "\"\\uZZZZ\"");
        row("lone high surrogate", "\"\\ud800\"");
        row("lone low surrogate", "\"\\udc00\"");
        row("reversed surrogates", "\"\\udc00\\ud800\"");
        row("high surrogate, then a letter", "\"\\ud800\\u0041\"");
        row("high surrogate, then text", "\"\\ud800x\"");
        row("two high surrogates", "\"\\ud800\\ud800\"");
        row("byte that is never UTF-8", "\"\xff\"");
        // C0 AF spells "/" (0x2F) in two bytes where one is enough, and UTF-8 allows only the
        // shortest form.
        row("overlong UTF-8", "\"\xc0\xaf\"");
        // ED A0 80 would decode to U+D800, a surrogate, which UTF-8 may not hold.
        row("surrogate in UTF-8", "\"\xed\xa0\x80\"");
        // F4 90 80 80 would decode to U+110000, one past the last code point.
        row("beyond U+10FFFF", "\"\xf4\x90\x80\x80\"");
        // E2 82 begins a sequence of three bytes, and the closing quote stands where the third
        // should be.
        row("truncated UTF-8", "\"\xe2\x82\"");
        row("Latin-1 text", "\"caf\xe9\"");
        row("duplicate member", "{\"a\":1,\"a\":2}");
        row("duplicate member, once escaped", "{\"a\":1,\"\\u0061\":1}");
        row("duplicate member, nested", "[{\"k\":{\"x\":null,\"x\":null}}]");
        row("empty", "");
        row("white space only", " \n");
        row("trailing comma in array", "[1,]");
        row("trailing comma in object", "{\"a\":1,}");
        row("leading comma", "[,1]");
        row("missing comma", "[1 2]");
        row("missing colon", "{\"a\" 1}");
        row("number as key", "{1:2}");
        row("single quotes", "{'a':1}");
        row("unclosed array", "[1");
        row("unclosed object", "{\"a\":1");
        row("unclosed string", "\"abc");
        row("close without open", "]");
        row("extra close", "[1]]");
        row("close after a value", "1]");
        row("extra close brace", "{\"a\":1}}");
        row("mismatched close", "[1}");
        row("two values", "1 2");
        row("two elements", "1,2");
        row("two strings", "\"a\" \"b\"");
        row("short null", "nul");
        row("null with more", "nullx");
        row("capital True", "True");
        row("true with more", "truex");
        row("comment", "// note\n1");
        row("block comment", "/* note */ 1");
        // The literal is split because "\xbf1" would be read as one hexadecimal escape, too large
        // for a char. The form feed below is split for the same reason.
        row("byte order mark",
            "\xef\xbb\xbf"
            "1");
        row("form feed as space",
            "\x0c"
            "1");
        row("vertical tab as space", "1\x0b");
        row("no-break space as space",
            "\xc2\xa0"
            "1");
        row("NUL after the value", QByteArray("1\0", 2));
        // Seven bytes, the NUL among them. The space after \0 also keeps the 2 from joining the
        // escape as an octal digit.
        row("NUL between elements", QByteArray("[1,\0 2]", 7));
        // One level more than the 512 that readsValidEdgeCases() expects to be read.
        row("nested too deep", QByteArray(513, '[') + QByteArray(513, ']'));
        // A string followed by ":" where no member's name may stand, with all that follows it.
        row("colon after an element", R"(["a":1}])");
        row("colon after an element, among others", R"(["x","a":[1,2]},"y"])");
        row("colon after an element, nothing after it", R"(["a":}])");
        row("colon after an element, closed as an array", R"(["a":1])");
        row("colon after the last of two elements", R"([1,"a":{}}])");
        row("colon after an element, deep", R"([[[["a":{"b":[2]}}]]]])");
        row("colon after an element of an object's array", R"({"k":["a":true}]})");
        row("colon after an element after an object", R"([{},"a":null}])");
        row("colon after an escaped element", R"(["\u0061":1}])");
        // Here "a" is already the value of k. It is where a string stands that makes it a name,
        // not the colon behind it.
        row("colon after a member's value", R"({"k":"a":1})");
        row("colon after a member's value, nested", R"({"k":{"j":"a":1}})");
        row("colon after a lone value, then a bracket", R"("error":])");
        row("colon after a lone value, then a brace", R"("a":})");
        row("colon after a lone value, a value after it", R"("a":1})");
        row("colon after a number element", "[1:2}]");
        // The number is above the largest signed 64-bit integer, 9223372036854775807, so it cannot
        // be held as one before the colon is met.
        row("colon after a long number element", "[12345678901234567890:1}]");
        row("colon after a literal element", "[true:1}]");
    }

    void refusesTextThatIsNotJSON()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(JSONReadError, JSONValue::read(text));
        QVERIFY_THROWS_EXCEPTION(JSONReadError, json::parse(text));
        QVERIFY_THROWS_EXCEPTION(JSONReadError, json::readExact(text));
        // Each row must be a fault in both settings: as the whole text and as the value of a
        // member.
        for (const QByteArray &whole : {text, asMember(text)}) {
            const InPlace read = readInPlace(whole);
            QVERIFY2(!read.value, whole.constData());
            // A refusal also has to leave the bytes as they were, not only a successful read.
            QVERIFY(read.intact);
            // Read in order on the main thread, in the workspace it keeps.
            QVERIFY_THROWS_EXCEPTION(JSONReadError,
                                     json::readInOrder(QByteArrayView(whole), false,
                                                       [](const json::TextValue &v) { inOrder(v); }));
            // The same fault comes out of wire::decode as wire::DecodeError, where the json
            // readers throw JSONReadError.
            QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::decode<JSONValue>(whole));
        }
        // As a list in a record, and as a reply's result.
        const QByteArray offer = R"({"v":1,"name":"Studio","hosts":)" + text
            + R"(,"port":8765,"device":"D","key":"k"})";
        QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::decode<PairingOffer>(offer));
        const QByteArray reply = R"({"id":"R","ok":true,"result":)" + text + "}";
        // A JSONValue takes a result of whatever kind, so a wrong type cannot be what empties this
        // answer. These calls report a refusal by an empty or false result and let no exception
        // out.
        QCOMPARE(wire::answeredResult<JSONValue>(reply, "R"), std::nullopt);
        QCOMPARE(wire::answeredResult<QList<QString>>(reply, "R"), std::nullopt);
        QVERIFY(!wire::tryDecode<LinkResponse>(reply));
    }

    // Valid JSON at the edges of the grammar reads, as the value the text means.
    void readsValidEdgeCases_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<JSONValue>("value");
        const auto row = [](const char *name, QByteArray text, JSONValue value) {
            QTest::newRow(name) << text << value;
        };
        // Builds the expected string from UTF-16 units, so the UTF-8 decoding under test has no
        // part in it.
        const auto utf16 = [](std::u16string_view text) {
            return JSONValue(QString::fromStdU16String(std::u16string(text)));
        };
        using Object = JSONValue::Object;
        row("white space around", " \t\r\n[ 1 , {\"a\" : null} ]\r\n\t ", JSONValue::Array{1, Object{{"a", nullptr}}});
        row("zero", "0", 0);
        row("negative zero", "-0", -0.0);
        row("zero with exponent", "0e0", 0);
        row("capital exponent", "1E2", 100);
        row("exponent with plus", "1e+2", 100);
        row("negative exponent", "25e-2", 0.25);
        row("fraction and exponent", "-1.5e300", -1.5e300);
        row("largest double", "1.7976931348623157e308", 1.7976931348623157e308);
        row("smallest double", "5e-324", 5e-324);
        // Half of the smallest double is about 2.47e-324. A number below that rounds to zero and
        // is accepted, unlike one too large for a double.
        row("underflow to zero", "2.4e-324", 0);
        // The value is 1e-1101, far below the smallest double, though the text has no exponent to
        // show it.
        row("long fraction", "0." + QByteArray(1100, '0') + "1", 0);
        // Without the point the digits are 95000000000000000000, more than an unsigned 64-bit
        // integer holds (about 1.8e19).
        row("20 digits after the point", "0.95000000000000000000", 0.95);
        row("26 digits after leading zeros", "-0.0000020000000000092039067203685", -2.0000000000092039067203685e-6);
        // Doubles near 1e9 lie about 1.2e-7 apart, so the last digit is lost in rounding.
        row("19 digits around the point", "1000000000.000000001", 1e9);
        row("whole number beyond 64 bits", "100000000000000000000", 1e20);
        row("30 digits", "123456789012345678901234567890", 1.2345678901234568e29);
        // The exponent has 22 digits but its value is 1, so its length alone must not make it too
        // large.
        row("exponent of 22 digits", "1e0000000000000000000001", 10);
        row("tiny exponent of 20 digits", "1e-99999999999999999999", 0);
        // Zero stays zero whatever its exponent, while 1e400 is refused.
        row("zero with a huge exponent", "0e999999999999999999999", 0);
        row("empty string", "\"\"", "");
        // The expected text is made from a QChar, since a plain literal would end at the NUL.
        row("escaped NUL", "\"\\u0000\"", JSONValue(QString(QChar(0))));
        row("every short escape", "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t");
        row("escaped letter", "\"caf\\u00e9\"", JSONValue(QString::fromUtf8("caf\u00e9")));
        // The halves combine as 0x10000 + 0x34 * 0x400 + 0x11E = 0x1D11E. Upper and lower case
        // digits are mixed in the escapes.
        row("surrogate pair", "\"\\ud834\\uDD1E\"", utf16(u"\U0001D11E"));
        row("last code point escaped", "\"\\udbff\\udfff\"", utf16(u"\U0010FFFF"));
        row("last code point in UTF-8", "\"\xf4\x8f\xbf\xbf\"", utf16(u"\U0010FFFF"));
        // U+FFFF is assigned to no character but is valid UTF-8, so it is neither refused nor
        // replaced.
        row("noncharacter", "\"\xef\xbf\xbf\"", utf16(u"\uFFFF"));
        row("DEL unescaped", "\"\x7f\"", "\x7f");
        // A string without escapes is taken from the text up to its closing quote.
        row("white space inside and after strings", "[ \"a \" ,\"b\"\n\t, \" \"\r\n]",
            JSONValue::Array{"a ", "b", " "});
        row("escaped quote last", "{\"v\":\"ab\\\"\" }", Object{{"v", "ab\""}});
        // The text holds two backslashes, which are one escaped backslash, so the quote behind
        // them closes the string. In the row above, a single backslash makes the first quote part
        // of the text.
        row("escaped backslash last", "[\"ab\\\\\"]", JSONValue::Array{"ab\\"});
        row("long plain string", "\"" + QByteArray(100000, 'x') + "\"", QString(100000, u'x'));
        // A leading U+FEFF is text, not a byte order mark to drop (as QString::fromUtf8 would).
        const QString mark(QChar(0xfeff));
        row("byte order mark in a string",
            "\"\xef\xbb\xbf"
            "a\"",
            mark + "a");
        row("byte order mark escaped", "\"\\ufeff\\uFEFF\"", mark + mark);
        row("names differing by a byte order mark",
            "{\"\xef\xbb\xbf"
            "a\":1,\"a\":2}",
            Object{{mark + "a", 1}, {"a", 2}});
        row("names differing in case", "{\"a\":1,\"A\":2}", Object{{"a", 1}, {"A", 2}});
        row("empty name", "{\"\":true}", Object{{"", true}});
        row("one name on two levels", "{\"a\":{\"a\":1}}", Object{{"a", Object{{"a", 1}}}});
        row("one name in two objects", "[{\"a\":1},{\"a\":2}]", JSONValue::Array{Object{{"a", 1}}, Object{{"a", 2}}});
        JSONValue deep = JSONValue::Array{};
        // `deep` starts as one empty array and the loop wraps it 511 times, which gives 512
        // levels.
        for (int i = 1; i < 512; ++i)
            deep = JSONValue::Array{deep};
        row("512 levels", QByteArray(512, '[') + QByteArray(512, ']'), deep);
    }

    void readsValidEdgeCases()
    {
        QFETCH(QByteArray, text);
        QFETCH(JSONValue, value);
        const JSONValue read = JSONValue::read(text);
        QCOMPARE(read, value);
        // Written again, it is the same value: nothing was rewritten on the way in, not even a sign.
        QCOMPARE(read.encode(), value.encode());
        QCOMPARE(wire::decode<JSONValue>(text).encode(), value.encode());
        // Qt's tree holds a whole double as an integer, so it keeps no sign of zero.
        QCOMPARE(JSONValue::fromQJson(json::parse(text)), value);
        // Read in order, from a copy and where the text lies, alone and as a member's value.
        QList<std::pair<QByteArray, JSONValue>> readings{{text, value}};
        if (QByteArrayView(QTest::currentDataTag()) != "512 levels") // one level more is too deep
            readings.append({asMember(text), JSONValue::Object{{"v", value}}});
        for (const auto &[whole, expected] : readings) {
            // A QCOMPARE that fails in here returns from the lambda only. The test is still marked
            // as failed, but the loop goes on.
            json::readInOrder(QByteArrayView(whole), false,
                              [&](const json::TextValue &v) { QCOMPARE(inOrder(v).encode(), expected.encode()); });
            const InPlace inPlace = readInPlace(whole);
            // Must come before the value is used, as the optional is empty when the text was
            // refused.
            QVERIFY(inPlace.value);
            QCOMPARE(inPlace.value->encode(), expected.encode());
            QVERIFY(inPlace.intact);
        }
    }

    void writesCompactShortestNumbers_data()
    {
        QTest::addColumn<JSONValue>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("3") << JSONValue(3.0) << QByteArray("3");
        QTest::newRow("0.5") << JSONValue(0.5) << QByteArray("0.5");
        QTest::newRow("0.1") << JSONValue(0.1) << QByteArray("0.1");
        QTest::newRow("-7") << JSONValue(-7) << QByteArray("-7");
        // 2^53 is written with all of its digits, not with an exponent.
        QTest::newRow("2^53") << JSONValue(9007199254740992.0) << QByteArray("9007199254740992");
        QTest::newRow("empty object") << JSONValue(JSONValue::Object{}) << QByteArray("{}");
        QTest::newRow("string") << JSONValue("a\"b") << QByteArray("\"a\\\"b\"");
        QTest::newRow("null") << JSONValue() << QByteArray("null");
        QTest::newRow("nested") << JSONValue(JSONValue::Object{{"a", JSONValue::Array{true, nullptr}}})
                                << QByteArray("{\"a\":[true,null]}");
    }

    void writesCompactShortestNumbers()
    {
        QFETCH(JSONValue, value);
        QFETCH(QByteArray, text);
        QCOMPARE(value.encode(), text);
        QCOMPARE(JSONValue::read(text), value);
    }

    // The writer copies plain ASCII straight in and leaves every other string to Qt's writer:
    // its text must be Qt's, escape for escape, wherever in a long string the odd character is.
    void writesWhatQtsWriterWrites_data()
    {
        QTest::addColumn<JSONValue>("value");
        const QString plain(200, u'x');
        // Works on a copy, so `plain` is the same for each row. In blocks of 64, position 63 is
        // the last of the first block and 64 the first of the second; 200 is behind the last x.
        const auto at = [&plain](qsizetype position, QString odd) { return QString(plain).insert(position, odd); };
        QTest::newRow("plain, long") << JSONValue(plain);
        QTest::newRow("quote at the first") << JSONValue(at(0, u"\""_qs));
        QTest::newRow("backslash ending a block") << JSONValue(at(63, u"\\"_qs));
        QTest::newRow("control starting a block") << JSONValue(at(64, u"\u0001"_qs));
        QTest::newRow("tab at the end") << JSONValue(at(200, u"\t"_qs));
        const QString longer(1100, u'x');
        // The same edges for blocks of 512: 511 ends the first and 512 starts the second. Position
        // 1050 lies behind two whole blocks, in the shorter rest.
        QTest::newRow("quote ending a long block") << JSONValue(QString(longer).insert(511, u'"'));
        QTest::newRow("control starting a long block") << JSONValue(QString(longer).insert(512, u'\u001f'));
        QTest::newRow("backslash in the last long block") << JSONValue(QString(longer).insert(1050, u'\\'));
        QTest::newRow("delete and slash") << JSONValue(at(100, u"\u007f/"_qs));
        QTest::newRow("non-ASCII") << JSONValue(at(130, u"é\u2028😀"_qs));
        QTest::newRow("lone surrogates") << JSONValue(at(70, QString(QChar(0xd800)) + QChar(0xdc00) + u'x'));
        QTest::newRow("empty string") << JSONValue(QString());
        // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds, so turning it
        // into one first would go wrong.
        QTest::newRow("numbers") << JSONValue(JSONValue::Array{-0.0, 1e15, 1e16, 9007199254740994.0, 1e15 + 0.5,
                                                               -1.5e-7, 9.2e18, 9223372036854775808.0, 1e21});
        // Values on both sides of 2^53, where doubles stop telling neighbouring whole numbers
        // apart. 4503599627370495.5 is 2^52 - 0.5, the largest double with a fraction, and
        // -9223372036854775808 is the least signed 64-bit integer.
        QTest::newRow("numbers at the edges of whole") << JSONValue(
            JSONValue::Array{9007199254740991.0, 9007199254740992.0, -9007199254740992.0, -9007199254740994.0,
                             4503599627370495.5, -9223372036854775808.0, 1.7976931348623157e308, 5e-324, -0.5,
                             1766200000.0, 1766200000.123, 0.30000000000000004, 100.0, -1.0, -1e16, 1.2e16});
        // U+10000 is the pair D800 DC00 in UTF-16. Sorted by code unit it comes before U+FFFF,
        // sorted by code point after it, so the two keys show which order the writer uses.
        QTest::newRow("keys to escape and sort")
            << JSONValue(JSONValue::Object{{u"\uffff"_qs, 1},
                                           {u"\U00010000"_qs, 2},
                                           {"b", true},
                                           {"B", nullptr},
                                           {u"a\"\n"_qs, JSONValue::Object{{"", JSONValue::Array{}}}}});
    }

    void writesWhatQtsWriterWrites()
    {
        QFETCH(JSONValue, value);
        QCOMPARE(value.encode(), json::write(value.toQJson()));
        // Inside an object and twice in an array, the value has text before and behind it, so what
        // is written around it is compared too.
        const JSONValue inside(JSONValue::Object{{"v", value}, {"w", JSONValue::Array{value, value}}});
        QCOMPARE(inside.encode(), json::write(inside.toQJson()));
    }

    // A string held as UTF-8 is the same string as the QString of that UTF-8: the same kind, text,
    // equality and written text, wherever in a long string an odd character is; bytes that are not
    // UTF-8 are written as U+FFFD, so what is written still reads back.
    void utf8StringsAreTheSameText_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        const QByteArray plain(200, 'x');
        const auto at = [&plain](qsizetype position, const char *odd) {
            return QByteArray(plain).insert(position, odd);
        };
        QTest::newRow("plain, long") << plain;
        QTest::newRow("quote at the first") << at(0, "\"");
        QTest::newRow("backslash ending a block") << at(63, "\\");
        QTest::newRow("control starting a block") << at(64, "\x01");
        QTest::newRow("tab at the end") << at(200, "\t");
        QTest::newRow("delete and slash") << at(100, "\x7f/");
        // The bytes are é, U+2028 and U+1F600, in two, three and four bytes.
        QTest::newRow("non-ASCII") << at(130, "\xc3\xa9\xe2\x80\xa8\xf0\x9f\x98\x80");
        // Three sorts of fault: FF, which occurs nowhere in UTF-8, C3 without its second byte, and
        // a surrogate in three bytes.
        QTest::newRow("not UTF-8") << at(70, "\xff\xc3(\xed\xa0\x80");
        QTest::newRow("quote ending a long block") << QByteArray(1100, 'x').insert(511, '"');
        QTest::newRow("byte above ASCII starting a long block") << QByteArray(1100, 'x').insert(512, "\xc3\xa9");
        QTest::newRow("empty") << QByteArray();
    }

    void utf8StringsAreTheSameText()
    {
        QFETCH(QByteArray, utf8);
        const JSONValue held(JSONValue::Utf8{utf8});
        const JSONValue text(QString::fromUtf8(utf8));
        QCOMPARE(held.kind(), JSONValue::Kind::String);
        // A value made from Utf8 stays held that way at whatever length, even empty. The bound
        // heldAsUtf8From matters only for strings that are read from a text.
        QVERIFY(held.heldUtf8() && !text.heldUtf8());
        QCOMPARE(held.toString(), text.toString());
        // Compared both ways round, because the two sides hold their text in different forms and
        // each form has to cope with the other.
        QVERIFY(held == text && text == held && held == JSONValue(JSONValue::Utf8{utf8}));
        QVERIFY(!(held == JSONValue(JSONValue::Utf8{utf8 + 'y'})));
        QCOMPARE(held.encode(), text.encode());
        QCOMPARE(held.toQJson(), text.toQJson());
        const JSONValue inside(JSONValue::Object{{"v", held}, {"w", JSONValue::Array{held, 1}}});
        QCOMPARE(inside.encode(), json::write(inside.toQJson()));
        // This holds for the row that is not UTF-8 as well, since equality already takes its bad
        // bytes for the U+FFFD that is written.
        QCOMPARE(JSONValue::read(inside.encode()), inside);
    }

    // A string of a reply long enough to be a piece of a file is read without a QString, as the
    // same text, byte order mark and escapes alike.
    void longStringsReadStayTheirUtf8_data()
    {
        QTest::addColumn<QByteArray>("inside"); // the string's JSON text between its quotes
        QTest::addColumn<QString>("text");
        const qsizetype from = JSONValue::heldAsUtf8From;
        QTest::newRow("a byte too short") << QByteArray(from - 1, 'Q') << QString(from - 1, u'Q');
        QTest::newRow("long") << QByteArray(from, 'Q') << QString(from, u'Q');
        // Unescaped, the tail is a quote (1 byte), é (2) and a line feed (1), which brings the
        // UTF-8 to exactly `from` bytes. The bound counts bytes after unescaping: the QString is
        // one unit shorter than `from`, and the JSON text longer.
        QTest::newRow("long once unescaped") << QByteArray(from - 4, 'Q') + "\\\"\\u00e9\\n"
                                             << QString(from - 4, u'Q') + QStringLiteral("\"\u00e9\n");
        QTest::newRow("a byte order mark first")
            << "\xEF\xBB\xBF" + QByteArray(from, 'Q') << QChar(0xFEFF) + QString(from, u'Q');
    }

    void longStringsReadStayTheirUtf8()
    {
        QFETCH(QByteArray, inside);
        QFETCH(QString, text);
        const QByteArray document = "{\"s\":\"" + inside + "\"}";
        // This local hides the helper of the same name. The value comes from toResult(), not from
        // the walk that rebuilds a tree.
        JSONValue inOrder;
        json::readInOrder(QByteArrayView(document), false, [&](const json::TextValue &v) { inOrder = v.toResult(); });
        const JSONValue expected(text);
        // The list copies both values, so they outlive the temporary objects they are taken from.
        for (const JSONValue &read : {JSONValue::read(document).toObject().at("s"), inOrder.toObject().at("s")}) {
            QCOMPARE(bool(read.heldUtf8()), text.toUtf8().size() >= JSONValue::heldAsUtf8From);
            QCOMPARE(read.toString(), text);
            QVERIFY(read == expected);
            QCOMPARE(read.encode(), expected.encode());
            QCOMPARE(read.toQJson(), expected.toQJson());
        }
    }

    // A text of megabytes whose long lists are read a stretch at a time reads as the whole tree
    // does, and refuses what the tree refuses, wherever the fault stands.
    void longListsReadAsTheWholeText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        const int n = 2600; // about 5.4 MB; the fault far past the first stretch
        const int far = 1800;
        const QByteArray list = longList(n);
        // Puts a member behind the list, so a reader that loses its place in the list also misses
        // `b`.
        const auto around = [](const QByteArray &inner) { return R"({"a":)" + inner + R"(,"b":7})"; };
        QTest::newRow("a list in an object") << around(list) << true;
        QTest::newRow("the list itself") << list << true;
        QTest::newRow("two lists, one inside a short one")
            << R"({"x":[)" + list + "," + list + R"(],"y":)" + list + R"(,"b":1})" << true;
        // A quote or bracket inside a string, after escaped quotes and backslashes, cuts nothing.
        QTest::newRow("quotes and backslashes in strings")
            << around(QByteArray(list).replace("in\\ttransit", R"(a\",[{\\\"}],\\)")) << true;
        QTest::newRow("white space at the cuts") << around(QByteArray(list).replace(",{", " ,\n\t{ ")) << true;
        // 5 << 20 is 5 MiB of spaces, so the text is long though the list has no element in it.
        QTest::newRow("an empty list of spaces") << R"({"a":[)" + QByteArray(5 << 20, ' ') + R"(],"b":7})" << true;
        QTest::newRow("a comma after the last") << around(list.chopped(1) + ",]") << false;
        QTest::newRow("a comma before the first")
            << around("[ " + QByteArray(400000, ' ') + "," + list.mid(1)) << false;
        // Between the comma before the fault and the one inside it stand 400000 spaces and no
        // element, a gap long enough to hold no clue nearby.
        QTest::newRow("a comma between spaces only")
            << around(longList(n, far, QByteArray(400000, ' ') + ",{}")) << false;
        QTest::newRow("two commas") << around(longList(n, far, ",{}")) << false;
        QTest::newRow("a name given twice") << around(longList(n, far, R"({"a":1,"a":2})")) << false;
        QTest::newRow("tru") << around(longList(n, far, "tru")) << false;
        QTest::newRow("a bad number") << around(longList(n, far, "01")) << false;
        QTest::newRow("bad UTF-8") << around(longList(n, far, "\"\xC3\x28\"")) << false;
        QTest::newRow("a raw tab in a string") << around(longList(n, far, "\"a\tb\"")) << false;
        QTest::newRow("a lone surrogate") << around(longList(n, far, R"("\ud800")")) << false;
        QTest::newRow("an element as a member") << around(longList(n, far, R"("k":1)")) << false;
        // The object and the list are two levels, so 511 more make 513, one too many; the 510 of
        // the next valid row make exactly 512.
        QTest::newRow("too deep inside the list")
            << around(longList(n, far, QByteArray(511, '[') + QByteArray(511, ']'))) << false;
        QTest::newRow("deep enough inside the list")
            << around(longList(n, far, QByteArray(510, '[') + QByteArray(510, ']'))) << true;
        // The first quote of the next element closes this string, as `"open,{"`, and from there on
        // text and strings have changed places.
        QTest::newRow("an unclosed string") << around(longList(n, far, "\"open")) << false;
        QTest::newRow("a string closed by an escaped quote") << around(longList(n, far, R"("open\")")) << false;
        // The second bracket closes the long list early, so the next element stands where the
        // object needs a member's name.
        QTest::newRow("a bracket too many") << around(longList(n, far, "[]]")) << false;
        QTest::newRow("text after the value") << around(list) + " 1" << false;
        // A text as long with no long list (a mail body) is read where it lies, whole.
        const QByteArray body = "{\"text\":\"" + QByteArray("A line of the body.\\n").repeated(n * 100) + "\"";
        QTest::newRow("one long string") << body + R"(,"c":[1,{"d":[]}],"b":7})" << true;
        QTest::newRow("a fault after one long string") << body + R"(,"c":[1,,2],"b":7})" << false;
        QTest::newRow("text after one long string") << body + R"(,"b":7} 1)" << false;
    }

    void longListsReadAsTheWholeText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        std::optional<JSONValue> tree;
        try {
            tree = JSONValue::read(text);
        } catch (const JSONReadError &) {
        }
        // Checks the table's own flag against the tree reader before that reader serves as the
        // measure for the others.
        QCOMPARE(tree.has_value(), valid);
        const InPlace read = readInPlace(text);
        QVERIFY(read.intact);
        QCOMPARE(read.value.has_value(), valid);
        if (valid)
            QVERIFY(*read.value == *tree);
        // Skipped as a member no field reads, the list is checked all the same.
        if (text.startsWith("{")) {
            QByteArray own(text.constData(), text.size()); // its own bytes, read where they lie
            std::optional<AfterList> record;
            // A refusal may come as an exception or as an empty result; `record` is empty after
            // either.
            try {
                record = wire::readInOrder<AfterList>(own, true);
            } catch (const JSONReadError &) {
            }
            QCOMPARE(record.has_value(), valid);
            QCOMPARE(own, text);
        }
    }

    // Under an array head a text of megabytes gives each array's first elements and what follows
    // them, and leaves the rest unread: a fault far past the head is not looked at. Once the head
    // has gone the same texts read whole again, and the faulty one is refused.
    void anArrayHeadOfALongTextReadsItsFirstElements()
    {
        const int n = 2600; // about 5.4 MB, read a stretch at a time when read whole
        const auto around = [](const QByteArray &inner) { return R"({"a":)" + inner + R"(,"b":7})"; };
        const QByteArray whole = around(longList(n));
        const QByteArray faulty = around(longList(n, 1800, "tru"));
        for (const qsizetype elements : {0, 2, 24}) {
            // Works by being alive: reads made in this block are cut to `elements`, and it goes at
            // the end of each pass. Moved out of the loop, it would still limit the whole reads
            // further down.
            const json::ArrayHead head(elements);
            for (const QByteArray &text : {whole, faulty}) {
                QByteArray own(text.constData(), text.size());
                const std::optional<ListThenMember> read = wire::readInOrder<ListThenMember>(own, true);
                // The faulty text succeeds too, as element 1800 lies far behind the longest head
                // of 24. The fault "tru" has no quotes or brackets, so the end of the list can
                // still be told.
                QVERIFY(read);
                QCOMPARE(read->a.size(), elements);
                for (qsizetype i = 0; i < elements; ++i)
                    QCOMPARE(read->a.at(i).n, i);
                // With a head of 0 no element is kept, and yet the member behind the list has to
                // be found.
                QCOMPARE(read->b, 7);
                QCOMPARE(own, text);
            }
        }
        QByteArray own(whole.constData(), whole.size());
        QCOMPARE(wire::readInOrder<ListThenMember>(own, true)->a.size(), n);
        own = QByteArray(faulty.constData(), faulty.size());
        // Here the refusal comes back as an empty result; an exception would fail the test.
        QVERIFY(!wire::readInOrder<ListThenMember>(own, true));
    }

    // A long string with escapes, which a record reads from the text straight into UTF-16, reads
    // as the tree reads it, byte order mark first and escape last, and is refused where the tree
    // refuses it, whatever escape it holds.
    void longEscapedStringsReadAsTheTreeReadsThem_data()
    {
        QTest::addColumn<QByteArray>("escape");
        // The first five are valid and the other ten are not. The table has no column for that,
        // since the tree reader's answer is what the other readers are held to.
        for (const char *escape : {"\\n", "\\\"\\\\\\/\\b\\f\\n\\r\\t", "\\u00e9", "\\ud834\\uDD1E", "\\u0000",
                                   "\\x41", "\\a", "\\0", "\\'", "\\U0041", "\\ud800", "\\udc00", "\\udc00\\ud800",
                                   "\\ud800\\u0041", "\\ud800x"})
            QTest::newRow(escape) << QByteArray(escape);
    }

    void longEscapedStringsReadAsTheTreeReadsThem()
    {
        QFETCH(QByteArray, escape);
        QByteArray inside = "\xEF\xBB\xBF";
        // Each pass ends with the escape, so the finished string does too. With \n a pass adds 17
        // bytes, and it takes some 7700 of them to reach 128 KiB. Two-byte and four-byte
        // characters stand between the escapes.
        while (inside.size() < 128 * 1024)
            inside += "caf\xC3\xA9 \xF0\x9F\x93\x8E line" + escape;
        const QByteArray document = "[\"" + inside + "\"]";
        std::optional<QString> tree;
        try {
            tree = JSONValue::read(document).toArray().at(0).toString();
        } catch (const JSONReadError &) {
        }
        QByteArray own(document.constData(), document.size());
        std::optional<QList<QString>> record;
        try {
            record = wire::readInOrder<QList<QString>>(own, true);
        } catch (const JSONReadError &) {
        }
        QCOMPARE(record.has_value(), tree.has_value());
        std::optional<QString> inOrder;
        try {
            // A third way to the same text: the element's string() on a walk over a view, apart
            // from the tree and the record.
            json::readInOrder(QByteArrayView(document), false, [&](const json::TextValue &v) {
                v.forEachElement([&](const json::TextValue &element) { inOrder = element.string(); });
            });
        } catch (const JSONReadError &) {
            inOrder.reset();
        }
        QCOMPARE(inOrder.has_value(), tree.has_value());
        // A refused row is finished once all three have refused, and the lines below would use
        // empty optionals.
        if (!tree)
            return;
        QCOMPARE(tree->front(), QChar(0xFEFF));
        QVERIFY(record->size() == 1 && record->first() == *tree);
        QVERIFY(*inOrder == *tree);
    }

    // Strings read in one stretch are still those strings when a later stretch is read: the
    // record's reading shares short texts by their UTF-8, escaped ones too.
    void textsReadInStretchesStayTheirs()
    {
        QByteArray text = "[";
        QStringList expected;
        for (int i = 0; i < 300000; ++i) {
            // Only 1000 different texts occur, each 300 times across the list, so a text met in
            // one stretch comes up again in later ones. For i = 1007 the string is "7", a line
            // feed, é and "7".
            const QByteArray digits = QByteArray::number(i % 1000);
            text += (i ? ",\"" : "\"") + digits + "\\n\\u00e9" + digits + "\"";
            expected << QString::fromLatin1(digits) + QStringLiteral("\n\u00e9") + QString::fromLatin1(digits);
        }
        text += "]";
        // Keeps the text long if the loop is changed: the bound is 4 MiB, and the strings come to
        // about 5 MB.
        QVERIFY(text.size() > 4 << 20);
        QByteArray own(text.constData(), text.size());
        QCOMPARE(wire::readInOrder<QList<QString>>(own, true), std::optional<QList<QString>>(expected));
        QCOMPARE(own, text);
    }

    void writesRecordsWithMembersByName()
    {
        HelloDTO hello;
        hello.app = QStringLiteral("Kestrel \"1\"");
        hello.version = 3;
        hello.name = QStringLiteral("Desk");
        // QJsonObject keeps its members sorted by name, so the expected text runs app, name,
        // version, whatever order they are filled in here. The quotes in `app` have to be escaped
        // as well.
        const QJsonObject expected{{QStringLiteral("app"), hello.app},
                                   {QStringLiteral("version"), 3},
                                   {QStringLiteral("name"), hello.name}};
        QCOMPARE(wire::encode(hello), json::write(expected));
    }

    void numbersRoundTripExactly()
    {
        for (const double d : {1e300, 5e-324, 123456.789, -0.0, 1.0 / 3.0})
            QCOMPARE(JSONValue::read(JSONValue(d).encode()).toNumber(), d);
    }

    // Whatever text the writer is given, the strict reader reads back what it wrote: the same
    // text, each surrogate that is not half of a pair turned into U+FFFD. Strings made of pieces
    // drawn at random (the seed fixed), in values, keys and records.
    void everyTextReadsBack()
    {
        struct Piece
        {
            // `written` goes to the writer, and `read` is what must come back after a write and a
            // read.
            QString written;
            QString read;
        };
        QList<Piece> pieces{{QString(QChar(0xd800)), u"\ufffd"_qs},     {QString(QChar(0xdbff)), u"\ufffd"_qs},
                            {QString(QChar(0xdc00)), u"\ufffd"_qs},     {QString(QChar(0xdfff)), u"\ufffd"_qs},
                            {u"\U0001F600"_qs, u"\U0001F600"_qs},       {u"\U0010FFFF"_qs, u"\U0010FFFF"_qs},
                            {u"\uFFFE\uFFFF"_qs, u"\uFFFE\uFFFF"_qs},   {u"\uFDD0\uFDEF"_qs, u"\uFDD0\uFDEF"_qs},
                            {u"\U0001FFFE"_qs, u"\U0001FFFE"_qs},       {u"\"\\/"_qs, u"\"\\/"_qs},
                            {u"é\u2028\u2029"_qs, u"é\u2028\u2029"_qs}, {u"plain"_qs, u"plain"_qs}};
        for (char16_t c = 0; c < 0x20; ++c)
            pieces.append({QString(QChar(c)), QString(QChar(c))});
        pieces.append({QString(QChar(0x7f)), QString(QChar(0x7f))});
        // The size of one unit matters: pieces that hold a whole surrogate pair have two and are
        // not lone halves.
        const auto isLoneLow = [](const Piece &piece) {
            return piece.written.size() == 1 && piece.written[0].isLowSurrogate();
        };
        const auto isLoneHigh = [](const Piece &piece) {
            return piece.written.size() == 1 && piece.written[0].isHighSurrogate();
        };

        // Fixed cases at places a random draw could miss. After 63 x the two halves of a pair fall
        // on either side of position 64, and must still be kept as a pair.
        QList<std::pair<QString, QString>> cases{
            {QString(QChar(0xdc01)) + u"middle"_qs + QChar(0xd801), u"\ufffdmiddle\ufffd"_qs},
            {QString(QChar(0xdc00)) + QChar(0xd800), u"\ufffd\ufffd"_qs},
            {QString(QChar(0xd800)) + QChar(0xdc00), QString(QChar(0xd800)) + QChar(0xdc00)},
            {QString(63, u'x') + QChar(0xd83d) + QChar(0xde00), QString(63, u'x') + QChar(0xd83d) + QChar(0xde00)},
            {QString(64, u'x') + QChar(0xd83d), QString(64, u'x') + u"\ufffd"_qs},
            {QString(QChar(0)), QString(QChar(0))}};
        QRandomGenerator draw(42);
        for (int n = 0; n < 500; ++n) {
            QString written;
            QString read;
            bool afterLoneHigh = false;
            // The upper bound is exclusive, so 1 to 11 pieces are drawn. Skipped ones count as
            // well, but the first is not skipped, so no string is left empty.
            for (int length = draw.bounded(1, 12); length > 0; --length) {
                const Piece &piece = pieces[draw.bounded(int(pieces.size()))];
                // A lone high half followed by a lone low one would be a real pair and come back
                // as one character, not as the two U+FFFD noted in `read`. The flag stays set over
                // a skip, so the next piece is checked as well.
                if (afterLoneHigh && isLoneLow(piece))
                    continue;
                written += piece.written;
                read += piece.read;
                afterLoneHigh = isLoneHigh(piece);
            }
            cases.append({written, read});
        }
        for (const auto &[written, read] : cases) {
            const QByteArray text = JSONValue(written).encode();
            QCOMPARE(JSONValue::read(text).toString(), read);
            // The text serves as a name and as a value, since both have to be escaped and repaired
            // alike.
            const JSONValue inObject(JSONValue::Object{{written, JSONValue::Array{written}}});
            const JSONValue back = JSONValue::read(inObject.encode());
            QCOMPARE(back.toObject().begin()->first, read);
            QCOMPARE(back.toObject().begin()->second.toArray().front().toString(), read);
            HelloDTO hello;
            hello.app = written;
            hello.version = 1;
            hello.name = written;
            const HelloDTO decoded = wire::decode<HelloDTO>(wire::encode(hello));
            QCOMPARE(decoded.app, read);
            QCOMPARE(decoded.name, read);
        }
    }

    void nonFiniteNumbersCannotBeWritten()
    {
        for (const double d : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
            QVERIFY_THROWS_EXCEPTION(JSONWriteError, JSONValue(d).encode());
            // The error has to come out from inside an object too, and not leave a text with a
            // hole in it.
            QVERIFY_THROWS_EXCEPTION(JSONWriteError, JSONValue(JSONValue::Object{{"x", d}}).encode());
        }
    }

    void equality()
    {
        // The order of members does not count, and 2 and 2.0 are the same number.
        QCOMPARE(JSONValue::read("{\"a\":1,\"b\":[2]}"), JSONValue::read("{\"b\":[2.0],\"a\":1}"));
        QVERIFY(!(JSONValue(1) == JSONValue(true)));
        QVERIFY(!(JSONValue::read("[1]") == JSONValue::read("[1,1]")));
        // One object holds all that the other has and one member more, so comparing only the
        // members of the first would not do.
        QVERIFY(!(JSONValue::read("{\"a\":1}") == JSONValue::read("{\"a\":1,\"b\":1}")));
        QVERIFY(JSONValue(0.0) == JSONValue(-0.0));
        // One é is a single code point, the other an e with a combining accent. Strings are
        // compared by canonical equivalence, not unit by unit.
        QVERIFY(JSONValue(QString::fromUtf8("caf\u00e9")) == JSONValue(QString::fromUtf8("cafe\u0301")));
        QVERIFY(JSONValue() == JSONValue(nullptr));
        QVERIFY(!(JSONValue() == JSONValue(JSONValue::Object{})));
    }
};

QTEST_GUILESS_MAIN(JSONValueTest)
#include "tst_json_value.moc"
