#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// A JSON value as it crosses the link: method parameters and reply results.
// Every number is a double, so a whole number beyond 2^53 is held as the nearest double.
// A string is held as a QString, or as the UTF-8 it was made in (JSONValue::Utf8): a payload made
// as UTF-8, such as the base64 of a file's piece, goes into the request's text as it stands,
// never through UTF-16, and a string of heldAsUtf8From bytes or more read from text stays the
// UTF-8 it was read as (a piece the computer sends is decoded from its bytes). Either way it is
// a string of the same text.
class JSONValue
{
public:
    using Array = std::vector<JSONValue>;
    // Ordered by key; looked up by any text type (std::less<>), so a field name needs no copy.
    using Object = std::map<QString, JSONValue, std::less<>>;
    enum class Kind { Bool, Number, String, Array, Object, Null };

    JSONValue() = default; // null
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value) : m_value(value) {}
    JSONValue(double value) : m_value(value) {}
    JSONValue(int value) : m_value(double(value)) {}
    JSONValue(qint64 value) : m_value(double(value)) {}
    JSONValue(const QString &value) : m_value(value) {}
    JSONValue(const char *value) : m_value(QString::fromUtf8(value)) {}
    // Text given as valid UTF-8; a sequence that is not is read as U+FFFD.
    struct Utf8
    {
        QByteArray bytes;
    };
    // Strings read from text this long or longer are held as their UTF-8.
    static constexpr qsizetype heldAsUtf8From = 64 * 1024;
    JSONValue(Utf8 text) : m_value(std::move(text.bytes)) {}
    JSONValue(Array value) : m_value(std::move(value)) {}
    JSONValue(Object value) : m_value(std::move(value)) {}

    Kind kind() const { return m_value.index() == utf8Index ? Kind::String : Kind(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // The payload of one kind; asking for another kind throws std::bad_variant_access.
    bool toBool() const { return std::get<bool>(m_value); }
    double toNumber() const { return std::get<double>(m_value); }
    QString toString() const;
    // A string's UTF-8 where it is held as such (JSONValue::Utf8), else null.
    const QByteArray *heldUtf8() const { return std::get_if<QByteArray>(&m_value); }
    const Array &toArray() const { return std::get<Array>(m_value); }
    const Object &toObject() const { return std::get<Object>(m_value); }

    // Reads text holding exactly one JSON value (RFC 8259: UTF-8, no duplicate member names);
    // throws JSONReadError for anything else. Numbers beyond the range of a double are refused.
    static JSONValue read(const QByteArray &text);
    // Reads a value the Qt parser produced; integers become doubles.
    static JSONValue fromQJson(const QJsonValue &value);

    // Compact JSON text of the value; throws JSONWriteError for a number that is not finite.
    QByteArray encode() const;
    QJsonValue toQJson() const;

    friend bool operator==(const JSONValue &a, const JSONValue &b);

private:
    // Alternatives in the order of Kind, then a string held as UTF-8.
    std::variant<bool, double, QString, Array, Object, std::monostate, QByteArray> m_value = std::monostate{};
    static constexpr size_t utf8Index = 6;
};

using JSONObject = JSONValue::Object;

struct JSONReadError : std::runtime_error
{
    JSONReadError() : std::runtime_error("Unreadable JSON value") {}
};

struct JSONWriteError : std::runtime_error
{
    explicit JSONWriteError(const std::string &what) : std::runtime_error(what) {}
};

namespace json {

// Parses text holding exactly one JSON value of any kind, as strictly as JSONValue::read; an integer
// within 64 bits keeps its exact value, any other number is the nearest double. Throws JSONReadError.
QJsonValue parse(const QByteArray &text);
// A JSON value read straight from text for a record: like JSONValue, but an integer within 64 bits
// keeps its exact value. Only the record coder reads it.
struct ExactValue
{
    using Array = std::vector<ExactValue>;
    using Object = std::map<QString, ExactValue, std::less<>>;

    std::variant<std::monostate, bool, double, qint64, QString, Array, Object> value;

    // The value as a method's result holds it: every number a double.
    JSONValue toResult() const;
};

// Reads text as strictly as JSONValue::read, integers exact. Throws JSONReadError.
ExactValue readExact(QByteArrayView text);
// Compact text of one value; the caller has made sure every number in it is finite.
QByteArray write(const QJsonValue &value);

// Compact JSON text written value by value, byte for byte what write() makes of the same tree
// (object members in the order write() puts them, which is their keys' order as QString sorts),
// except that a surrogate that is not half of a pair is written as U+FFFD, so that the strict
// reader reads back every text it writes.
// A string of plain printable ASCII is copied straight into the text; the base64 of a file's
// piece is megabytes of it.
class TextWriter
{
public:
    TextWriter() = default;
    // Writes after what `start` holds, in its room: a text that is to be sealed where it is
    // written starts with the room the seal needs.
    explicit TextWriter(QByteArray start) : m_text(std::move(start)) {}

    void null();
    void boolean(bool value);
    // Throws JSONWriteError for a number that is not finite.
    void number(double value);
    void integer(qint64 value);
    void string(QStringView text);
    void string(QLatin1StringView text);
    // A string given as its UTF-8, valid (a sequence that is not is written as U+FFFD).
    void utf8String(QByteArrayView text);
    // Throws JSONWriteError for a number inside that is not finite.
    void value(const JSONValue &value);

    void beginObject();
    // The next member's name; its value follows.
    void key(QStringView name);
    void key(QLatin1StringView name);
    void endObject();
    void beginArray();
    void endArray();

    QByteArray take() { return std::exchange(m_text, {}); }

private:
    void separate();
    void open(char bracket);
    void close(char bracket);
    // Writes the text quoted as it stands when it is all printable ASCII other than '"' and
    // '\\'; else writes nothing and returns false.
    template<class Char>
    bool plain(const Char *text, qsizetype size);

    QByteArray m_text;
    bool m_afterValue = false; // the next value or key needs a comma before it
};
// Text equality as Unicode text: canonically equivalent texts are equal.
bool sameText(const QString &a, const QString &b);

// A callable passed down for the length of one call, without a copy or an allocation.
template<class Signature>
class Visit;
template<class Result, class... Args>
class Visit<Result(Args...)>
{
public:
    template<class F>
    Visit(F &&f) // NOLINT: made from the lambda at each call
        : m_object(const_cast<void *>(static_cast<const void *>(&f))), m_call([](void *object, Args... args) -> Result {
            return (*static_cast<std::remove_reference_t<F> *>(object))(std::forward<Args>(args)...);
        })
    {
    }
    Result operator()(Args... args) const { return m_call(m_object, std::forward<Args>(args)...); }

private:
    void *m_object;
    Result (*m_call)(void *, Args...);
};

// While one lives, every array read in order on its thread (TextValue::forEachElement) gives its
// first `elements` elements and leaves the rest unread and unchecked, and a long text is indexed
// whole rather than read a stretch at a time: the head of a long text costs the parser's index of
// it, not the reading of all its elements nor the search for its long arrays.
class ArrayHead
{
public:
    explicit ArrayHead(qsizetype elements) : m_outer(std::exchange(s_elements, elements)) {}
    ~ArrayHead() { s_elements = m_outer; }
    ArrayHead(const ArrayHead &) = delete;
    ArrayHead &operator=(const ArrayHead &) = delete;

    // The elements an array gives; -1 for all.
    static qsizetype elements() { return s_elements; }

private:
    static inline thread_local qsizetype s_elements = -1;
    qsizetype m_outer;
};

// One value of a JSON text read front to back, for the record coder: the record is built as the
// text is read, with no tree in between. Each value is read once, by one of the calls below
// (kind() only looks); whatever the record has no field for goes through skip(), which checks it
// as strictly as the trees are checked. The calls are const because reading moves the text's
// cursor, not the value. A reader that fails half-way leaves the rest of the text unchecked.
class TextValue
{
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    virtual Kind kind() const = 0;
    virtual bool boolean() const = 0;
    // The nearest double.
    virtual double number() const = 0;
    // The exact value of a whole number within 64 bits, where the text is read with integers
    // exact; nothing otherwise.
    virtual std::optional<qint64> exactInteger() const = 0;
    virtual QString string() const = 0;
    // The string as UTF-8, unescaped, valid until the reading ends: text of megabytes read
    // without a QString.
    virtual std::string_view utf8() const = 0;
    // Whether the value is a string long enough that string() makes it straight from the text,
    // escapes and all, where utf8() would first write it out unescaped once more.
    virtual bool longString() const { return false; }
    virtual void forEachElement(Visit<void(const TextValue &)> read) const = 0;
    // How many elements an array holds, counted over the reader's index before any is read, so
    // that a long list is made at its length at once; 0 where the reader cannot tell.
    virtual qsizetype elementCount() const { return 0; }
    // Who refuses two members of one name: the reader, or the caller, which keeps the names anyway.
    enum class Names { CheckedByReader, CheckedByCaller };
    // Every member in the text's order, its name as UTF-8.
    virtual void forEachMember(Visit<void(std::string_view name, const TextValue &)> read, Names names) const = 0;
    // The whole value as a method's result holds it.
    virtual JSONValue toResult() const = 0;
    virtual void skip() const = 0;

protected:
    ~TextValue() = default;
};

// Reads text holding exactly one JSON value through `read`, by the rules of JSONValue::read;
// `exactIntegers` as json::readExact reads them, else every number as a double. Throws
// JSONReadError for what is not JSON, and whatever `read` throws.
void readInOrder(QByteArrayView text, bool exactIntegers, Visit<void(const TextValue &)> read);
// The same, reading an object or array where it lies when nothing else holds the bytes of
// `text`: no copy of a long reply. The text grows by the parser's slack for the reading (within
// its capacity when it has that room) and is given back as it was.
void readInOrder(QByteArray &text, bool exactIntegers, Visit<void(const TextValue &)> read);
// A member name or string as the readers make it of its UTF-8.
QString textOf(std::string_view utf8);

} // namespace json
