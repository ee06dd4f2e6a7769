#pragma once

#include <array>

#include <QColor>
#include <QString>
#include <QObject>
#include <QPalette>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;
Q_MOC_INCLUDE(<QQuickWindow>)

// A colour that differs between light and dark appearance, both as 0xRRGGBB.
struct ColorPair
{
    quint32 light = 0;
    quint32 dark = 0;

    QColor resolve(bool darkScheme) const;
};

// Announces every change that colours depend on: a stored look change, or a new system palette.
class AppearanceWatch : public QObject
{
    Q_OBJECT

public:
    static AppearanceWatch &instance();

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppearanceWatch();
};

// The shared named colours, the platform's appearance and the palette of the window's controls.
//
// Qt 6.4 has no colour-scheme hint (QStyleHints::colorScheme arrives in 6.5), so the system's
// appearance is read from the application palette: dark when its window colour is darker than
// its window text. The grouped page background is the palette's window colour and the secondary
// grouped (card) background its base colour; without a GUI application both come from Qt's light
// default palette. A chosen background swatch forces its own scheme, as the root view asks for it,
// and with it the grouped backgrounds of that scheme.
//
// The controls of Qt's Basic style take every colour from their palette, which a window hands to
// its items and to the popups, dialogs and sheets of its overlay. The window's palette is worked
// out whole from the look, so no control draws the desktop's light fill under the look's white
// text, or the reverse.
//
// In QML it is KitPalette: QtQuick has a Palette type of its own, which would otherwise win or
// lose by import order.
class Palette : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(KitPalette)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ darkValue NOTIFY changed)
    Q_PROPERTY(QColor primary READ primaryValue NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondaryValue NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiaryValue NOTIFY changed)
    Q_PROPERTY(QColor track READ trackValue NOTIFY changed)
    Q_PROPERTY(QColor hairline READ hairlineValue NOTIFY changed)
    Q_PROPERTY(QColor good READ goodValue NOTIFY changed)
    Q_PROPERTY(QColor ember READ emberValue NOTIFY changed)
    Q_PROPERTY(QColor warn READ warnValue NOTIFY changed)
    Q_PROPERTY(QColor water READ waterValue NOTIFY changed)
    Q_PROPERTY(QColor coffee READ coffeeValue NOTIFY changed)
    Q_PROPERTY(QColor groupedBackground READ groupedBackgroundValue NOTIFY changed)
    Q_PROPERTY(QColor secondaryGroupedBackground READ secondaryGroupedBackgroundValue NOTIFY changed)
    Q_PROPERTY(QColor knob READ knobValue NOTIFY changed)
    Q_PROPERTY(QColor knobPressed READ knobPressedValue NOTIFY changed)
    Q_PROPERTY(QColor knobDisabled READ knobDisabledValue NOTIFY changed)
    Q_PROPERTY(QColor knobEdge READ knobEdgeValue NOTIFY changed)

public:
    explicit Palette(QObject *parent = nullptr);

    static constexpr ColorPair goodPair{0x16996A, 0x2DB884};
    static constexpr ColorPair emberPair{0xE8830C, 0xF09A2E};
    static constexpr ColorPair warnPair{0xD23F3A, 0xF0706A};
    static constexpr ColorPair waterPair{0x2A78D6, 0x4C9BF0};
    static constexpr ColorPair coffeePair{0x8A5A36, 0xB98A62};

    // The scheme colours are drawn in: the chosen swatch's, else the system's.
    static bool darkScheme();
    static bool systemDark();

    // A colour pair resolved for the current scheme.
    static QColor pick(ColorPair pair);

    static QColor primary();
    static QColor secondary();
    static QColor tertiary();
    static QColor track();
    static QColor hairline();
    static QColor groupedBackground();
    static QColor secondaryGroupedBackground();
    // The knob of a switch and the handle of a slider, which stand on the page and on a track of
    // `controls()`' Midlight or Dark: light on every page, a dark one too; a little darker while
    // pressed, faded toward the page while disabled. Its edge stands out by 3:1 from the page
    // wherever the fill does not (a white knob on a white page).
    static QColor knob();
    static QColor knobPressed();
    static QColor knobDisabled();
    static QColor knobEdge();

    // Every role of every colour group, from the page colour, the scheme's text colour and the
    // accent: the accent fills what is on (a switch, a slider's track, a highlighted button), a
    // disabled control's text stays readable.
    static QPalette controls();
    // Gives `window` controls() now and again after every change of the look or of the system's
    // palette. The program's window is dressed so as it is made.
    Q_INVOKABLE static void dress(QQuickWindow *window);

    // `color` with `alpha` (0 to 1) as its alpha: the one way a see-through colour is made.
    Q_INVOKABLE static QColor withAlpha(QColor color, qreal alpha);

    // textOn() for QML: the symbol or text colour on a filled badge of `fill`.
    Q_INVOKABLE QColor inkOn(const QColor &fill) const;

    // For QML bindings: passing `Palette.dark` makes the binding follow scheme changes.
    Q_INVOKABLE QColor pair(quint32 light, quint32 dark, bool darkScheme) const;
    // DeckColors' entry `index` (DeckColors::index), resolved as pair() resolves.
    Q_INVOKABLE QColor deckColor(int index, bool darkScheme) const;

signals:
    void changed();

private:
    bool darkValue() const { return darkScheme(); }
    QColor primaryValue() const { return primary(); }
    QColor secondaryValue() const { return secondary(); }
    QColor tertiaryValue() const { return tertiary(); }
    QColor trackValue() const { return track(); }
    QColor hairlineValue() const { return hairline(); }
    QColor goodValue() const { return pick(goodPair); }
    QColor emberValue() const { return pick(emberPair); }
    QColor warnValue() const { return pick(warnPair); }
    QColor waterValue() const { return pick(waterPair); }
    QColor coffeeValue() const { return pick(coffeePair); }
    QColor groupedBackgroundValue() const { return groupedBackground(); }
    QColor secondaryGroupedBackgroundValue() const { return secondaryGroupedBackground(); }
    QColor knobValue() const { return knob(); }
    QColor knobPressedValue() const { return knobPressed(); }
    QColor knobDisabledValue() const { return knobDisabled(); }
    QColor knobEdgeValue() const { return knobEdge(); }
};

// The eight colours a deck key or a shortcut's icon takes by a number, in the order that gives the
// computer's colour numbers the same colour on every phone.
struct DeckColors
{
    static const std::array<ColorPair, 8> &all();
    // The entry `n` picks: its magnitude modulo 8. The most negative number's magnitude is taken
    // unsigned, so it picks entry 0.
    static int index(qint64 n);
    // The entry a name picks: the sum of its Unicode scalars, as index() takes it.
    static int nameIndex(const QString &name);
};
