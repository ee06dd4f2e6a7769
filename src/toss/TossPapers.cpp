/*
 * Keeps a short stack of rows in step with the sender's picks and works out each paper's size from
 * its thumbnail. Every picksChanged hands the first picks to setRows() again, and the roles
 * compute their values from the pick itself.
 */
#include "TossPapers.h"

#include "toss/TossSender.h"

#include <cmath>

namespace {

int rounded(double points)
{
    return int(std::lround(points)); // halves away from zero
}

} // namespace

QSize TossPapers::paperSize(QSize thumb)
{
    if (thumb.width() <= 0 || thumb.height() <= 0)
        return {230, 210};
    const double aspect = double(thumb.width()) / double(thumb.height());
    // The full width is tried first: 1000 by 800 has an aspect of 1.25 and gives 250 by 200. At
    // 1000 by 100 the height would be 25 and is raised to 60.
    const double high = 250 / aspect;
    if (high <= 290)
        return {250, rounded(std::max(high, 60.0))};
    // Too tall at full width, so the height is fixed instead: 600 by 1200 gives 145 by 290, and
    // 100 by 1000 would be 29 wide and is widened to 90.
    const double wide = 290 * aspect;
    return {wide <= 90 ? 90 : rounded(wide), 290};
}

TossPapers::TossPapers(TossSender &sender, QObject *parent)
    : KeyedRows([](const TossPick &pick) { return pick.id; }, roles(), parent)
{
    const auto follow = [this, &sender] { setRows(sender.picks().mid(0, shown)); };
    // With this as context, the connection ends with either object, so the lambda does not run on
    // one that is gone.
    connect(&sender, &TossSender::picksChanged, this, follow);
    follow();
}

QList<KeyedRole<TossPick>> TossPapers::roles()
{
    using Role = KeyedRole<TossPick>;
    // The order must match enum Role in the header, which numbers the roles by position; a role
    // inserted here needs its place there too.
    return {
        Role::of("key", [](const TossPick &pick) { return pick.id.toString(QUuid::WithoutBraces); }),
        Role::of("label", [](const TossPick &pick) { return pick.link.value_or(pick.name); }),
        Role::of("isLink", [](const TossPick &pick) { return pick.kind == TossPick::Kind::Link; }),
        Role::of("isVideo", [](const TossPick &pick) { return pick.kind == TossPick::Kind::Video; }),
        Role::of("progress", [](const TossPick &pick) { return pick.progress; }),
        Role::of("paperWidth", [](const TossPick &pick) { return paperSize(pick.thumb.size()).width(); }),
        Role::of("paperHeight", [](const TossPick &pick) { return paperSize(pick.thumb.size()).height(); }),
        // The same picture is the same thumbnail: its pixels are never compared.
        Role{"thumb", [](const TossPick &pick) { return QVariant(pick.thumb); },
             [](const TossPick &a, const TossPick &b) { return a.thumb.cacheKey() == b.thumb.cacheKey(); }},
        Role::of("hasThumb", [](const TossPick &pick) { return !pick.thumb.isNull(); }),
    };
}
