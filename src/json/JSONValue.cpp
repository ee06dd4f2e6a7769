/*
 * Writes JSON text and converts values between JSONValue, json::ExactValue and Qt's QJsonValue.
 * TextWriter appends to one buffer, and m_afterValue is the state its calls share: it tells
 * separate() whether a comma is due. Strings first try the straight copy in plain() and go through
 * Qt's writer only when that declines. JSONValue::encode() runs a tree through a TextWriter, while
 * toQJson() and fromQJson() rebuild the tree in the other type. TextWriter doesn't check
 * structure, so its caller must pair the begin and end calls and write a key before each member's
 * value.
 */
#include "json/JSONValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace json {

namespace {

// The text with every surrogate that is not half of a pair replaced by U+FFFD: Qt's writer
// would escape one as "\ud800", which no strict reader (ours included) takes back.
QString withoutLoneSurrogates(QStringView text)
{
    QString whole = text.toString();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const QChar c = whole.at(i);
        // A whole pair is stepped over at once, so its low half isn't then taken for a lone one.
        // In D83D D83D DE00 only the first unit is replaced.
        if (c.isHighSurrogate() && i + 1 < whole.size() && whole.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            whole[i] = QChar::ReplacementCharacter;
    }
    return whole;
}

} // namespace

QByteArray write(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A QJsonDocument holds only an object or an array at its top, so any other value is written
    // as the one element of an array and the brackets are cut off: [true] gives true.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// The flag is set before the value itself is written, since most callers append a complete value
// next. The two that don't, open() and key(), clear it again.
void TextWriter::separate()
{
    if (m_afterValue)
        m_text += ',';
    m_afterValue = true;
}

void TextWriter::open(char bracket)
{
    // The comma belongs before the bracket, and the flag is cleared only after separate() has set
    // it; otherwise the first element would come out as [,1.
    separate();
    m_text += bracket;
    m_afterValue = false;
}

void TextWriter::close(char bracket)
{
    // A closed container is itself a value of its parent, even an empty one, so what follows needs
    // a comma: [[],1].
    m_text += bracket;
    m_afterValue = true;
}

void TextWriter::beginObject()
{
    open('{');
}

void TextWriter::endObject()
{
    close('}');
}

void TextWriter::beginArray()
{
    open('[');
}

void TextWriter::endArray()
{
    close(']');
}

void TextWriter::null()
{
    separate();
    m_text += "null";
}

void TextWriter::boolean(bool value)
{
    separate();
    m_text += value ? "true" : "false";
}

void TextWriter::number(double value)
{
    // Checked before separate(), so a refused number leaves no stray comma in the text.
    if (!std::isfinite(value))
        throw JSONWriteError("A number that is not finite can't be written as JSON");
    separate();
    // Qt's writer's rule, without a document around one number (every request's time stamp is
    // one): a whole number the double holds exactly (up to 2^53 either way) as an integer, any
    // other in its shortest form.
    constexpr double exactUpTo = 9007199254740992.0;
    // 3.0 is written as 3 and 0.5 as 0.5. The bound also keeps the cast within qint64, which a
    // value such as 1e300 would overflow.
    if (std::trunc(value) == value && std::abs(value) <= exactUpTo)
        m_text += QByteArray::number(qint64(value));
    else
        m_text += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

void TextWriter::integer(qint64 value)
{
    separate();
    m_text += QByteArray::number(value);
}

// Copies the text between quotes when every character is printable ASCII other than '"' and
// '\\'; any other text is left to Qt's writer, whose escapes the callers keep. The check reads
// blocks the compiler vectorises, and the copy is a plain copy (a narrowing one from UTF-16):
// a piece's base64 is megabytes of such text.
template<class Char>
bool TextWriter::plain(const Char *text, qsizetype size)
{
    constexpr qsizetype block = 512; // long enough that the test at its end costs little
    for (qsizetype at = 0; at < size; at += block) {
        const qsizetype end = std::min(size, at + block);
        // In lanes of the character's own width.
        using Unit = std::make_unsigned_t<Char>;
        Unit escaped = 0;
        for (qsizetype i = at; i < end; ++i) {
            const Unit c = static_cast<Unit>(text[i]);
            // The unsigned subtraction turns two range checks into one: a space gives 0 and '~'
            // gives 0x5e, which pass, while 0x7f gives 0x5f and 0x1f wraps round to the top of the
            // range. Results are gathered with OR so that the loop has no early exit.
            escaped |= Unit(Unit(c - 0x20) > 0x5e) | Unit(c == '"') | Unit(c == '\\');
        }
        if (escaped)
            return false;
    }
    const qsizetype start = m_text.size();
    const qsizetype needed = start + size + 2;
    // Room at least doubles when it runs out, so a long run of short strings doesn't move the text
    // at each one.
    if (needed > m_text.capacity())
        m_text.reserve(std::max(needed, 2 * m_text.capacity()));
    // Nothing is changed until the whole text has passed, as the callers append their own form
    // after a false. The pointer is taken after the resize, which may move the buffer.
    m_text.resize(needed);
    char *__restrict out = m_text.data() + start;
    *out++ = '"';
    if constexpr (sizeof(Char) == 1) {
        if (size > 0) // an empty text may come as no pointer at all
            std::memcpy(out, text, size_t(size));
    } else {
        // Narrowing loses nothing here, since the check let through no unit above 0x7e.
        for (qsizetype i = 0; i < size; ++i)
            out[i] = char(text[i]);
    }
    out[size] = '"';
    return true;
}

void TextWriter::string(QStringView text)
{
    separate();
    if (!plain(text.utf16(), text.size()))
        m_text += write(QJsonValue(withoutLoneSurrogates(text)));
}

void TextWriter::string(QLatin1StringView text)
{
    // Latin-1 has no surrogates, so the text goes to Qt's writer as it is.
    separate();
    if (!plain(text.data(), text.size()))
        m_text += write(QJsonValue(text));
}

void TextWriter::utf8String(QByteArrayView text)
{
    separate();
    // Read from UTF-8, the text has no lone surrogate.
    if (!plain(text.data(), text.size()))
        m_text += write(QJsonValue(json::textOf(std::string_view(text.data(), size_t(text.size())))));
}

// The name is written like any string, with the comma due before it; clearing the flag then keeps
// one from following the colon. After {"a":1 the key b adds ,"b": and its value comes directly
// behind.
void TextWriter::key(QStringView name)
{
    string(name);
    m_text += ':';
    m_afterValue = false;
}

void TextWriter::key(QLatin1StringView name)
{
    string(name);
    m_text += ':';
    m_afterValue = false;
}

void TextWriter::value(const JSONValue &value)
{
    switch (value.kind()) {
    case JSONValue::Kind::Bool:
        return boolean(value.toBool());
    case JSONValue::Kind::Number:
        return number(value.toNumber());
    case JSONValue::Kind::String:
        // Held UTF-8 is written from its bytes, as toString() would build a QString of the whole
        // text first.
        if (const QByteArray *utf8 = value.heldUtf8())
            return utf8String(*utf8);
        return string(value.toString());
    case JSONValue::Kind::Array:
        beginArray();
        for (const JSONValue &element : value.toArray())
            this->value(element);
        return endArray();
    case JSONValue::Kind::Object:
        beginObject();
        for (const auto &[name, member] : value.toObject()) {
            key(name);
            this->value(member);
        }
        return endObject();
    case JSONValue::Kind::Null:
        break;
    }
    null();
}

bool sameText(const QString &a, const QString &b)
{
    // Normalising costs two new strings, so it is left for texts that differ. U+00E9 and e
    // followed by U+0301 differ at first and are equal once composed.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace json

JSONValue json::ExactValue::toResult() const
{
    struct Convert
    {
        JSONValue operator()(std::monostate) const { return {}; }
        JSONValue operator()(bool v) const { return v; }
        JSONValue operator()(double v) const { return v; }
        // Exactness ends here: 9007199254740993 becomes 9007199254740992.
        JSONValue operator()(qint64 v) const { return double(v); }
        JSONValue operator()(const QString &v) const { return v; }
        JSONValue operator()(const Array &v) const
        {
            JSONValue::Array elements;
            elements.reserve(v.size());
            for (const ExactValue &element : v)
                elements.push_back(element.toResult());
            return elements;
        }
        JSONValue operator()(const Object &v) const
        {
            JSONValue::Object members;
            // Both maps sort their keys alike, so each member belongs at the end and the hint
            // spares a search.
            for (const auto &[key, member] : v)
                members.emplace_hint(members.end(), key, member.toResult());
            return members;
        }
    };
    return std::visit(Convert{}, value);
}

QString JSONValue::toString() const
{
    // Held UTF-8 is converted anew at each call, so keep the result rather than ask repeatedly. A
    // value that is no string throws std::bad_variant_access below.
    if (const QByteArray *utf8 = heldUtf8())
        return json::textOf(std::string_view(utf8->constData(), size_t(utf8->size())));
    return std::get<QString>(m_value);
}

JSONValue JSONValue::fromQJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return {};
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        Array elements;
        elements.reserve(size_t(array.size()));
        for (const QJsonValue &element : array)
            elements.push_back(fromQJson(element));
        return elements;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        Object members;
        for (auto it = object.begin(); it != object.end(); ++it)
            members.emplace(it.key(), fromQJson(it.value()));
        return members;
    }
    // Undefined is Qt's mark for a value that isn't there, so it is refused rather than read as
    // null.
    case QJsonValue::Undefined:
        break;
    }
    throw JSONReadError();
}

QJsonValue JSONValue::toQJson() const
{
    switch (kind()) {
    case Kind::Bool:
        return toBool();
    case Kind::Number:
        // QJsonValue would take such a number, and Qt's writer would later put null in its place
        // without a word.
        if (!std::isfinite(toNumber()))
            throw JSONWriteError("A number that is not finite can't be written as JSON");
        return toNumber();
    case Kind::String:
        return toString();
    case Kind::Array: {
        QJsonArray array;
        for (const JSONValue &element : toArray())
            array.append(element.toQJson());
        return array;
    }
    case Kind::Object: {
        QJsonObject object;
        for (const auto &[key, member] : toObject())
            object.insert(key, member.toQJson());
        return object;
    }
    case Kind::Null:
        break;
    }
    return QJsonValue::Null;
}

QByteArray JSONValue::encode() const
{
    json::TextWriter writer;
    writer.value(*this);
    return writer.take();
}

bool operator==(const JSONValue &a, const JSONValue &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::Bool:
        return a.toBool() == b.toBool();
    case JSONValue::Kind::Number:
        return a.toNumber() == b.toNumber();
    case JSONValue::Kind::String: {
        const QByteArray *left = a.heldUtf8();
        const QByteArray *right = b.heldUtf8();
        // Equal bytes settle it without a conversion. Unequal ones don't, as they may still be
        // canonically equivalent.
        if (left && right && *left == *right)
            return true;
        return json::sameText(a.toString(), b.toString());
    }
    case JSONValue::Kind::Array:
        return a.toArray() == b.toArray();
    case JSONValue::Kind::Object: {
        const auto &left = a.toObject();
        const auto &right = b.toObject();
        if (left.size() != right.size())
            return false;
        // With equal sizes and unique keys, finding each left member on the right is enough. Names
        // are matched by the map's own ordering, not by sameText() as string values are.
        for (const auto &[key, member] : left) {
            const auto found = right.find(key);
            if (found == right.end() || !(found->second == member))
                return false;
        }
        return true;
    }
    case JSONValue::Kind::Null:
        return true;
    }
    return false;
}
