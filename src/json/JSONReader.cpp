// Reading JSON text: strictly by RFC 8259, on simdjson's on-demand parser. Whatever is not JSON
// fails as a whole; nothing is repaired or rewritten on the way in.
//
// simdjson validates UTF-8, escapes (lone and reversed surrogates included), raw control
// characters and the grammar of every value it is asked for; building the tree asks for every
// value, and so does reading in order, where what a record has no field for goes through a tree
// that keeps nothing (SkipTree). What it leaves to us: duplicate member names, a limit on nesting
// (it has none), text after the value, and a few valid numbers it refuses (see readDouble).

#include "json/JSONValue.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QThread>

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <locale.h>

namespace {

namespace od = simdjson::ondemand;

// Containers nested deeper than this are refused, so reading cannot exhaust the stack.
constexpr int maxDepth = 512;

template<class T>
T take(simdjson::simdjson_result<T> &&result)
{
    T value;
    if (std::move(result).get(value) != simdjson::SUCCESS)
        throw JSONReadError();
    return value;
}

QString text(std::string_view utf8)
{
    const QByteArrayView bytes(utf8.data(), qsizetype(utf8.size()));
    // QString::fromUtf8 drops a byte order mark at the start; inside JSON it is text like any other.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)(bytes);
    return QString::fromUtf8(bytes);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The number grammar of RFC 8259: -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?
bool isNumberText(std::string_view t)
{
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        return i > start;
    };
    if (i < t.size() && t[i] == '-')
        ++i;
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == t.size();
}

// The nearest double of a number's text, whatever the program's locale.
double nearestDouble(const std::string &number)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(number.c_str(), nullptr, c);
}

// A number as the text spells it, without the white space after it.
std::string_view numberText(od::value &value)
{
    std::string_view token = value.raw_json_token();
    while (!token.empty() && isSpace(token.back()))
        token.remove_suffix(1);
    return token;
}

// The text between a string's quotes that start at `quote`, when it holds no escape: then it is
// the string itself, read where it lies (stage one of the parser has checked its UTF-8 and that
// it holds no raw control character). Nothing when it holds an escape.
std::optional<std::string_view> unescapedAt(const char *quote)
{
    const char *end = quote + 1;
    while (*end != '"' && *end != '\\')
        ++end;
    if (*end == '\\')
        return std::nullopt;
    return std::string_view(quote + 1, size_t(end - quote - 1));
}

// A string's text, valid until the reading ends. Only a string with escapes is written out, into
// the parser's string buffer: one that holds every string would take as much memory again as
// the text. The parser's token of a string runs to its closing quote and the white space after
// it, so a long one (a file's piece in base64) is found whole with one memchr for an escape.
//
// Either way the string is taken from the parser, which moves past it and then wants a "," or the
// container's close. A value left where it stands is skipped instead, and simdjson skips a string
// followed by ":" as a member's name together with all that follows up to the next close: `["a":1}]`
// would read as `["a"]`.
std::string_view stringOf(od::value &value)
{
    std::string_view token = value.raw_json_token();
    while (!token.empty() && isSpace(token.back()))
        token.remove_suffix(1);
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        const std::string_view inside = token.substr(1, token.size() - 2);
        if (!std::memchr(inside.data(), '\\', inside.size())) {
            (void)take(value.get_raw_json_string());
            return inside;
        }
    }
    return take(value.get_string()); // also refuses what is not a string
}

// A string's text past this length, holding an escape, is unescaped by stringText.
constexpr size_t longEscapedText = 64 * 1024;

// The text of a long string that holds escapes, read from between its quotes straight into
// UTF-16: through the parser it is written out whole once more first, into its string buffer, as
// long again as the text (a mail body of many lines, each "\n"). Only the short escapes are read
// here; nothing for a string with a \u escape (the parser checks its surrogates) or with anything
// else in doubt, which then goes through the parser.
std::optional<QString> unescapedLong(std::string_view inside)
{
    QString out(qsizetype(inside.size()), Qt::Uninitialized);
    QChar *at = out.data();
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    size_t from = 0;
    for (;;) {
        const auto *slash = static_cast<const char *>(std::memchr(inside.data() + from, '\\', inside.size() - from));
        const size_t to = slash ? size_t(slash - inside.data()) : inside.size();
        // A stretch ends before a backslash, never inside a character.
        at = utf8.appendToBuffer(at, QByteArrayView(inside.data() + from, qsizetype(to - from)));
        if (!slash)
            break;
        if (to + 1 >= inside.size())
            return std::nullopt;
        switch (inside[to + 1]) {
        case '"': *at++ = u'"'; break;
        case '\\': *at++ = u'\\'; break;
        case '/': *at++ = u'/'; break;
        case 'b': *at++ = u'\b'; break;
        case 'f': *at++ = u'\f'; break;
        case 'n': *at++ = u'\n'; break;
        case 'r': *at++ = u'\r'; break;
        case 't': *at++ = u'\t'; break;
        default: return std::nullopt;
        }
        from = to + 2;
    }
    if (utf8.hasError())
        return std::nullopt;
    out.truncate(at - out.constData());
    return out;
}

// A value's token without the white space after it.
std::string_view tokenOf(od::value &value)
{
    std::string_view token = value.raw_json_token();
    while (!token.empty() && isSpace(token.back()))
        token.remove_suffix(1);
    return token;
}

bool isLongString(std::string_view token)
{
    return token.size() >= longEscapedText && token.front() == '"' && token.back() == '"';
}

// A string's text as UTF-16, a long one with escapes unescaped by unescapedLong.
QString stringText(od::value &value)
{
    const std::string_view token = tokenOf(value);
    if (isLongString(token)) {
        const std::string_view inside = token.substr(1, token.size() - 2);
        if (std::memchr(inside.data(), '\\', inside.size())) {
            if (std::optional<QString> unescaped = unescapedLong(inside)) {
                (void)take(value.get_raw_json_string()); // also refuses what is not a string
                return *std::move(unescaped);
            }
        }
    }
    return text(stringOf(value));
}

std::string_view nameOf(od::field &field)
{
    if (const auto plain = unescapedAt(field.key().raw() - 1))
        return *plain;
    return take(field.unescaped_key());
}

// Digits before the exponent, leading zeros included.
int mantissaDigits(std::string_view number)
{
    int digits = 0;
    for (const char c : number) {
        if (c == 'e' || c == 'E')
            break;
        digits += isDigit(c);
    }
    return digits;
}

// simdjson 3.0 reads some numbers of more than 19 digits wrongly (0.95000000000000000000 as
// 0.0277: its digit count overflows), refuses a few valid ones (an exponent of more than 18 digits,
// such as 1e0000000000000000000001) and, rightly, one whose value overflows a double. Long numbers
// and refused ones are read here from their own text; a value beyond a double stays refused.
double readDouble(od::value &value)
{
    const std::string_view text = numberText(value);
    double number = 0;
    if (mantissaDigits(text) < 19 && value.get_double().get(number) == simdjson::SUCCESS)
        return number;
    if (!isNumberText(text))
        throw JSONReadError();
    number = nearestDouble(std::string(text));
    if (!std::isfinite(number))
        throw JSONReadError();
    return number;
}

// Members often come in the order of their names, either way (writers that sort, lists of keyed
// entries): each is put in place by a hint at the end it belongs to, which costs nothing more than
// a search when it belongs elsewhere. False when the name is there already.
template<class Map>
bool insertInOrder(Map &object, QString key, typename Map::mapped_type member)
{
    const size_t before = object.size();
    const auto hint = !object.empty() && key < object.begin()->first ? object.begin() : object.end();
    object.emplace_hint(hint, std::move(key), std::move(member));
    return object.size() != before;
}

// The trees text is read into. A method's result holds every number as a double; a record read
// straight from text keeps its integers exact; so does Qt's tree (for json::parse).
struct ResultTree
{
    using Value = JSONValue;
    using Array = JSONValue::Array;
    using Object = JSONValue::Object;

    Value null() { return {}; }
    Value number(od::value &value) { return readDouble(value); }
    Value string(std::string_view utf8)
    {
        if (qsizetype(utf8.size()) >= JSONValue::heldAsUtf8From)
            return Value{JSONValue::Utf8{QByteArray(utf8.data(), qsizetype(utf8.size()))}};
        return Value{text(utf8)};
    }
    QString key(std::string_view utf8) { return text(utf8); }
    void append(Array &array, Value element) { array.push_back(std::move(element)); }
    bool insert(Object &object, QString key, Value member)
    {
        return insertInOrder(object, std::move(key), std::move(member));
    }
    Value object(Object &&members) { return std::move(members); }
};

// The exact value of a whole number within 64 bits, or nothing.
std::optional<qint64> readInteger(od::value &value)
{
    // get_int64() refuses a fraction, an exponent and whatever lies beyond 64 bits itself.
    int64_t whole = 0;
    const bool negative = value.is_negative(); // before get_int64() moves past the number
    if (value.get_int64().get(whole) != simdjson::SUCCESS || (whole == 0 && negative))
        return std::nullopt; // -0 stays a double, sign and all
    return qint64(whole);
}

struct RecordTree
{
    using Value = json::ExactValue;
    using Array = json::ExactValue::Array;
    using Object = json::ExactValue::Object;

    Value null() { return {}; }
    Value string(std::string_view utf8) { return {text(utf8)}; }
    QString key(std::string_view utf8) { return text(utf8); }
    Value number(od::value &value)
    {
        if (const auto whole = readInteger(value))
            return {*whole};
        // A whole number beyond 64 bits is valid JSON too: it reads as the nearest double.
        return {readDouble(value)};
    }
    void append(Array &array, Value element) { array.push_back(std::move(element)); }
    bool insert(Object &object, QString key, Value member)
    {
        return insertInOrder(object, std::move(key), std::move(member));
    }
    Value object(Object &&members) { return {std::move(members)}; }
};

struct QtTree
{
    using Value = QJsonValue;
    using Array = QJsonArray;
    using Object = std::vector<std::pair<QString, QJsonValue>>;

    Value null() { return QJsonValue::Null; }
    Value string(std::string_view utf8) { return text(utf8); }
    QString key(std::string_view utf8) { return text(utf8); }
    Value number(od::value &value)
    {
        if (const auto whole = readInteger(value))
            return *whole;
        return readDouble(value);
    }
    void append(Array &array, const Value &element) { array.append(element); }
    bool insert(Object &object, QString key, Value member)
    {
        object.emplace_back(std::move(key), std::move(member));
        return true;
    }
    // QJsonObject keeps its keys in order and shifts the later ones on every insertion: sorted
    // first, each lands at the end, where text in any order would cost time quadratic in the members.
    Value object(Object &&members)
    {
        const auto byKey = [](const auto &a, const auto &b) { return a.first < b.first; };
        std::sort(members.begin(), members.end(), byKey);
        const auto sameKey = [](const auto &a, const auto &b) { return a.first == b.first; };
        if (std::adjacent_find(members.begin(), members.end(), sameKey) != members.end())
            throw JSONReadError();
        QJsonObject object;
        for (const auto &[key, member] : members)
            object.insert(key, member);
        return object;
    }
};

// Past the string whose opening quote is at `i`: the position after its closing quote, or more
// than `n` when it has none.
size_t pastString(const char *text, size_t i, size_t n)
{
    // Quote to quote with memchr: a long string (a mail body, a line's text) is most of a long
    // text, and a byte at a time it took longer than indexing it. A quote closes the string when
    // an even number of backslashes stands right before it.
    const size_t inside = i + 1;
    for (size_t from = inside; from < n;) {
        const auto *quote = static_cast<const char *>(std::memchr(text + from, '"', n - from));
        if (!quote)
            return n + 1;
        const size_t at = size_t(quote - text);
        size_t slashes = 0;
        while (at - slashes > inside && text[at - slashes - 1] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            return at + 1;
        from = at + 1;
    }
    return n + 1;
}

// Long arrays read a stretch at a time. simdjson indexes a whole text before it reads any of it,
// four bytes for every quote, bracket, comma and colon: for a long list of short records, two
// thirds as much memory again as the text. A long text whose arrays of a megabyte or more are
// found is read instead as the text around them, where each stands as "[]", and each such array
// a stretch of its elements at a time, the stretch indexed on its own where it lies in the text:
// its first and last byte (a bracket or the comma between two elements) become brackets while it
// is read. Stretches are found by quotes and brackets alone, in text that balances (other text is
// read whole, and refused there), and the parser checks them all the same: each must read as an
// array, and one that holds no element among several is refused, so the pieces read as they would
// together.
class LongArrays
{
public:
    // Texts from this size are looked at; arrays of `longArray` bytes or more are read in stretches
    // of about `stretch` bytes.
    static constexpr size_t textFrom = 4 << 20;
    static constexpr size_t longArray = 1 << 20;
    static constexpr size_t stretch = 256 << 10;

    // `text` has SIMDJSON_PADDING bytes of slack past `length`.
    LongArrays(char *text, size_t length) : m_text(text), m_length(length)
    {
        // A text with no long array (a mail body: one long string) is read where it lies, not
        // copied whole as the text around none.
        if (length < textFrom || !find() || m_arrays.empty())
            return;
        for (Long &array : m_arrays)
            split(array);
        size_t size = length;
        for (const Long &array : m_arrays)
            size -= array.close - array.open - 1;
        m_aroundLength = size;
        m_around.reset(new char[size + simdjson::SIMDJSON_PADDING]);
        size_t from = 0;
        size_t to = 0;
        for (Long &array : m_arrays) {
            const size_t part = array.open + 1 - from;
            std::memcpy(m_around.get() + to, text + from, part);
            to += part;
            array.at = to - 1;
            from = array.close;
        }
        std::memcpy(m_around.get() + to, text + from, length - from);
        std::memset(m_around.get() + size, 0, simdjson::SIMDJSON_PADDING);
    }

    bool any() const { return !m_arrays.empty(); }
    // The text around the long arrays, followed by the parser's slack.
    const char *around() const { return m_around.get(); }
    size_t aroundLength() const { return m_aroundLength; }

    // When `array`, read from around(), is a long one, calls `each` with each of its elements.
    template<class Each>
    bool read(od::value &array, Each &&each)
    {
        const Long *found = longAt(array);
        if (!found)
            return false;
        for (auto element : take(array.get_array())) {
            (void)element;
            throw JSONReadError(); // the "[]" it stands as
        }
        const bool several = found->stretches.size() > 1;
        for (const std::pair<size_t, size_t> &span : found->stretches) {
            const size_t from = span.first;
            const size_t to = span.second;
            const char first = m_text[from];
            const char last = m_text[to];
            m_text[from] = '[';
            m_text[to] = ']';
            m_inStretch = true;
            const auto restore = qScopeGuard([&] {
                m_text[from] = first;
                m_text[to] = last;
                m_inStretch = false;
            });
            const size_t length = to + 1 - from;
            od::document piece = take(
                m_parser.iterate(m_text + from, length, m_length + simdjson::SIMDJSON_PADDING - from));
            size_t elements = 0;
            for (auto element : take(piece.get_array())) {
                ++elements;
                each(take(std::move(element)));
            }
            const char *rest = nullptr;
            if ((several && elements == 0) || piece.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
                throw JSONReadError();
        }
        return true;
    }

    // How many elements `array` holds when it is a long one, else -1.
    qsizetype count(od::value &array) const
    {
        const Long *found = longAt(array);
        return found ? found->count : -1;
    }

    // A string read in a stretch, kept until the reading ends where the stretch's parser wrote it
    // (the next stretch writes over it): a string without escapes is read where it lies anyway.
    std::string_view kept(std::string_view utf8)
    {
        if (!m_inStretch || (utf8.data() >= m_text && utf8.data() <= m_text + m_length))
            return utf8;
        return m_kept.emplace_back(utf8);
    }

private:
    struct Long
    {
        size_t open; // the brackets in the text
        size_t close;
        size_t at = 0; // the opening bracket in around()
        qsizetype count = 0;
        std::vector<std::pair<size_t, size_t>> stretches;
    };

    // The outermost arrays of `longArray` bytes or more, when the text balances.
    bool find()
    {
        std::vector<std::pair<size_t, bool>> open; // where each container opened; whether an array
        for (size_t i = 0; i < m_length;) {
            const char c = m_text[i];
            if (c == '"') {
                i = pastString(m_text, i, m_length);
                if (i > m_length)
                    return fail();
                continue;
            }
            if (c == '[' || c == '{') {
                if (open.size() > size_t(maxDepth))
                    return fail();
                open.emplace_back(i, c == '[');
            } else if (c == ']' || c == '}') {
                if (open.empty() || open.back().second != (c == ']'))
                    return fail();
                const size_t start = open.back().first;
                open.pop_back();
                if (c == ']' && i - start >= longArray) {
                    while (!m_arrays.empty() && m_arrays.back().open > start)
                        m_arrays.pop_back();
                    m_arrays.push_back(Long{start, i, 0, 0, {}});
                }
            }
            ++i;
        }
        return open.empty() || fail();
    }

    bool fail()
    {
        m_arrays.clear();
        return false;
    }

    // Its stretches, cut at the first comma between two elements past `stretch` bytes.
    void split(Long &array) const
    {
        size_t depth = 0;
        size_t from = array.open;
        bool any = false;
        for (size_t i = array.open + 1; i < array.close;) {
            const char c = m_text[i];
            if (c == '"') {
                any = true;
                i = pastString(m_text, i, array.close);
                continue;
            }
            if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                --depth;
            } else if (c == ',' && depth == 0) {
                ++array.count;
                if (i - from >= stretch) {
                    array.stretches.emplace_back(from, i);
                    from = i;
                }
            }
            any = any || !isSpace(c);
            ++i;
        }
        array.stretches.emplace_back(from, array.close);
        array.count = any ? array.count + 1 : 0;
    }

    const Long *longAt(od::value &array) const
    {
        const char *at = array.raw_json_token().data();
        if (at < m_around.get() || at >= m_around.get() + m_aroundLength)
            return nullptr;
        const size_t offset = size_t(at - m_around.get());
        const auto found = std::lower_bound(m_arrays.begin(), m_arrays.end(), offset,
                                            [](const Long &a, size_t o) { return a.at < o; });
        return found != m_arrays.end() && found->at == offset ? &*found : nullptr;
    }

    char *m_text;
    size_t m_length;
    std::vector<Long> m_arrays;
    std::unique_ptr<char[]> m_around;
    size_t m_aroundLength = 0;
    od::parser m_parser;
    std::deque<std::string> m_kept;
    bool m_inStretch = false;
};

// Whether `value` is a long array of `pieces`: if so, `each` has had its elements.
template<class Each>
bool readPieces(LongArrays *pieces, od::value &value, Each &&each)
{
    return pieces && pieces->read(value, std::forward<Each>(each));
}

template<class Tree>
typename Tree::Value readValue(Tree &tree, od::value value, int depth, LongArrays *pieces = nullptr);

template<class Tree>
typename Tree::Value readValue(Tree &tree, od::value value, int depth, LongArrays *pieces)
{
    switch (take(value.type())) {
    case od::json_type::null:
        if (!take(value.is_null()))
            throw JSONReadError();
        return tree.null();
    case od::json_type::boolean:
        return typename Tree::Value{take(value.get_bool())};
    case od::json_type::number:
        return tree.number(value);
    case od::json_type::string:
        return tree.string(stringOf(value));
    case od::json_type::array: {
        if (depth >= maxDepth)
            throw JSONReadError();
        typename Tree::Array elements;
        if (!readPieces(pieces, value,
                        [&](od::value element) { tree.append(elements, readValue(tree, element, depth + 1)); }))
            for (auto element : take(value.get_array()))
                tree.append(elements, readValue(tree, take(std::move(element)), depth + 1, pieces));
        return typename Tree::Value{std::move(elements)};
    }
    case od::json_type::object: {
        if (depth >= maxDepth)
            throw JSONReadError();
        typename Tree::Object members;
        for (auto member : take(value.get_object())) {
            od::field field = take(std::move(member));
            auto key = tree.key(nameOf(field));
            // Two values for one name would make the record ambiguous.
            if (!tree.insert(members, std::move(key), readValue(tree, field.value(), depth + 1, pieces)))
                throw JSONReadError();
        }
        return tree.object(std::move(members));
    }
    }
    throw JSONReadError();
}

// Names of one object, for the duplicate test of the readers that keep no map of their own.
void refuseDuplicates(std::vector<std::string_view> &names)
{
    if (names.size() < 2)
        return;
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end())
        throw JSONReadError();
}

// Checks a value as strictly as the trees do, keeping nothing of it.
struct SkipTree
{
    struct Value
    {
        Value() = default;
        template<class Any>
        Value(Any &&) // NOLINT: whatever a tree would hold, dropped
        {
        }
    };
    struct Array
    {};
    using Object = std::vector<std::string_view>;

    Value null() { return {}; }
    Value number(od::value &value)
    {
        (void)readDouble(value);
        return {};
    }
    Value string(std::string_view) { return {}; }
    std::string_view key(std::string_view utf8) { return utf8; }
    void append(Array &, Value) {}
    bool insert(Object &names, std::string_view name, Value)
    {
        names.push_back(name);
        return true;
    }
    Value object(Object &&names)
    {
        refuseDuplicates(names);
        return {};
    }
};

// A parser and the padded copy of the text it reads. simdjson reads past the end of its input:
// the copy has the slack it needs. The text goes inside an array, so that a bare number, string
// or literal is read like any element, and exactly one element must come out.
struct Workspace
{
    od::parser parser;
    std::unique_ptr<char[]> buffer;
    size_t capacity = 0;
    bool busy = false;

    simdjson::padded_string_view wrap(QByteArrayView text)
    {
        const size_t length = size_t(text.size()) + 2;
        if (!buffer || capacity < length) {
            buffer.reset(new char[length + simdjson::SIMDJSON_PADDING]);
            capacity = length;
        }
        buffer[0] = '[';
        if (!text.isEmpty())
            std::memcpy(buffer.get() + 1, text.data(), size_t(text.size()));
        buffer[length - 1] = ']';
        std::memset(buffer.get() + length, 0, simdjson::SIMDJSON_PADDING);
        return simdjson::padded_string_view(buffer.get(), length, capacity + simdjson::SIMDJSON_PADDING);
    }
};

// Calls `read` with the one value of `text`.
template<class Read>
void readWrapped(Workspace &space, QByteArrayView text, Read read)
{
    od::document document = take(space.parser.iterate(space.wrap(text)));
    od::array wrapper = take(document.get_array());
    int count = 0;
    for (auto element : wrapper) {
        if (++count > 1)
            throw JSONReadError();
        read(take(std::move(element)));
    }
    // Nothing may follow: text such as "1]" closes the wrapper early.
    const char *rest = nullptr;
    if (count != 1 || document.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
        throw JSONReadError();
}

// Whether the text is an object or an array, which can be read without a wrapper around it.
bool isContainer(QByteArrayView text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    return first != text.end() && (*first == '{' || *first == '[');
}

// Calls `read` with the one value of `text`, an object or array followed by `SIMDJSON_PADDING`
// bytes of zeros.
template<class Read>
void readContainer(od::parser &parser, const char *text, size_t length, Read read)
{
    od::document document = take(parser.iterate(text, length, length + simdjson::SIMDJSON_PADDING));
    read(take(document.get_value()));
    // Nothing may follow: a second value stays in the parser's index unread.
    const char *rest = nullptr;
    if (document.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
        throw JSONReadError();
}

template<class Tree>
typename Tree::Value readText(Tree &tree, QByteArrayView text)
{
    Workspace space;
    typename Tree::Value value;
    readWrapped(space, text, [&](od::value element) { value = readValue(tree, element, 0); });
    return value;
}

// The names met at each depth of one in-order reading, kept apart so nested objects do not
// disturb the object around them (a deque: growing it moves no vector already in use).
struct Reading
{
    bool exactIntegers;
    std::deque<std::vector<std::string_view>> names;
    LongArrays *pieces = nullptr;

    std::vector<std::string_view> &namesAt(int depth)
    {
        if (names.size() <= size_t(depth))
            names.resize(size_t(depth) + 1);
        return names[size_t(depth)];
    }
};

class InOrderValue final : public json::TextValue
{
public:
    InOrderValue(Reading &reading, od::value value, int depth) : m_reading(reading), m_value(value), m_depth(depth) {}

    Kind kind() const override
    {
        switch (take(m_value.type())) {
        case od::json_type::null:
            if (!take(m_value.is_null()))
                throw JSONReadError();
            return Kind::Null;
        case od::json_type::boolean:
            return Kind::Bool;
        case od::json_type::number:
            return Kind::Number;
        case od::json_type::string:
            return Kind::String;
        case od::json_type::array:
            return Kind::Array;
        case od::json_type::object:
            return Kind::Object;
        }
        throw JSONReadError();
    }
    bool boolean() const override { return take(m_value.get_bool()); }
    double number() const override { return readDouble(m_value); }
    std::optional<qint64> exactInteger() const override
    {
        return m_reading.exactIntegers ? readInteger(m_value) : std::nullopt;
    }
    QString string() const override { return stringText(m_value); }
    bool longString() const override { return isLongString(tokenOf(m_value)); }
    std::string_view utf8() const override
    {
        const std::string_view utf8 = stringOf(m_value);
        return m_reading.pieces ? m_reading.pieces->kept(utf8) : utf8;
    }

    void forEachElement(json::Visit<void(const TextValue &)> read) const override
    {
        if (m_depth >= maxDepth)
            throw JSONReadError();
        if (readPieces(m_reading.pieces, m_value,
                       [&](od::value element) { read(InOrderValue(m_reading, element, m_depth + 1)); }))
            return;
        od::array array = take(m_value.get_array());
        if (const qsizetype head = json::ArrayHead::elements(); head >= 0) {
            // The parser skips what is left of the array when the value after it is read.
            qsizetype given = 0;
            if (head > 0) {
                for (auto element : array) {
                    read(InOrderValue(m_reading, take(std::move(element)), m_depth + 1));
                    if (++given == head)
                        break;
                }
            }
            return;
        }
        for (auto element : array)
            read(InOrderValue(m_reading, take(std::move(element)), m_depth + 1));
    }

    qsizetype elementCount() const override
    {
        if (m_reading.pieces) {
            if (const qsizetype count = m_reading.pieces->count(m_value); count >= 0)
                return count;
        }
        size_t count = 0;
        if (m_value.count_elements().get(count) != simdjson::SUCCESS)
            throw JSONReadError();
        return qsizetype(count);
    }

    void forEachMember(json::Visit<void(std::string_view, const TextValue &)> read, Names check) const override
    {
        if (m_depth >= maxDepth)
            throw JSONReadError();
        const bool checked = check == Names::CheckedByReader;
        std::vector<std::string_view> &names = m_reading.namesAt(m_depth);
        names.clear();
        for (auto member : take(m_value.get_object())) {
            od::field field = take(std::move(member));
            const std::string_view name = nameOf(field);
            if (checked)
                names.push_back(name);
            read(name, InOrderValue(m_reading, field.value(), m_depth + 1));
        }
        refuseDuplicates(names);
    }

    JSONValue toResult() const override
    {
        ResultTree tree;
        return readValue(tree, m_value, m_depth, m_reading.pieces);
    }
    void skip() const override
    {
        SkipTree tree;
        readValue(tree, m_value, m_depth, m_reading.pieces);
    }

private:
    Reading &m_reading;
    mutable od::value m_value;
    int m_depth;
};

// The main thread keeps one workspace for the texts it reads in order, unless one is bigger than
// this (its kept memory stays a few times this size). Every other reading, on the thread pool
// among others, gets a workspace of its own, whose memory goes when the text has been read: a
// pool thread holds nothing between its tasks.
constexpr qsizetype keptWorkspaceText = 1024 * 1024;

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

QJsonValue json::parse(const QByteArray &text)
{
    QtTree tree;
    return readText(tree, text);
}

json::ExactValue json::readExact(QByteArrayView text)
{
    RecordTree tree;
    return readText(tree, text);
}

void json::readInOrder(QByteArrayView text, bool exactIntegers, Visit<void(const TextValue &)> read)
{
    static Workspace kept;
    std::optional<Workspace> own;
    // A reading that starts while another is under way gets a workspace of its own.
    const bool keep = text.size() <= keptWorkspaceText && onMainThread() && !kept.busy;
    Workspace &space = keep ? kept : own.emplace();
    space.busy = true;
    const auto done = qScopeGuard([&space] { space.busy = false; });
    Reading reading{exactIntegers, {}};
    readWrapped(space, text, [&](od::value element) { read(InOrderValue(reading, element, 0)); });
}

void json::readInOrder(QByteArray &text, bool exactIntegers, Visit<void(const TextValue &)> read)
{
    // A short text on the main thread is read in the kept workspace, as a copy costs little there.
    const bool kept = text.size() <= keptWorkspaceText && onMainThread();
    if (kept || !text.isDetached() || !isContainer(text)) {
        readInOrder(QByteArrayView(text), exactIntegers, read);
        return;
    }
    const qsizetype length = text.size();
    text.resize(length + qsizetype(simdjson::SIMDJSON_PADDING));
    const auto restore = qScopeGuard([&text, length] { text.resize(length); });
    std::memset(text.data() + length, 0, simdjson::SIMDJSON_PADDING);
    od::parser parser;
    // A head is read from the parser's index of the whole text: finding the long arrays costs a
    // pass over every byte, where the index is made many bytes at a time.
    std::optional<LongArrays> pieces;
    if (ArrayHead::elements() < 0)
        pieces.emplace(text.data(), size_t(length));
    Reading reading{exactIntegers, {}, pieces && pieces->any() ? &*pieces : nullptr};
    const auto readTop = [&](od::value element) { read(InOrderValue(reading, element, 0)); };
    if (reading.pieces)
        readContainer(parser, pieces->around(), pieces->aroundLength(), readTop);
    else
        readContainer(parser, text.constData(), size_t(length), readTop);
}

QString json::textOf(std::string_view utf8)
{
    return text(utf8);
}

JSONValue JSONValue::read(const QByteArray &text)
{
    ResultTree tree;
    return readText(tree, text);
}
