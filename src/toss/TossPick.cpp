/*
 * Translates a pick's kind to its word and back through one table, so that both directions agree.
 */
#include "TossPick.h"

#include <array>
#include <utility>

namespace {

// A new kind needs a row here and a larger array size; without one, raw() returns an empty string.
const std::array<std::pair<TossPick::Kind, const char *>, 4> raws{{
    {TossPick::Kind::Photo, "photo"},
    {TossPick::Kind::Video, "video"},
    {TossPick::Kind::Link, "link"},
    {TossPick::Kind::File, "file"},
}};

} // namespace

QString TossPick::raw(Kind kind)
{
    for (const auto &[each, text] : raws)
        if (each == kind)
            return QString::fromLatin1(text);
    return {};
}

std::optional<TossPick::Kind> TossPick::kindOf(const QString &raw)
{
    // The match is exact: "Photo" with a capital finds nothing.
    for (const auto &[each, text] : raws)
        if (raw == QLatin1String(text))
            return each;
    return std::nullopt;
}
