#pragma once

#include <QString>

#include <concepts>
#include <optional>

namespace wire {

// What a result tells of the names that texts use: the computer word ("Mac" or "PC") and the
// assistant's name, each when the result reports it.
struct Names
{
    std::optional<QString> computer;
    std::optional<QString> assistant;
};

// A record that reports names says where with a member `wire::Names names() const`; the
// connection learns them from every such result, whatever folder the record lives in.
template<class T>
concept ReportsNames = requires(const T &record) {
    {
        record.names()
    } -> std::same_as<Names>;
};

} // namespace wire
