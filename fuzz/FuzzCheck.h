#pragma once

#include "json/JSONValue.h"
#include "wire/Record.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A property every accepted input must have; breaking it is a fault like a crash.
inline void require(bool holds, const char *property)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// A record that reads writes back as text that reads as the same record, on both reading paths.
template<class T>
void requireRoundTrip(const T &record)
{
    const QByteArray written = wire::encode(record);
    require(wire::decode<T>(written) == record, "written text reads back as the same record");
    require(wire::decodeResult<T>(JSONValue::read(written)) == record, "written text reads back as the same result");
}

// Reads the input as a method result the way a reply's result is read: JSON value first.
template<class T>
int decodeResult(const uint8_t *data, size_t size)
{
    JSONValue value;
    try {
        value = JSONValue::read(bytes(data, size));
    } catch (const JSONReadError &) {
        return 0;
    }
    const auto record = wire::tryDecode<T>(value);
    // Read as the text goes, the same text gives the same record, or fails alike.
    require(wire::readInOrder<T>(bytes(data, size), false) == record, "a result read in order reads as from its tree");
    if (record)
        requireRoundTrip(*record);
    return 0;
}

// The record read as the text goes, and read from the whole tree of the text: both alike.
template<class T>
void requireInOrderAsFromTree(const QByteArray &text)
{
    std::optional<T> fromTree;
    try {
        fromTree = wire::Coder<T>::read(json::readExact(text), wire::Path{});
    } catch (const JSONReadError &) {
        return;
    } catch (const wire::DecodeError &) {
    }
    require(wire::readInOrder<T>(text, true) == fromTree, "a record read in order reads as from its tree");
}

} // namespace fuzz
