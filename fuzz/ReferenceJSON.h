/*
 * Parses a text into a tree of nodes, then turns the finished tree into either of two value types.
 * A cursor moves through the text and never goes back: the first byte of a value decides which
 * rule reads it, and arrays and objects call back into the same choice for what they hold. The
 * first rule that fails makes its callers fail too, so a refused text gives nothing rather than
 * part of a tree. The two conversions walk the same tree and differ in how they treat integers.
 */
#pragma once

// A second, deliberately plain reader of RFC 8259 JSON that shares no code with the program's: the
// json_reader fuzz target holds the program's reader to it. It reads the grammar byte by byte,
// checks UTF-8 by RFC 3629 and escapes by RFC 8259 (surrogates only in high-low pairs), and applies
// the program's two limits: containers nested at most 512 deep, numbers within the range of a double.
// Duplicate member names are refused, as the program refuses them. Numbers go through strtod: the
// fuzz programs never set a locale.

#include "json/JSONValue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reference {

// One value as the text spells it: a number keeps its text, a string its UTF-8 bytes, a member of
// an object its name.
struct Node
{
    // Says which fields count: text for Number and String, elements for Array and Object, neither
    // for the rest.
    enum class Kind { Null, False, True, Number, String, Array, Object } kind = Kind::Null;
    std::string text;
    // Empty for anything that isn't a member, but "" is also a legal member name, so emptiness
    // doesn't tell the two apart.
    std::string name;
    std::vector<Node> elements; // of an array, or the members of an object
};

// Good for one reading, since the cursor is never reset. It only views the text, which must
// outlive it. A rule starts with the cursor on its first byte and leaves it just past its last
// when it succeeds; after a failure the cursor may stand anywhere.
class Reader
{
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    std::optional<Node> document()
    {
        Node node;
        skipSpace();
        if (!value(node, 0))
            return std::nullopt;
        skipSpace();
        // One value is the whole document: in "1 2" the cursor stops at the 2 and the text is
        // refused.
        if (m_at != m_text.size())
            return std::nullopt;
        return node;
    }

private:
    // Also bounds the recursion. The outermost value is read at depth 0, so the 512th nested
    // container is met at depth 511 and read, and the 513th at depth 512 and refused.
    static constexpr int maxDepth = 512;

    // At or beyond, because escape() steps one past the end when a backslash is the last byte.
    bool atEnd() const { return m_at >= m_text.size(); }
    // 0 at the end matches no rule, so most callers need no end check of their own. Unsigned, so
    // that bytes from 0x80 up compare as large numbers, not negative ones.
    unsigned char peek() const { return atEnd() ? 0 : static_cast<unsigned char>(m_text[m_at]); }
    bool eat(char c)
    {
        if (atEnd() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }
    // Near the end substr gives a shorter piece, which can't match. What follows the word isn't
    // looked at: in "truex" the x is left for the caller, which refuses it.
    bool eatWord(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }
    void skipSpace()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_at;
    }

    bool value(Node &node, int depth)
    {
        switch (peek()) {
        case '{':
            return depth < maxDepth && object(node, depth + 1);
        case '[':
            return depth < maxDepth && array(node, depth + 1);
        case '"':
            node.kind = Node::Kind::String;
            return string(node.text);
        case 't':
            node.kind = Node::Kind::True;
            return eatWord("true");
        case 'f':
            node.kind = Node::Kind::False;
            return eatWord("false");
        case 'n':
            node.kind = Node::Kind::Null;
            return eatWord("null");
        // Everything else lands here, the end of the text included; number() refuses what doesn't
        // start with a minus or a digit.
        default:
            node.kind = Node::Kind::Number;
            return number(node.text);
        }
    }

    bool object(Node &node, int depth)
    {
        node.kind = Node::Kind::Object;
        ++m_at; // {
        skipSpace();
        if (eat('}'))
            return true;
        std::set<std::string> names;
        // A comma always leads to another member, so {"a":1,} fails at the closing brace, where a
        // quote is required.
        do {
            skipSpace();
            std::string name;
            if (peek() != '"' || !string(name) || !names.insert(name).second)
                return false;
            skipSpace();
            if (!eat(':'))
                return false;
            skipSpace();
            Node member;
            if (!value(member, depth))
                return false;
            member.name = std::move(name);
            node.elements.push_back(std::move(member));
            skipSpace();
        } while (eat(','));
        return eat('}');
    }

    bool array(Node &node, int depth)
    {
        node.kind = Node::Kind::Array;
        ++m_at; // [
        skipSpace();
        if (eat(']'))
            return true;
        // As with members, a comma demands another element: in [1,] the bracket reaches number()
        // and is refused.
        do {
            skipSpace();
            Node element;
            if (!value(element, depth))
                return false;
            node.elements.push_back(std::move(element));
            skipSpace();
        } while (eat(','));
        return eat(']');
    }

    // False when there isn't at least one digit, which is what refuses "1." and "1e".
    bool digits()
    {
        const size_t start = m_at;
        while (peek() >= '0' && peek() <= '9')
            ++m_at;
        return m_at > start;
    }

    bool number(std::string &text)
    {
        const size_t start = m_at;
        eat('-');
        // A leading zero stands alone: "01" ends after the 0, and the caller then refuses the 1.
        if (!eat('0') && !(peek() >= '1' && peek() <= '9' && digits()))
            return false;
        if (eat('.') && !digits())
            return false;
        if (eat('e') || eat('E')) {
            if (!eat('+'))
                eat('-');
            if (!digits())
                return false;
        }
        text = std::string(m_text.substr(start, m_at - start));
        // Overflow such as 1e999 becomes infinite and is refused, while 1e-999 underflows to a
        // finite value and is accepted.
        return std::isfinite(std::strtod(text.c_str(), nullptr));
    }

    // Takes a whole code point, never a surrogate: escape() joins or refuses those first. U+20AC,
    // for example, takes the three-byte branch and becomes e2 82 ac.
    static void appendUtf8(std::string &out, char32_t c)
    {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }

    // Four hexadecimal digits after "\u".
    bool hex4(char32_t &unit)
    {
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = peek();
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            // The end of the text stops here too, as peek() then gives 0.
            if (digit < 0)
                return false;
            unit = unit * 16 + char32_t(digit);
            ++m_at;
        }
        return true;
    }

    // Starts just past the backslash and appends what the escape stands for, in UTF-8.
    bool escape(std::string &out)
    {
        const unsigned char c = peek();
        ++m_at;
        switch (c) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        char32_t unit = 0;
        // A low surrogate can't come first.
        if (!hex4(unit) || (unit >= 0xdc00 && unit <= 0xdfff))
            return false;
        if (unit >= 0xd800 && unit <= 0xdbff) {
            char32_t low = 0;
            if (!eatWord("\\u") || !hex4(low) || low < 0xdc00 || low > 0xdfff)
                return false;
            // Each half carries ten bits: d83d and de00 give 0x10000 + 0xf400 + 0x200 = 0x1f600.
            unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
        }
        appendUtf8(out, unit);
        return true;
    }

    // One UTF-8 sequence of two to four bytes, by the table of well-formed sequences.
    bool utf8(std::string &out)
    {
        const unsigned char lead = peek();
        int more = 0;
        unsigned char low = 0x80, high = 0xbf; // the range of the second byte
        if (lead >= 0xc2 && lead <= 0xdf) {
            more = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            more = 2;
            // After e0, a second byte below a0 would spell a character that fits in two bytes.
            low = lead == 0xe0 ? 0xa0 : 0x80;
            // After ed, a second byte above 9f would spell a surrogate.
            high = lead == 0xed ? 0x9f : 0xbf;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            more = 3;
            // After f0, a second byte below 90 would spell a character that fits in three bytes.
            low = lead == 0xf0 ? 0x90 : 0x80;
            // After f4, a second byte above 8f would go beyond U+10FFFF.
            high = lead == 0xf4 ? 0x8f : 0xbf;
        } else {
            return false;
        }
        out += char(lead);
        ++m_at;
        for (int i = 0; i < more; ++i) {
            const unsigned char c = peek();
            if (atEnd() || c < (i == 0 ? low : 0x80) || c > (i == 0 ? high : 0xbf))
                return false;
            out += char(c);
            ++m_at;
        }
        return true;
    }

    // Reads values and member names alike. The caller must have seen the opening quote and pass an
    // empty string, since this only appends.
    bool string(std::string &out)
    {
        ++m_at; // "
        while (!atEnd()) {
            const unsigned char c = peek();
            if (c == '"') {
                ++m_at;
                return true;
            }
            // Control characters must be escaped; a raw line break ends the reading here.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++m_at;
                if (!escape(out))
                    return false;
            } else if (c >= 0x80) {
                if (!utf8(out))
                    return false;
            } else {
                out += char(c);
                ++m_at;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    std::string_view m_text;
    size_t m_at = 0;
};

// The nodes own copies of their text, so the tree may outlive `text`.
inline std::optional<Node> read(std::string_view text)
{
    return Reader(text).document();
}

// Every character as it stands, a byte order mark at the start too (QString::fromUtf8 drops it).
inline QString qtText(const std::string &utf8)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

// The value as a method's result holds it: every number the nearest double.
inline JSONValue toResult(const Node &node)
{
    switch (node.kind) {
    case Node::Kind::Null:
        return {};
    case Node::Kind::False:
        return false;
    case Node::Kind::True:
        return true;
    case Node::Kind::Number:
        // Integers above 2^53 can lose their last digits here: 9007199254740993 becomes
        // 9007199254740992.
        return std::strtod(node.text.c_str(), nullptr);
    case Node::Kind::String:
        return qtText(node.text);
    case Node::Kind::Array: {
        JSONValue::Array elements;
        for (const Node &element : node.elements)
            elements.push_back(toResult(element));
        return elements;
    }
    case Node::Kind::Object: {
        JSONValue::Object members;
        for (const Node &member : node.elements)
            members.emplace(qtText(member.name), toResult(member));
        return members;
    }
    }
    return {};
}

// The exact value of an integer's text, when it is an integer within 64 bits.
inline std::optional<qint64> exactInteger(const Node &node)
{
    // Judged by spelling, not value: "1.0" and "1e3" are whole numbers but give nothing here.
    if (node.kind != Node::Kind::Number || node.text.find_first_of(".eE") != std::string::npos)
        return std::nullopt;
    long long value = 0;
    const char *end = node.text.data() + node.text.size();
    const auto [at, error] = std::from_chars(node.text.data(), end, value);
    // 9223372036854775808, one past the largest, fails as out of range, and toExact() then takes
    // the nearest double.
    if (error != std::errc() || at != end)
        return std::nullopt;
    return qint64(value);
}

// The value as a record read straight from text holds it: integers within 64 bits exact.
inline QJsonValue toExact(const Node &node)
{
    switch (node.kind) {
    case Node::Kind::Number:
        if (const auto whole = exactInteger(node))
            return *whole;
        return std::strtod(node.text.c_str(), nullptr);
    case Node::Kind::Array: {
        QJsonArray elements;
        for (const Node &element : node.elements)
            elements.append(toExact(element));
        return elements;
    }
    case Node::Kind::Object: {
        QJsonObject members;
        for (const Node &member : node.elements)
            members.insert(qtText(member.name), toExact(member));
        return members;
    }
    // Null, booleans and strings hold no number, so both conversions agree on them.
    default:
        return toResult(node).toQJson();
    }
}

} // namespace reference
