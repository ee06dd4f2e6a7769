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
