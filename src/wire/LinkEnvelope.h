#pragma once

#include "wire/Record.h"

// The request every call seals and posts.
struct LinkRequest : wire::Record<LinkRequest>
{
    QString id; // upper-case UUID text
    double ts = 0; // send time, seconds since 1970
    QString method;
    JSONValue params; // always an object

    static constexpr auto fields()
    {
        return std::tuple{wire::field("id", &LinkRequest::id), wire::field("ts", &LinkRequest::ts),
                          wire::field("method", &LinkRequest::method), wire::field("params", &LinkRequest::params)};
    }
};

// The reply to one request, read from the opened box.
struct LinkResponse : wire::Record<LinkResponse>
{
    QString id;
    bool ok = false;
    std::optional<JSONValue> result;
    std::optional<QString> error;
    std::optional<QString> code; // "duplicate": the request was already carried out

    static constexpr auto fields()
    {
        return std::tuple{wire::field("id", &LinkResponse::id), wire::field("ok", &LinkResponse::ok),
                          wire::field("result", &LinkResponse::result), wire::field("error", &LinkResponse::error),
                          wire::field("code", &LinkResponse::code)};
    }
};

// A reply read with its result straight as T, in one reading of the text: LinkResponse with a
// result of one type.
template<class T>
struct LinkAnswer : wire::Record<LinkAnswer<T>>
{
    QString id;
    bool ok = false;
    std::optional<T> result;
    std::optional<QString> error;
    std::optional<QString> code;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("id", &LinkAnswer::id), wire::field("ok", &LinkAnswer::ok),
                          wire::field("result", &LinkAnswer::result), wire::field("error", &LinkAnswer::error),
                          wire::field("code", &LinkAnswer::code)};
    }
};

// What a reply says beside its result: LinkResponse with the result checked as JSON but not
// kept, so a reply of any length is told without a tree of its result.
struct LinkVerdict : wire::Record<LinkVerdict>
{
    QString id;
    bool ok = false;
    std::optional<QString> error;
    std::optional<QString> code;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("id", &LinkVerdict::id), wire::field("ok", &LinkVerdict::ok),
                          wire::field("error", &LinkVerdict::error), wire::field("code", &LinkVerdict::code)};
    }
};

namespace wire {

// The result of the opened reply `text` to request `id` as T, read as a method's result is (every
// number a double), when the reply is a success whose result reads as T; nothing for any other
// reply, which LinkResponse then tells apart. Reads the text as readInOrder does, beside `like`
// when given (the result read before from a reply like this one).
template<class T, class Text>
std::optional<T> answeredResult(Text &&text, const QString &id, const T *like = nullptr)
{
    std::optional<LinkAnswer<T>> answer;
    std::optional<LinkAnswer<T>> before;
    if (like) {
        before.emplace();
        before->result = *like; // shared, not copied
    }
    try {
        answer = readInOrder<LinkAnswer<T>>(text, false, before ? &*before : nullptr);
    } catch (const JSONReadError &) {
        return std::nullopt;
    }
    if (!answer || !answer->ok || answer->id != id)
        return std::nullopt;
    if (answer->result)
        return std::move(answer->result);
    // No result, or null: read as the null a result without one is.
    return tryDecode<T>(JSONValue());
}

} // namespace wire
