#include "control/GaugesCardModel.h"

#include "control/MacScreenTexts.h"
#include "kit/Palette.h"

namespace {

QVariantMap gaugeRow(const char *title, double value, const QString &detail, ColorPair color)
{
    return {{QStringLiteral("title"), QLatin1String(title)},
            {QStringLiteral("progress"), MacScreenText::progress(value)},
            {QStringLiteral("percent"), MacScreenText::percent(value)},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("light"), QColor::fromRgb(color.light)},
            {QStringLiteral("dark"), QColor::fromRgb(color.dark)}};
}

} // namespace

GaugesCardModel::GaugesCardModel(Feed<MacDTO> &feed, QObject *parent) : QObject(parent)
{
    connect(&feed, &FeedBase::valueChanged, this, [this, &feed] { take(feed.value()); });
    take(feed.value());
}

QVariantList GaugesCardModel::rowsOf(const MacDTO &mac)
{
    return {gaugeRow("CPU", mac.cpu, MacScreenText::uptime(mac.uptime), {0x2A78D6, 0x3987E5}),
            gaugeRow("Memory", mac.memory, MacScreenText::memoryDetail(mac.memoryUsedGB, mac.memoryTotalGB),
                     {0x4A3AA7, 0x9085E9}),
            gaugeRow("Disk", mac.disk, MacScreenText::diskDetail(mac.diskFreeGB), Palette::goodPair)};
}

void GaugesCardModel::take(const std::optional<MacDTO> &record)
{
    QVariantList next = record ? rowsOf(*record) : QVariantList();
    if (next == m_rows)
        return;
    m_rows = std::move(next);
    emit changed();
}
