#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// What a smart-home device's kind gives its card: the symbol, the buttons, the slider and the
// level the slider starts at when the device reports none. Kinds are compared exactly: "Light"
// is not a light.
struct HomeKind
{
    struct Button
    {
        QString title;
        QString action; // "mode:heat" sends the action "mode" with the value "heat"
    };
    struct Slider
    {
        QString label;
        double from;
        double to;
        QString unit;
    };
    struct Swatch
    {
        QString name; // sent as the colour
        QColor color;
    };

    QString symbol;
    QList<Button> buttons;
    std::optional<Slider> slider;
    double defaultLevel = 60;
    bool hasSwatches = false; // lights only

    static HomeKind of(const QString &kind);
    // The light colours, in the order they show.
    static const QList<Swatch> &swatches();
};
