/*
 * Pins down how JSON text becomes a typed value and turns back into bytes. The tests feed text to
 * JSONValue::read() and check the kind, the contents or the error, then call encode() on values
 * built in code and read the result back. Equality has a test of its own, since the round trips
 * lean on it. The tests share no state, so their order does not matter.
 */
#include "link/JSONValue.h"

#include <QtTest>

#include <cmath>

using Kind = JSONValue::Kind;

// A slot ending in _data fills the rows for the slot of the same name, which then runs once per
// row. QFETCH looks a column up by name and type, so both must match the addColumn() call.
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
        // Held in a local so that the array below stays valid if toArray() returns a reference
        // into it.
        const JSONValue value = JSONValue::read("[1, true, null, \"x\"]");
        const auto &array = value.toArray();
        QCOMPARE(array.size(), 4u);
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

    void writesCompactShortestNumbers_data()
    {
        QTest::addColumn<JSONValue>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("3") << JSONValue(3.0) << QByteArray("3");
        QTest::newRow("0.5") << JSONValue(0.5) << QByteArray("0.5");
        QTest::newRow("0.1") << JSONValue(0.1) << QByteArray("0.1");
        QTest::newRow("-7") << JSONValue(-7) << QByteArray("-7");
        // From 2^53 on, doubles no longer hold every whole number; the text must still be plain
        // digits with no exponent.
        QTest::newRow("2^53") << JSONValue(9007199254740992.0) << QByteArray("9007199254740992");
        QTest::newRow("empty object") << JSONValue(JSONValue::Object{}) << QByteArray("{}");
        QTest::newRow("string") << JSONValue("a\"b") << QByteArray("\"a\\\"b\"");
        QTest::newRow("null") << JSONValue() << QByteArray("null");
        QTest::newRow("nested")
            << JSONValue(JSONValue::Object{{"a", JSONValue::Array{true, nullptr}}})
            << QByteArray("{\"a\":[true,null]}");
    }

    void writesCompactShortestNumbers()
    {
        QFETCH(JSONValue, value);
        QFETCH(QByteArray, text);
        QCOMPARE(value.encode(), text);
        // This step relies on JSONValue equality, so the bytes are compared on their own first.
        QCOMPARE(JSONValue::read(text), value);
    }

    void numbersRoundTripExactly()
    {
        for (const double d : {1e300, 5e-324, 123456.789, -0.0, 1.0 / 3.0})
            QCOMPARE(JSONValue::read(JSONValue(d).encode()).toNumber(), d);
    }

    void nonFiniteNumbersCannotBeWritten()
    {
        for (const double d : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
            QVERIFY_THROWS_EXCEPTION(JSONWriteError, JSONValue(d).encode());
            // A number one level down must stop the whole object from being written.
            QVERIFY_THROWS_EXCEPTION(JSONWriteError, JSONValue(JSONValue::Object{{"x", d}}).encode());
        }
    }

    void equality()
    {
        QCOMPARE(JSONValue::read("{\"a\":1,\"b\":[2]}"), JSONValue::read("{\"b\":[2.0],\"a\":1}"));
        QVERIFY(!(JSONValue(1) == JSONValue(true)));
        QVERIFY(!(JSONValue::read("[1]") == JSONValue::read("[1,1]")));
        // The smaller object is on the left: a comparison that only looked up its members in the
        // other would call these equal.
        QVERIFY(!(JSONValue::read("{\"a\":1}") == JSONValue::read("{\"a\":1,\"b\":1}")));
        QVERIFY(JSONValue(0.0) == JSONValue(-0.0));
        // The accented letter is one code point on the left and a letter plus a combining accent
        // on the right. QString's own == compares code units and tells them apart, so equality
        // here has to go by canonical equivalence.
        QVERIFY(JSONValue(QString::fromUtf8("caf\u00e9")) == JSONValue(QString::fromUtf8("cafe\u0301")));
        QVERIFY(JSONValue() == JSONValue(nullptr));
        QVERIFY(!(JSONValue() == JSONValue(JSONValue::Object{})));
    }
};

QTEST_GUILESS_MAIN(JSONValueTest)
#include "tst_json_value.moc"
