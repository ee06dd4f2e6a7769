/*
 * Maps a device's kind to the fixed look of its card. The function of compares the kind with one
 * name after another and builds a fresh value on each call, ending in a general look for a kind it
 * does not know, while swatches hands out one shared list. The action strings have the form that
 * GoogleHomeScreenModel::press takes, which splits those starting with "mode:".
 */
#include "pages/HomeKind.h"

namespace {

using Button = HomeKind::Button;
using Slider = HomeKind::Slider;

QList<Button> onOffCheck()
{
    return {{"On", "on"}, {"Off", "off"}, {"Check", "check"}};
}

QList<Button> player()
{
    // "Play" goes on from where it paused.
    return {{"On", "on"}, {"Off", "off"}, {"Pause", "pause"}, {"Play", "resume"}};
}

} // namespace

HomeKind HomeKind::of(const QString &kind)
{
    // The braces fill HomeKind's fields in their declared order, so a new field belongs at the end
    // or in every branch. The range starts at 1, so DeviceCardModel shows a reported 0 as 1%.
    if (kind == QLatin1String("light"))
        return {"lightbulb.fill", onOffCheck(), Slider{"Brightness", 1, 100, "%"}, 60, true};
    // With no slider the 60 never shows: DeviceCardModel then gives 0 as the slider's value and an
    // empty text.
    if (kind == QLatin1String("plug"))
        return {"poweroutlet.type.i.fill", onOffCheck(), std::nullopt, 60, false};
    if (kind == QLatin1String("fan"))
        return {"fan.fill", onOffCheck(), std::nullopt, 60, false};
    if (kind == QLatin1String("thermostat"))
        return {"thermometer.medium",
                {{"Heat", "mode:heat"}, {"Cool", "mode:cool"}, {"Off", "off"}, {"Check", "check"}},
                Slider{"Set to", 16, 30, "°"},
                22,
                false};
    if (kind == QLatin1String("tv"))
        return {"tv.fill", player(), Slider{"Volume", 0, 100, "%"}, 30, false};
    if (kind == QLatin1String("speaker"))
        return {"hifispeaker.fill", player(), Slider{"Volume", 0, 100, "%"}, 30, false};
    if (kind == QLatin1String("blinds"))
        return {"blinds.horizontal.closed",
                {{"Open", "open"}, {"Close", "close"}, {"Check", "check"}},
                Slider{"Open by", 0, 100, "%"},
                50,
                false};
    if (kind == QLatin1String("vacuum"))
        return {"fan.ceiling.fill",
                {{"Start", "start"}, {"Stop", "stop"}, {"Dock", "dock"}, {"Check", "check"}},
                std::nullopt,
                60,
                false};
    if (kind == QLatin1String("sensor"))
        return {"sensor.fill", {{"Check", "check"}}, std::nullopt, 60, false};
    // A card whose kind is not set yet gets this look too.
    return {"sparkles", {{"Run", "run"}}, std::nullopt, 60, false};
}

const QList<HomeKind::Swatch> &HomeKind::swatches()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<Swatch> list = {
        {"warm white", QColor::fromRgbF(1, 0.8f, 0.55f)},
        {"cool white", QColor(0xFF, 0xFF, 0xFF)},
        {"red", QColor(0xFF, 0x3B, 0x30)},
        {"orange", QColor(0xFF, 0x95, 0x00)},
        {"green", QColor(0x34, 0xC7, 0x59)},
        {"blue", QColor(0x00, 0x7A, 0xFF)},
        {"purple", QColor(0xAF, 0x52, 0xDE)},
        {"pink", QColor(0xFF, 0x2D, 0x55)},
    };
    return list;
}
