#pragma once

#include "kit/LookColors.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The look as every screen reads it. Each value is read from the stored settings at the moment it
// is asked for, never from AppLook or a cached copy. For QML the same values are properties that
// are announced again after every look change and every change of the system palette.
class LookStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // A swatch, or undefined when the page follows the system.
    Q_PROPERTY(QVariant background READ backgroundValue NOTIFY changed)
    Q_PROPERTY(QColor accentColor READ accentColorValue NOTIFY changed)
    // Text and symbols drawn on the accent colour.
    Q_PROPERTY(QColor onAccent READ onAccentValue NOTIFY changed)
    // Text and symbols drawn in the accent on the page and its cards.
    Q_PROPERTY(QColor accentText READ accentTextValue NOTIFY changed)
    Q_PROPERTY(QColor pageColor READ pageColorValue NOTIFY changed)
    Q_PROPERTY(bool showsQuillWash READ showsQuillWashValue NOTIFY changed)
    Q_PROPERTY(QColor cardFill READ cardFillValue NOTIFY changed)
    // "dark" or "light" when the chosen swatch asks for that scheme, "" to leave the system's.
    Q_PROPERTY(QString colorScheme READ colorSchemeValue NOTIFY changed)

public:
    explicit LookStore(QObject *parent = nullptr);

    // The stored background's row; absent for "system" and for an id that names no row.
    static std::optional<Swatch> background();
    // The stored accent's colour; Quill cyan when the id names no row.
    static QColor accentColor();
    // textOn() the accent colour.
    static QColor onAccent();
    // The accent where it stands out by 4.5:1 from the page and from a card on it, else the accent
    // taken toward the scheme's text colour until it does: a light accent on a light page reads.
    static QColor accentText();
    // `colour` where it stands out by `least` from the page and from a card on it, else taken
    // toward the scheme's text colour until it does.
    static QColor readable(const QColor &colour, double least);
    // For QML: a status colour (ember, good, warn...) as a symbol or a large text on the page or a
    // card, at 3:1. The binding follows the palette colour it is given, which changes with the look.
    Q_INVOKABLE QColor readableOnPage(const QColor &colour) const { return readable(colour, 3); }
    // The background swatch's colour, else the system's grouped page background.
    static QColor pageColor();
    // The stored background is exactly "quill": the page wears the persona wash.
    static bool showsQuillWash();
    // The translucent fill of cards and strips on the current background.
    static QColor cardFill();
    static QString colorScheme();

signals:
    void changed();

private:
    QVariant backgroundValue() const;
    QColor accentColorValue() const { return accentColor(); }
    QColor onAccentValue() const { return onAccent(); }
    QColor accentTextValue() const { return accentText(); }
    QColor pageColorValue() const { return pageColor(); }
    bool showsQuillWashValue() const { return showsQuillWash(); }
    QColor cardFillValue() const { return cardFill(); }
    QString colorSchemeValue() const { return colorScheme(); }
};
