#pragma once

// The one coder of every wire record. A record is a plain struct that derives from
// wire::Record<Self> and lists its fields once, in declaration order:
//
//     struct NoteDTO : wire::Record<NoteDTO> {
//         QString message;
//         static constexpr auto fields() { return std::tuple{wire::field("message", &NoteDTO::message)}; }
//     };
//
// The member's type gives the field's kind: QString (string), bool, qint64 (integer), double
// (number), QByteArray (bytes as standard base64 text), JSONValue, QList<X> (array),
// QMap<QString, X> (object of string to X), another record, and std::optional<X> for an optional
// field (wire::Optional<QString> or wire::Optional<double> where a record is kept by the ten
// thousand: the same field without the flag's room). Reading and writing follow the same rules
// for every record; nothing per record.
//
// wire::Base64Text is a string field that carries bytes whose bad base64 must not fail the record
// (a picture or sound piece that is skipped where it is used); its bytes() converts strictly.
// wire::Base64Utf8 is the same held as the text's UTF-8, for a payload of megabytes (a piece of a
// file) that is decoded straight from the reply's bytes, never through UTF-16.
// A record whose entries are told apart in lists marks that field with wire::identity(...) instead
// of wire::field(...) and gets identity(); a record derived from wire::HashableRecord<Self> also
// gets qHash, consistent with its equality.

#include "json/JSONValue.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

namespace wire {

// A record, or a value inside one, did not read by the wire rules. The text says where and why.
struct DecodeError : std::runtime_error
{
    explicit DecodeError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// A record could not be written (a number that is not finite).
struct EncodeError : std::runtime_error
{
    explicit EncodeError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

template<class R, class M, bool IsIdentity = false>
struct Field
{
    const char *name;
    M R::*member;
};

template<class R, class M>
constexpr Field<R, M> field(const char *name, M R::*member)
{
    return {name, member};
}

// A field that is also what tells the record apart from the others of its list.
template<class R, class M>
constexpr Field<R, M, true> identity(const char *name, M R::*member)
{
    return {name, member};
}

template<class T>
concept RecordType = requires { T::fields(); };

// The short texts of one reading of a text (readInOrder), so that a text that comes again is the
// one made before: the rows of a long list share their carrier, status or label instead of each
// holding its own copy. Looked up by the text's UTF-8 before any QString is made, so a text seen
// before costs neither a conversion nor an allocation. A fixed table of the last text seen at
// each hash: its room is bounded whatever the reading holds (a text pushed out is only made
// again), and a reading on the pool has its own, shared with no other thread.
class SharedTexts
{
public:
    // UTF-8 bytes at most (so at most 64 UTF-16 units): longer texts are rarely repeated, and are
    // made as they come.
    static constexpr qsizetype longest = 64;

    // Room for a text of `textBytes` bytes (the table is made at the first short text).
    explicit SharedTexts(qsizetype textBytes);
    ~SharedTexts();
    SharedTexts(const SharedTexts &) = delete;
    SharedTexts &operator=(const SharedTexts &) = delete;

    // The text of `utf8` (at most `longest` bytes, valid until the reading ends): the one made
    // before of the same bytes, else `was` when it is the same, else made now.
    QString take(std::string_view utf8, const QString *was);

private:
    struct Slot
    {
        std::string_view utf8;
        QString text;
    };
    std::unique_ptr<Slot[]> m_slots;
    size_t m_mask;
};

// Where in a message a value stands, for error texts; built only when reading fails. When a
// value is read beside the one read before it (readInOrder with a `like`), `like` is that value
// at the same place, of the type `likeType`: an element, a field or a string the same as
// before is taken from it, so the two share their rows and texts instead of holding both.
// `texts`, when given, are the texts read so far in this reading, handed down the same way.
struct Path
{
    const Path *parent = nullptr;
    std::string_view key; // UTF-8; none (a null data()) for an element
    qsizetype index = -1;
    const void *like = nullptr;
    const std::type_info *likeType = nullptr;
    SharedTexts *texts = nullptr;
    QString text() const;

    // The value read before at this place when it is an X, else none.
    template<class X>
    const X *likeAs() const
    {
        return like && *likeType == typeid(X) ? static_cast<const X *>(like) : nullptr;
    }
    // A place under this one, beside `was` (none when there was no value there before).
    template<class X>
    Path under(std::string_view name, qsizetype at, const X *was) const
    {
        return Path{this, name, at, was, was ? &typeid(X) : nullptr, texts};
    }
};

// Whether two values are the same down to their code units (where equality takes canonically
// equivalent texts and 0 and -0 alike): a value read may then be replaced by the one before.
// A JSON value is never taken for the same.
template<class X>
bool identical(const X &a, const X &b);

[[noreturn]] void fail(const Path &path, const char *problem);

// Strict standard base64 (RFC 4648 section 4, "=" padding, no line breaks).
std::optional<QByteArray> fromBase64(QByteArrayView text);
std::optional<QByteArray> fromBase64(QStringView text);
// The same decoded into `bytes`, which keeps its room for the next text: a download's pieces
// share one buffer. False (and `bytes` holding anything) when the text is not strict base64.
bool fromBase64Into(QByteArrayView text, QByteArray &bytes);
// The standard base64 text of `bytes`, as the UTF-8 a piece of a file travels in: eight groups of
// three bytes at a time on AVX2, else two characters at a time from a table of every 12-bit pair.
QByteArray toBase64(QByteArrayView bytes);
// The same text written at `out`, which has room for base64Size(bytes.size()) characters.
void toBase64Into(char *out, QByteArrayView bytes);
qsizetype base64Size(qsizetype bytes);
double wholeNumber(double value, const Path &path);
// A UUID in its 36-character hyphenated form, in any letter case; nothing for any other text
// (QUuid::fromString also takes braces and shorter forms).
std::optional<QUuid> hyphenatedUuid(QStringView text);

// Hashes of records fold their fields in declaration order. Records that hold JSON values or maps
// are not hashable.
constexpr size_t hashCombine(size_t seed, size_t hash)
{
    return seed ^ (hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Bytes that travel as standard base64 text in a string field. The record takes any text; the
// conversion is strict and happens where the bytes are used.
struct Base64Text
{
    QString text;

    // The bytes, or nothing when the text is not strict standard base64.
    std::optional<QByteArray> bytes() const { return fromBase64(QStringView(text)); }
};

// Base64Text held as the UTF-8 of its text: read in order, or from a method's result whose long
// strings stay UTF-8, the text is not widened to UTF-16 and back before it is decoded.
struct Base64Utf8
{
    QByteArray utf8;

    // The bytes, or nothing when the text is not strict standard base64.
    std::optional<QByteArray> bytes() const { return fromBase64(QByteArrayView(utf8)); }
};

// An optional field held in the room of its value alone, for records kept by the ten thousand
// (std::optional adds a flag and its padding to each): a text that is absent is a null QString,
// while a text that is there is never null, even when empty; a number that is absent is NaN, which
// the wire never carries. Used like std::optional. Defined for QString and double.
template<class X>
struct Absent;

template<>
struct Absent<QString>
{
    static bool is(const QString &v) { return v.isNull(); }
    static QString there(QString v) { return v.isNull() ? QStringLiteral("") : std::move(v); }
};

template<>
struct Absent<double>
{
    static bool is(double v) { return std::isnan(v); }
    static double there(double v) { return v; }
    static constexpr double value = std::numeric_limits<double>::quiet_NaN();
};

template<class X>
class Optional
{
public:
    using value_type = X;

    Optional() : m_value(absentValue()) {}
    Optional(std::nullopt_t) : Optional() {} // NOLINT: as std::optional converts
    template<class U>
        requires(std::is_convertible_v<U &&, X> && !std::is_same_v<std::remove_cvref_t<U>, Optional>)
    Optional(U &&value) : m_value(Absent<X>::there(X(std::forward<U>(value)))) // NOLINT: as std::optional converts
    {
    }
    Optional(const std::optional<X> &value) : Optional(value ? Optional(*value) : Optional()) {} // NOLINT

    bool has_value() const { return !Absent<X>::is(m_value); }
    explicit operator bool() const { return has_value(); }
    const X &operator*() const { return m_value; }
    X &operator*() { return m_value; }
    const X *operator->() const { return &m_value; }
    template<class U>
    X value_or(U &&otherwise) const
    {
        return has_value() ? m_value : X(std::forward<U>(otherwise));
    }
    void reset() { m_value = absentValue(); }

    friend bool operator==(const Optional &a, const Optional &b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_value == b.m_value);
    }
    friend bool operator==(const Optional &a, std::nullopt_t) { return !a.has_value(); }

private:
    static X absentValue()
    {
        if constexpr (std::is_same_v<X, double>)
            return Absent<double>::value;
        else
            return X();
    }

    X m_value;
};

// The trees a record is read from: JSON text (json::ExactValue, whose integers are exact), a
// method's result (JSONValue, whose numbers are all doubles) and Qt's parse of a text (QJsonValue,
// integers exact). The coder reads them alike.
namespace node {

inline bool isNull(const json::ExactValue &v)
{
    return std::holds_alternative<std::monostate>(v.value);
}
inline bool isString(const json::ExactValue &v)
{
    return std::holds_alternative<QString>(v.value);
}
inline const QString &string(const json::ExactValue &v)
{
    return std::get<QString>(v.value);
}
inline bool isBool(const json::ExactValue &v)
{
    return std::holds_alternative<bool>(v.value);
}
inline bool boolean(const json::ExactValue &v)
{
    return std::get<bool>(v.value);
}
inline bool isNumber(const json::ExactValue &v)
{
    return std::holds_alternative<double>(v.value) || std::holds_alternative<qint64>(v.value);
}
inline double number(const json::ExactValue &v)
{
    const qint64 *whole = std::get_if<qint64>(&v.value);
    return whole ? double(*whole) : std::get<double>(v.value);
}
inline std::optional<qint64> exactInteger(const json::ExactValue &v)
{
    const qint64 *whole = std::get_if<qint64>(&v.value);
    return whole ? std::optional<qint64>(*whole) : std::nullopt;
}
inline bool isArray(const json::ExactValue &v)
{
    return std::holds_alternative<json::ExactValue::Array>(v.value);
}
inline const json::ExactValue::Array &array(const json::ExactValue &v)
{
    return std::get<json::ExactValue::Array>(v.value);
}
inline bool isObject(const json::ExactValue &v)
{
    return std::holds_alternative<json::ExactValue::Object>(v.value);
}
inline const json::ExactValue::Object &object(const json::ExactValue &v)
{
    return std::get<json::ExactValue::Object>(v.value);
}
inline JSONValue toJSONValue(const json::ExactValue &v)
{
    return v.toResult();
}

inline bool isNull(const QJsonValue &v)
{
    return v.isNull();
}
inline bool isNull(const JSONValue &v)
{
    return v.isNull();
}
inline bool isString(const QJsonValue &v)
{
    return v.isString();
}
inline bool isString(const JSONValue &v)
{
    return v.kind() == JSONValue::Kind::String;
}
inline QString string(const QJsonValue &v)
{
    return v.toString();
}
inline QString string(const JSONValue &v)
{
    return v.toString();
}
inline bool isBool(const QJsonValue &v)
{
    return v.isBool();
}
inline bool isBool(const JSONValue &v)
{
    return v.kind() == JSONValue::Kind::Bool;
}
inline bool boolean(const QJsonValue &v)
{
    return v.toBool();
}
inline bool boolean(const JSONValue &v)
{
    return v.toBool();
}
inline bool isNumber(const QJsonValue &v)
{
    return v.isDouble();
}
inline bool isNumber(const JSONValue &v)
{
    return v.kind() == JSONValue::Kind::Number;
}
inline double number(const QJsonValue &v)
{
    return v.toDouble();
}
inline double number(const JSONValue &v)
{
    return v.toNumber();
}
// The exact value of an integer read from text; a result's numbers have none.
std::optional<qint64> exactInteger(const QJsonValue &v);
inline std::optional<qint64> exactInteger(const JSONValue &)
{
    return std::nullopt;
}
inline bool isArray(const QJsonValue &v)
{
    return v.isArray();
}
inline bool isArray(const JSONValue &v)
{
    return v.kind() == JSONValue::Kind::Array;
}
inline QJsonArray array(const QJsonValue &v)
{
    return v.toArray();
}
inline const JSONValue::Array &array(const JSONValue &v)
{
    return v.toArray();
}
inline bool isObject(const QJsonValue &v)
{
    return v.isObject();
}
inline bool isObject(const JSONValue &v)
{
    return v.kind() == JSONValue::Kind::Object;
}
inline QJsonObject object(const QJsonValue &v)
{
    return v.toObject();
}
inline const JSONValue::Object &object(const JSONValue &v)
{
    return v.toObject();
}
inline JSONValue toJSONValue(const QJsonValue &v)
{
    return JSONValue::fromQJson(v);
}
inline const JSONValue &toJSONValue(const JSONValue &v)
{
    return v;
}

// JSON text read front to back (json::TextValue): each value is looked at by kind, then read once.
inline bool isNull(const json::TextValue &v)
{
    return v.kind() == json::TextValue::Kind::Null;
}
inline bool isString(const json::TextValue &v)
{
    return v.kind() == json::TextValue::Kind::String;
}
inline QString string(const json::TextValue &v)
{
    return v.string();
}
inline bool isBool(const json::TextValue &v)
{
    return v.kind() == json::TextValue::Kind::Bool;
}
inline bool boolean(const json::TextValue &v)
{
    return v.boolean();
}
inline bool isNumber(const json::TextValue &v)
{
    return v.kind() == json::TextValue::Kind::Number;
}
inline double number(const json::TextValue &v)
{
    return v.number();
}
inline std::optional<qint64> exactInteger(const json::TextValue &v)
{
    return v.exactInteger();
}
inline bool isArray(const json::TextValue &v)
{
    return v.kind() == json::TextValue::Kind::Array;
}
inline bool isObject(const json::TextValue &v)
{
    return v.kind() == json::TextValue::Kind::Object;
}
inline JSONValue toJSONValue(const json::TextValue &v)
{
    return v.toResult();
}

// Calls `read(element, index)` for every element of an array.
template<class V, class F>
void forEachElement(const V &v, F &&read)
{
    const auto &elements = array(v);
    for (qsizetype i = 0; i < qsizetype(elements.size()); ++i)
        read(elements.at(i), i);
}
template<class F>
void forEachElement(const json::TextValue &v, F &&read)
{
    qsizetype i = 0;
    v.forEachElement([&](const json::TextValue &element) { read(element, i++); });
}
// How many elements an array has, where that is known before reading them.
template<class V>
qsizetype sizeHint(const V &v)
{
    return qsizetype(array(v).size());
}
inline qsizetype sizeHint(const json::TextValue &v)
{
    return v.elementCount();
}

// Calls `read` with the member `name` of `object`, or with nullptr when there is none.
template<class F>
void withMember(const QJsonObject &object, const char *name, F &&read)
{
    const QJsonValue member = object.value(QLatin1String(name));
    read(member.isUndefined() ? nullptr : &member);
}
template<class V, class F>
void withMember(const std::map<QString, V, std::less<>> &object, const char *name, F &&read)
{
    const auto found = object.find(QLatin1String(name));
    read(found == object.end() ? nullptr : &found->second);
}

// Calls `read(key, value)` for every member of `object`.
template<class F>
void forEachMember(const QJsonObject &object, F &&read)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        read(it.key(), QJsonValue(it.value()));
}
template<class V, class F>
void forEachMember(const std::map<QString, V, std::less<>> &object, F &&read)
{
    for (const auto &[key, value] : object)
        read(key, value);
}

} // namespace node

template<class T>
struct Coder;

template<>
struct Coder<QString>
{
    template<class V>
    static QString read(const V &v, const Path &p)
    {
        if (!node::isString(v))
            fail(p, "expected a string");
        const QString *was = p.likeAs<QString>();
        if constexpr (std::is_same_v<V, json::TextValue>) {
            if (p.texts && !v.longString()) {
                // A value's text can be taken only once: as UTF-8, made a QString here if need be.
                const std::string_view utf8 = v.utf8();
                if (!utf8.empty() && qsizetype(utf8.size()) <= SharedTexts::longest)
                    return p.texts->take(utf8, was);
                QString text = json::textOf(utf8);
                return was && *was == text ? *was : text;
            }
        }
        QString text = node::string(v);
        if (was && *was == text)
            return *was;
        return text;
    }
    static void write(json::TextWriter &w, const QString &v) { w.string(v); }
    static bool equal(const QString &a, const QString &b) { return json::sameText(a, b); }
    // Canonically equivalent texts are equal, so they must hash alike.
    static size_t hash(const QString &v, size_t seed)
    {
        return hashCombine(seed, qHash(v.normalized(QString::NormalizationForm_C)));
    }
};

template<>
struct Coder<bool>
{
    template<class V>
    static bool read(const V &v, const Path &p)
    {
        if (!node::isBool(v))
            fail(p, "expected true or false");
        return node::boolean(v);
    }
    static void write(json::TextWriter &w, bool v) { w.boolean(v); }
    static bool equal(bool a, bool b) { return a == b; }
    static size_t hash(bool v, size_t seed) { return hashCombine(seed, qHash(v)); }
};

template<>
struct Coder<qint64>
{
    template<class V>
    static qint64 read(const V &v, const Path &p)
    {
        if (!node::isNumber(v))
            fail(p, "expected a whole number");
        // Integers parsed from text keep their exact value; only doubles go through the whole test.
        if (const auto exact = node::exactInteger(v))
            return *exact;
        return qint64(wholeNumber(node::number(v), p));
    }
    static void write(json::TextWriter &w, qint64 v) { w.integer(v); }
    static bool equal(qint64 a, qint64 b) { return a == b; }
    static size_t hash(qint64 v, size_t seed) { return hashCombine(seed, qHash(v)); }
};

template<>
struct Coder<double>
{
    template<class V>
    static double read(const V &v, const Path &p)
    {
        if (!node::isNumber(v))
            fail(p, "expected a number");
        return node::number(v);
    }
    static void write(json::TextWriter &w, double v);
    static bool equal(double a, double b) { return a == b; }
    // 0 and -0 are equal, so they must hash alike.
    static size_t hash(double v, size_t seed) { return hashCombine(seed, qHash(v == 0 ? 0.0 : v)); }
};

template<>
struct Coder<QByteArray>
{
    template<class V>
    static QByteArray read(const V &v, const Path &p)
    {
        if (!node::isString(v))
            fail(p, "expected base64 text");
        const auto bytes = fromBase64(QStringView(node::string(v)));
        if (!bytes)
            fail(p, "is not valid base64");
        return *bytes;
    }
    static void write(json::TextWriter &w, const QByteArray &v) { w.string(QLatin1StringView(v.toBase64())); }
    static bool equal(const QByteArray &a, const QByteArray &b) { return a == b; }
    static size_t hash(const QByteArray &v, size_t seed) { return hashCombine(seed, qHash(v)); }
};

// An unsigned 32-bit whole number (a colour as 0xRRGGBB): anything outside 0 to 4294967295, or
// with a fraction, does not read.
template<>
struct Coder<quint32>
{
    template<class V>
    static quint32 read(const V &v, const Path &p)
    {
        const qint64 whole = Coder<qint64>::read(v, p);
        if (whole < 0 || whole > qint64(std::numeric_limits<quint32>::max()))
            fail(p, "is not an unsigned 32-bit number");
        return quint32(whole);
    }
    static void write(json::TextWriter &w, quint32 v) { w.integer(qint64(v)); }
    static bool equal(quint32 a, quint32 b) { return a == b; }
    static size_t hash(quint32 v, size_t seed) { return hashCombine(seed, qHash(v)); }
};

// A UUID as text: read in its hyphenated form in any case, written in upper case.
template<>
struct Coder<QUuid>
{
    template<class V>
    static QUuid read(const V &v, const Path &p)
    {
        const auto uuid = hyphenatedUuid(QStringView(Coder<QString>::read(v, p)));
        if (!uuid)
            fail(p, "is not a UUID");
        return *uuid;
    }
    static void write(json::TextWriter &w, const QUuid &v) { w.string(v.toString(QUuid::WithoutBraces).toUpper()); }
    static bool equal(const QUuid &a, const QUuid &b) { return a == b; }
    static size_t hash(const QUuid &v, size_t seed) { return hashCombine(seed, qHash(v)); }
};

template<>
struct Coder<Base64Text>
{
    template<class V>
    static Base64Text read(const V &v, const Path &p)
    {
        return {Coder<QString>::read(v, p)};
    }
    static void write(json::TextWriter &w, const Base64Text &v) { w.string(v.text); }
    static bool equal(const Base64Text &a, const Base64Text &b) { return Coder<QString>::equal(a.text, b.text); }
    static size_t hash(const Base64Text &v, size_t seed) { return Coder<QString>::hash(v.text, seed); }
};

template<>
struct Coder<Base64Utf8>
{
    template<class V>
    static Base64Utf8 read(const V &v, const Path &p)
    {
        if (!node::isString(v))
            fail(p, "expected a string");
        if constexpr (std::is_same_v<V, json::TextValue>) {
            const std::string_view utf8 = v.utf8();
            return {QByteArray(utf8.data(), qsizetype(utf8.size()))};
        } else if constexpr (std::is_same_v<V, JSONValue>) {
            if (const QByteArray *held = v.heldUtf8())
                return {*held};
        }
        return {node::string(v).toUtf8()};
    }
    static void write(json::TextWriter &w, const Base64Utf8 &v) { w.utf8String(v.utf8); }
    static bool equal(const Base64Utf8 &a, const Base64Utf8 &b) { return a.utf8 == b.utf8; }
    static size_t hash(const Base64Utf8 &v, size_t seed) { return hashCombine(seed, qHash(v.utf8)); }
};

template<>
struct Coder<JSONValue>
{
    template<class V>
    static JSONValue read(const V &v, const Path &)
    {
        return node::toJSONValue(v);
    }
    static void write(json::TextWriter &w, const JSONValue &v);
    static bool equal(const JSONValue &a, const JSONValue &b) { return a == b; }
};

// std::optional<X> and wire::Optional<X> alike: a missing member never gets here (the record
// leaves its optional field absent), and null is absent.
template<class O>
struct OptionalCoder
{
    using X = typename O::value_type;

    template<class V>
    static O read(const V &v, const Path &p)
    {
        if (node::isNull(v))
            return std::nullopt;
        const O *was = p.likeAs<O>();
        if (!was)
            return Coder<X>::read(v, p);
        // The same place, seen as the value inside.
        Path inside = p;
        inside.like = *was ? &**was : nullptr;
        inside.likeType = *was ? &typeid(X) : nullptr;
        return Coder<X>::read(v, inside);
    }
    static void write(json::TextWriter &w, const O &v)
    {
        if (v)
            Coder<X>::write(w, *v);
        else
            w.null();
    }
    static bool equal(const O &a, const O &b)
    {
        return a.has_value() == b.has_value() && (!a || Coder<X>::equal(*a, *b));
    }
    // A marker for absent, or a marker followed by the value.
    static size_t hash(const O &v, size_t seed)
    {
        return v ? Coder<X>::hash(*v, hashCombine(seed, 1)) : hashCombine(seed, 0);
    }
};

template<class X>
struct Coder<std::optional<X>> : OptionalCoder<std::optional<X>>
{
};

template<class X>
struct Coder<Optional<X>> : OptionalCoder<Optional<X>>
{
};

// While one lives, every list read on its thread keeps its first `rows` elements and leaves the
// rest unread: the head of a long reply, read to be shown while the whole is read. What it leaves
// is not checked; the whole reading that follows has the verdict.
class ListHead
{
public:
    explicit ListHead(qsizetype rows) : m_outer(std::exchange(s_rows, rows)), m_elements(rows) {}
    ~ListHead() { s_rows = m_outer; }
    ListHead(const ListHead &) = delete;
    ListHead &operator=(const ListHead &) = delete;

    // The elements a list keeps; -1 for all.
    static qsizetype rows() { return s_rows; }

private:
    static inline thread_local qsizetype s_rows = -1;
    qsizetype m_outer;
    // A text read in order stops at the head of each array.
    json::ArrayHead m_elements;
};

template<class X>
struct Coder<QList<X>>
{
    template<class V>
    static QList<X> read(const V &v, const Path &p)
    {
        if (!node::isArray(v))
            fail(p, "expected an array");
        QList<X> list;
        // Made at its length at once: no spare room held with the record, and no old copy beside
        // the new one as it grows. Past 32 MiB (the largest reply the link takes) it grows as it
        // reads, so a text of many tiny elements that do not read as X reserves no more.
        constexpr qsizetype reservedAtMost = qsizetype(32 << 20) / qsizetype(sizeof(X));
        const QList<X> *before = p.likeAs<QList<X>>();
        if (const qsizetype head = ListHead::rows(); head >= 0 && !before) {
            // Not counted first: counting would walk the whole array the head leaves unread.
            list.reserve(std::min(head, reservedAtMost));
            node::forEachElement(v, [&](const auto &element, qsizetype i) {
                if (i < head)
                    list.append(Coder<X>::read(element, p.under<X>({}, i, nullptr)));
            });
            return list;
        }
        const qsizetype reserved = std::min(node::sizeHint(v), reservedAtMost);
        if (!before) {
            list.reserve(reserved);
            node::forEachElement(v, [&](const auto &element, qsizetype i) {
                list.append(Coder<X>::read(element, p.under<X>({}, i, nullptr)));
            });
            return list;
        }
        // Beside the list read before: while each element is the one before at its place, no
        // list is made; at the first that is not, the list is made with the ones before it.
        qsizetype same = 0;
        bool apart = false;
        node::forEachElement(v, [&](const auto &element, qsizetype i) {
            const X *was = i < before->size() ? &before->at(i) : nullptr;
            X read = Coder<X>::read(element, p.under({}, i, was));
            if (!apart && was && identical(read, *was)) {
                ++same;
                return;
            }
            if (!apart) {
                apart = true;
                list.reserve(std::max(reserved, same + 1));
                list.append(before->first(same));
            }
            list.append(std::move(read));
        });
        if (!apart)
            return same == before->size() ? *before : before->first(same);
        return list;
    }
    static void write(json::TextWriter &w, const QList<X> &list)
    {
        w.beginArray();
        for (const X &element : list)
            Coder<X>::write(w, element);
        w.endArray();
    }
    static bool equal(const QList<X> &a, const QList<X> &b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!Coder<X>::equal(a.at(i), b.at(i)))
                return false;
        return true;
    }
    static size_t hash(const QList<X> &list, size_t seed)
    {
        seed = hashCombine(seed, size_t(list.size()));
        for (const X &element : list)
            seed = Coder<X>::hash(element, seed);
        return seed;
    }
};

template<class X>
struct Coder<QMap<QString, X>>
{
    template<class V>
    static QMap<QString, X> read(const V &v, const Path &p)
    {
        if (!node::isObject(v))
            fail(p, "expected an object");
        if constexpr (std::is_same_v<V, json::TextValue>) {
            return readInOrder(v, p);
        } else {
            QMap<QString, X> map;
            node::forEachMember(node::object(v), [&](const QString &key, const auto &member) {
                const QByteArray name = key.toUtf8();
                map.insert(key, Coder<X>::read(member, p.under<X>(name.constData(), -1, nullptr)));
            });
            return map;
        }
    }

    // Members put in place by a hint where the text has them in order (either way), as a map of
    // many members usually comes: time in proportion to the members, not to n log n.
    static QMap<QString, X> readInOrder(const json::TextValue &v, const Path &p)
    {
        std::map<QString, X> map;
        auto last = map.end();
        std::string_view lastName;
        const auto readMember = [&](std::string_view name, const json::TextValue &member) {
            const size_t before = map.size();
            const auto hint = last == map.end() ? map.end() : name < lastName ? last : std::next(last);
            last = map.emplace_hint(hint, json::textOf(name), Coder<X>::read(member, p.under<X>(name, -1, nullptr)));
            if (map.size() == before)
                throw JSONReadError(); // a name given twice
            lastName = name;
        };
        v.forEachMember(readMember, json::TextValue::Names::CheckedByCaller);
        return QMap<QString, X>(std::move(map));
    }

    // QMap's order is the order of the writer's members.
    static void write(json::TextWriter &w, const QMap<QString, X> &map)
    {
        w.beginObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            w.key(it.key());
            Coder<X>::write(w, it.value());
        }
        w.endObject();
    }
    static bool equal(const QMap<QString, X> &a, const QMap<QString, X> &b)
    {
        if (a.size() != b.size())
            return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto found = b.find(it.key());
            if (found == b.end() || !Coder<X>::equal(it.value(), found.value()))
                return false;
        }
        return true;
    }
};

template<class M>
struct IsOptional : std::false_type
{};
template<class X>
struct IsOptional<std::optional<X>> : std::true_type
{};
template<class X>
struct IsOptional<Optional<X>> : std::true_type
{};

template<class M>
struct IsList : std::false_type
{};
template<class X>
struct IsList<QList<X>> : std::true_type
{};
template<class M>
struct IsMap : std::false_type
{};
template<class X>
struct IsMap<QMap<QString, X>> : std::true_type
{};

template<class X>
bool identical(const X &a, const X &b)
{
    if constexpr (std::is_same_v<X, QString>) {
        return a == b;
    } else if constexpr (std::is_same_v<X, double>) {
        return a == b && std::signbit(a) == std::signbit(b);
    } else if constexpr (std::is_same_v<X, Base64Text>) {
        return a.text == b.text;
    } else if constexpr (std::is_same_v<X, JSONValue>) {
        return false;
    } else if constexpr (IsOptional<X>::value) {
        return a.has_value() == b.has_value() && (!a || identical(*a, *b));
    } else if constexpr (IsList<X>::value) {
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [](const auto &x, const auto &y) { return identical(x, y); });
    } else if constexpr (IsMap<X>::value) {
        if (a.size() != b.size())
            return false;
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !identical(x.value(), y.value()))
                return false;
        return true;
    } else if constexpr (RecordType<X>) {
        return std::apply([&](const auto &...f) { return (identical(a.*f.member, b.*f.member) && ...); }, X::fields());
    } else {
        return Coder<X>::equal(a, b);
    }
}

template<RecordType R>
struct Coder<R>
{
    template<class V>
    static R read(const V &v, const Path &p)
    {
        if (!node::isObject(v))
            fail(p, "expected an object");
        R record{};
        if constexpr (std::is_same_v<V, json::TextValue>) {
            readMembers(v, record, p);
        } else {
            const auto &object = node::object(v);
            std::apply([&](const auto &...f) { (readField(object, record, f, p), ...); }, R::fields());
        }
        return record;
    }

    // Members by name, as JSON objects are written everywhere.
    static void write(json::TextWriter &w, const R &record)
    {
        static constexpr auto order = namedOrder();
        w.beginObject();
        [&]<size_t... K>(std::index_sequence<K...>) {
            (writeField(w, record, std::get<order[K]>(R::fields())), ...);
        }(std::make_index_sequence<order.size()>());
        w.endObject();
    }

    static bool equal(const R &a, const R &b)
    {
        return std::apply([&](const auto &...f) { return (equalField(a, b, f) && ...); }, R::fields());
    }

    static size_t hash(const R &record, size_t seed)
    {
        std::apply([&](const auto &...f) { ((seed = hashField(record, f, seed)), ...); }, R::fields());
        return seed;
    }

private:
    // The field `f` of the record read before, when there is one.
    template<class M, bool I>
    static const M *likeField(const Path &p, const Field<R, M, I> &f)
    {
        const R *was = p.likeAs<R>();
        return was ? &(was->*f.member) : nullptr;
    }

    template<class Object, class M, bool I>
    static void readField(const Object &object, R &record, const Field<R, M, I> &f, const Path &p)
    {
        const Path here = p.under(f.name, -1, likeField(p, f));
        node::withMember(object, f.name, [&](const auto *member) {
            if constexpr (IsOptional<M>::value) {
                if (!member)
                    return; // stays absent
            } else {
                if (!member)
                    fail(here, "is missing");
                if (node::isNull(*member))
                    fail(here, "is null");
            }
            record.*f.member = Coder<M>::read(*member, here);
        });
    }

    static constexpr size_t fieldCount = std::tuple_size_v<decltype(R::fields())>;
    static_assert(fieldCount <= 64, "a record's fields are marked seen in one 64-bit word");

    // Members in the text's order, each to its field by its UTF-8 name; those of no field are
    // checked and dropped. Then the fields no member named are absent or missing.
    static void readMembers(const json::TextValue &v, R &record, const Path &p)
    {
        static constexpr auto names = std::apply(
            [](const auto &...f) { return std::array<std::string_view, sizeof...(f)>{f.name...}; }, R::fields());
        quint64 seen = 0;
        const auto readMember = [&](std::string_view name, const json::TextValue &member) {
            const size_t at = size_t(std::find(names.begin(), names.end(), name) - names.begin());
            if (at == fieldCount)
                return member.skip();
            seen |= quint64(1) << at;
            [&]<size_t... K>(std::index_sequence<K...>) {
                ((K == at ? readPresent(member, record, std::get<K>(R::fields()), p) : void()), ...);
            }(std::make_index_sequence<fieldCount>());
        };
        v.forEachMember(readMember, json::TextValue::Names::CheckedByReader);
        [&]<size_t... K>(std::index_sequence<K...>) {
            (((seen >> K) & 1 ? void() : readAbsent(std::get<K>(R::fields()), p)), ...);
        }(std::make_index_sequence<fieldCount>());
    }

    template<class M, bool I>
    static void readPresent(const json::TextValue &member, R &record, const Field<R, M, I> &f, const Path &p)
    {
        const Path here = p.under(f.name, -1, likeField(p, f));
        if constexpr (!IsOptional<M>::value) {
            if (node::isNull(member))
                fail(here, "is null");
        }
        record.*f.member = Coder<M>::read(member, here);
    }

    template<class M, bool I>
    static void readAbsent(const Field<R, M, I> &f, [[maybe_unused]] const Path &p)
    {
        if constexpr (!IsOptional<M>::value)
            fail(Path{&p, f.name}, "is missing"); // an optional field stays absent
    }

    // The fields' positions, sorted by name (plain ASCII names sort alike as bytes and as QString).
    static constexpr auto namedOrder()
    {
        constexpr auto names = std::apply(
            [](const auto &...f) { return std::array<std::string_view, sizeof...(f)>{f.name...}; }, R::fields());
        std::array<size_t, names.size()> order{};
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
        return order;
    }

    template<class M, bool I>
    static void writeField(json::TextWriter &w, const R &record, const Field<R, M, I> &f)
    {
        if constexpr (IsOptional<M>::value) {
            if (!(record.*f.member))
                return; // absent optional fields are left out, never written as null
        }
        w.key(QLatin1StringView(f.name));
        Coder<M>::write(w, record.*f.member);
    }

    template<class M, bool I>
    static bool equalField(const R &a, const R &b, const Field<R, M, I> &f)
    {
        return Coder<M>::equal(a.*f.member, b.*f.member);
    }

    template<class M, bool I>
    static size_t hashField(const R &record, const Field<R, M, I> &f, size_t seed)
    {
        return Coder<M>::hash(record.*f.member, seed);
    }
};

template<class F>
struct IsIdentityField : std::false_type
{};
template<class R, class M>
struct IsIdentityField<Field<R, M, true>> : std::true_type
{};

// Position of the identity field among a record's fields; the field count when it has none.
template<class Fields, size_t... I>
constexpr size_t identityIndex(std::index_sequence<I...>)
{
    const std::array<bool, sizeof...(I)> marks{IsIdentityField<std::tuple_element_t<I, Fields>>::value...};
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i])
            return i;
    return marks.size();
}

template<class T>
constexpr size_t identityIndexOf()
{
    using Fields = decltype(T::fields());
    return identityIndex<Fields>(std::make_index_sequence<std::tuple_size_v<Fields>>());
}

template<class T>
concept HasIdentity = identityIndexOf<T>() < std::tuple_size_v<decltype(T::fields())>;

// Base of every record: member-wise equality by the wire rules.
template<class T>
struct Record
{
    friend bool operator==(const T &a, const T &b) { return Coder<T>::equal(a, b); }

    // The value of the field marked with wire::identity(...), for records that have one. A template
    // so that the record is complete when the constraint is checked.
    template<class Self = T>
        requires HasIdentity<Self>
    const auto &identity() const
    {
        return static_cast<const Self &>(*this).*std::get<identityIndexOf<Self>()>(Self::fields()).member;
    }
};

// Base of a record that may serve as a key of QHash or QSet: equal records hash alike.
template<class T>
struct HashableRecord : Record<T>
{
    friend size_t qHash(const T &record, size_t seed = 0) { return Coder<T>::hash(record, seed); }
};

// Reads a value of type T (a record, an optional record, JSONValue, ...) from a parsed value.
template<class T>
T decodeValue(const QJsonValue &value)
{
    return Coder<T>::read(value, Path{});
}

// Reads T from a method's result. Every number there is already a double, so integer fields
// follow the double rule. Throws DecodeError.
template<class T>
T decodeResult(const JSONValue &result)
{
    return Coder<T>::read(result, Path{});
}

// T read as the text is read, or nothing when the record does not read (the text may then be
// anything). Throws JSONReadError for text found not to be JSON on the way. A QByteArray lvalue
// is read where it lies when nothing else holds it (json::readInOrder).
//
// Given `like`, the value read before from a text like this one, what reads the same as there
// (a list's elements, a record's fields, a string) is taken from it: the two values share it.
// Short texts that come again within the text are one text (SharedTexts).
template<class T, class Text>
std::optional<T> readInOrder(Text &&text, bool exactIntegers, const T *like = nullptr)
{
    std::optional<T> value;
    SharedTexts texts(QByteArrayView(text).size());
    const Path top{nullptr, {}, -1, like, like ? &typeid(T) : nullptr, &texts};
    try {
        json::readInOrder(text, exactIntegers,
                          [&](const json::TextValue &v) { value.emplace(Coder<T>::read(v, top)); });
    } catch (const DecodeError &) {
        return std::nullopt;
    }
    return value;
}

// Reads T straight from JSON text: integers read exactly. Throws DecodeError.
template<class T>
T decode(QByteArrayView text)
{
    // Read as the text goes; a record that does not read so is read again from the whole tree,
    // which checks all the text first and tells the first fault in the fields' order.
    try {
        if (std::optional<T> value = readInOrder<T>(text, true))
            return std::move(*value);
        const json::ExactValue value = json::readExact(text);
        return Coder<T>::read(value, Path{});
    } catch (const JSONReadError &) {
        throw DecodeError(QStringLiteral("not JSON text"));
    }
}

// Reads T from the JSON text of a method's result, as decodeResult reads the result: every number
// a double. Throws DecodeError.
template<class T>
T decodeResultText(QByteArrayView text)
{
    try {
        if (std::optional<T> value = readInOrder<T>(text, false))
            return std::move(*value);
        return decodeResult<T>(JSONValue::read(text.toByteArray()));
    } catch (const JSONReadError &) {
        throw DecodeError(QStringLiteral("not JSON text"));
    }
}

// T read from `source`, or nothing when it does not read by the wire rules: a method's result
// (JSONValue) as decodeResult reads it, a parsed QJsonValue as decodeValue does, and anything else
// as JSON text.
template<class T, class Source>
std::optional<T> tryDecode(const Source &source)
{
    try {
        if constexpr (std::is_same_v<Source, JSONValue>)
            return decodeResult<T>(source);
        else if constexpr (std::is_same_v<Source, QJsonValue>)
            return decodeValue<T>(source);
        else
            return decode<T>(source);
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

// Compact JSON text of a record. Throws EncodeError for a number that is not finite.
template<class T>
QByteArray encode(const T &record)
{
    json::TextWriter writer;
    Coder<T>::write(writer, record);
    return writer.take();
}

// The same text written after what `start` holds, in its room (reserve it for the whole text).
template<class T>
QByteArray encodeAfter(QByteArray start, const T &record)
{
    json::TextWriter writer(std::move(start));
    Coder<T>::write(writer, record);
    return writer.take();
}

} // namespace wire
