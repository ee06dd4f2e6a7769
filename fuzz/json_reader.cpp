// The JSON reader against a second, independent reader (ReferenceJSON.h): both accept exactly the
// same texts, and what is accepted reads as the value the text means on every reading path.

#include "FuzzCheck.h"
#include "ReferenceJSON.h"

#include <QList>

#include <optional>

namespace {

template<class Read>
auto attempt(Read read) -> std::optional<decltype(read())>
{
    try {
        return read();
    } catch (const JSONReadError &) {
    } catch (const wire::DecodeError &) {
    }
    return std::nullopt;
}

// Integers read straight from text keep their exact value: a lone integer, or an array of them.
void requireExactIntegers(const reference::Node &node, const QByteArray &text)
{
    if (const auto whole = reference::exactInteger(node)) {
        fuzz::require(wire::decode<qint64>(text) == *whole, "an integer read from text is exact");
        return;
    }
    if (node.kind != reference::Node::Kind::Array || node.elements.empty())
        return;
    QList<qint64> wholes;
    for (const reference::Node &element : node.elements) {
        const auto whole = reference::exactInteger(element);
        if (!whole)
            return;
        wholes.append(*whole);
    }
    fuzz::require(wire::decode<QList<qint64>>(text) == wholes, "integers read from text are exact");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = fuzz::bytes(data, size);
    const auto expected = reference::read(std::string_view(text.constData(), size_t(text.size())));
    const auto result = attempt([&] { return JSONValue::read(text); });
    const auto exact = attempt([&] { return json::parse(text); });
    const auto record = attempt([&] { return wire::decode<JSONValue>(text); });
    fuzz::require(result.has_value() == expected.has_value(), "the result reader accepts what the reference does");
    fuzz::require(exact.has_value() == expected.has_value(), "the exact reader accepts what the reference does");
    fuzz::require(record.has_value() == expected.has_value(), "the record reader accepts what the reference does");
    if (!expected)
        return 0;

    const JSONValue value = reference::toResult(*expected);
    // Written out, texts are compared code unit by code unit, not as canonically equivalent.
    fuzz::require(result->encode() == value.encode(), "the result holds the value the text means");
    fuzz::require(record->encode() == value.encode(), "a record's JSON value holds the value the text means");
    fuzz::require(json::write(*exact) == json::write(reference::toExact(*expected)),
                  "the exact tree holds the value the text means, integers exact");
    requireExactIntegers(*expected, text);
    fuzz::require(JSONValue::read(result->encode()) == *result, "written text reads back as the same value");
    return 0;
}
