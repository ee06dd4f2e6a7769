/*
 * Turns each computer record into three gauge rows, with texts and limits from MacScreenText, and
 * exposes their fields as roles; KeyedRows follows the feed through gaugesOf and keys each row by
 * title, so titles must stay unique.
 */
#include "control/GaugesCardModel.h"

#include "control/MacScreenTexts.h"

#include <QColor>

namespace {

using Gauge = GaugesCardModel::Gauge;
using Role = KeyedRole<Gauge>;

Gauge gauge(const char *title, double value, const QString &detail, ColorPair color)
{
    // Only progress is held to 0...1: a value of 1.2 fills the gauge to 1, while percent is built
    // from 1.2 itself.
    return {QLatin1String(title), MacScreenText::progress(value), MacScreenText::percent(value), detail, color};
}

QList<Role> roles()
{
    // The colour pairs carry no alpha; QColor::fromRgb makes them opaque.
    return {Role::of("title", [](const Gauge &g) { return g.title; }),
            Role::of("progress", [](const Gauge &g) { return g.progress; }),
            Role::of("percent", [](const Gauge &g) { return g.percent; }),
            Role::of("detail", [](const Gauge &g) { return g.detail; }),
            Role::of("light", [](const Gauge &g) { return QColor::fromRgb(g.color.light); }),
            Role::of("dark", [](const Gauge &g) { return QColor::fromRgb(g.color.dark); })};
}

} // namespace

GaugesCardModel::GaugesCardModel(Feed<MacDTO> &feed, QObject *parent)
    : ScreenModel(parent), m_rows([](const Gauge &g) { return g.title; }, roles(), this)
{
    m_rows.follow(feed, &GaugesCardModel::gaugesOf);
}

QList<Gauge> GaugesCardModel::gaugesOf(const MacDTO &mac)
{
    return {gauge("CPU", mac.cpu, MacScreenText::uptime(mac.uptime), {0x2A78D6, 0x3987E5}),
            gauge("Memory", mac.memory, MacScreenText::memoryDetail(mac.memoryUsedGB, mac.memoryTotalGB),
                  {0x4A3AA7, 0x9085E9}),
            gauge("Disk", mac.disk, MacScreenText::diskDetail(mac.diskFreeGB), Palette::goodPair)};
}
