/*
 * Checks how a background and an accent id, kept in the defaults, turn into the colours the app
 * draws with. Most tests write ids to the defaults, read the result through the static functions
 * of LookStore and Palette, and measure it with contrastRatio; the widest ones run over every
 * background, accent and desktop scheme. Others go through the shared AppLook, whose setters also
 * announce the change to LookStore, Palette and dressed windows. The rest cover deck colours, the
 * swatch row, and the grid and glow of the wash. The defaults are cleared before each row, but the
 * shared AppLook lives on from test to test.
 */
#include "kit/AppLook.h"
#include "kit/LookColors.h"
#include "kit/LookStore.h"
#include "kit/Palette.h"
#include "kit/QuillLook.h"
#include "kit/SwatchModel.h"
#include "kit/WashGlow.h"
#include "kit/WashGrid.h"
#include "platform/Defaults.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

#include <memory>

// Gives a test its own AppLook, read afresh from the defaults and with its version at 0, which the
// long-lived shared one can't offer. Plain new is used because access granted to this struct would
// not extend to std::make_unique.
struct AppLookTestAccess
{
    static std::unique_ptr<AppLook> make() { return std::unique_ptr<AppLook>(new AppLook); }
};

namespace {

// A null string leaves the key unset, which is how the "nothing stored" rows are made. An empty
// string that isn't null would be written as a value.
void store(const QString &key, const QString &value)
{
    if (!value.isNull())
        platform::standardDefaults()->setValue(key, value);
}

// A key that was never set gives an empty string here, so this can't tell it from a stored empty
// one.
QString stored(const QString &key)
{
    return platform::standardDefaults()->value(key).toString();
}

QColor rgba(quint32 hex, qreal alpha = 1)
{
    QColor color = colorFromHex(hex);
    color.setAlphaF(float(alpha));
    return color;
}

// Every background swatch but "system", which follows the system, named by its id.
void addBackgrounds()
{
    QTest::addColumn<Swatch>("swatch");
    for (const Swatch &swatch : LookColors::backgrounds()) {
        // "system" has no scheme or page colour of its own: LookStore::background() is absent for
        // it, so the checks against swatch.color() and swatch.dark would not apply.
        if (swatch.id != QLatin1String("system"))
            QTest::newRow(qPrintable(swatch.id)) << swatch;
    }
}

// A desktop's dark palette: light text on dark controls.
QPalette darkDesktop()
{
    // The arguments are, in order: window text, button, light, dark, mid, text, bright text, base
    // and window. Two are expected again by name below: window 0x2D2D2D as the system page and
    // base 0x1E1E1E as the system card.
    return QPalette(Qt::white, QColor(0x35, 0x35, 0x35), QColor(0x50, 0x50, 0x50), QColor(0x20, 0x20, 0x20),
                    QColor(0x2A, 0x2A, 0x2A), Qt::white, Qt::white, QColor(0x1E, 0x1E, 0x1E), QColor(0x2D, 0x2D, 0x2D));
}

// Every background with every accent, under a light and a dark desktop.
void addLooks()
{
    // The columns stand in the order of wear()'s parameters. Each accent adds two rows for each of
    // the 14 backgrounds, so 28 rows, with names such as "navy teal dark".
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("accent");
    QTest::addColumn<bool>("darkSystem");
    for (const Swatch &background : LookColors::backgrounds()) {
        for (const Swatch &accent : LookColors::accents()) {
            for (bool darkSystem : {false, true}) {
                const QString row = background.id + " " + accent.id + (darkSystem ? " dark" : " light");
                QTest::newRow(qPrintable(row)) << background.id << accent.id << darkSystem;
            }
        }
    }
}

// Every accent swatch, named by its id.
void addAccents()
{
    QTest::addColumn<Swatch>("swatch");
    for (const Swatch &swatch : LookColors::accents())
        QTest::newRow(qPrintable(swatch.id)) << swatch;
}

// `shown` stands out by `least` from the page and from a card on it, and is `asked` itself
// where that already does.
void readsOnPageAndCard(const QColor &shown, const QColor &asked, double least)
{
    // The card's fill can be see-through, such as white at 0.08 on quill, so it is laid over the
    // page first; a contrast ratio means something only between the colours finally seen. A failed
    // check returns from this helper alone: the test is marked failed, but its caller carries on.
    const QColor page = LookStore::pageColor();
    const QColor card = over(LookStore::cardFill(), page);
    QVERIFY(contrastRatio(shown, page) >= least);
    QVERIFY(contrastRatio(shown, card) >= least);
    // The asked colour has to pass on both grounds to be kept. If it reads on the page but not on
    // the card, a changed colour is allowed.
    if (contrastRatio(asked, page) >= least && contrastRatio(asked, card) >= least)
        QCOMPARE(shown, asked);
}

} // namespace

class LookTest : public QObject
{
    Q_OBJECT

    QPalette lightDesktop;

    // Sets the desktop's palette and writes the ids straight to the defaults, past AppLook, so the
    // shared object keeps its old values and announces nothing. That is enough for the static
    // readers, which look in the defaults. A null id leaves its key unset.
    void wear(const QString &background, const QString &accent, bool darkSystem)
    {
        QGuiApplication::setPalette(darkSystem ? darkDesktop() : lightDesktop);
        store(AppLook::backgroundKey, background);
        store(AppLook::accentKey, accent);
    }

private slots:
    // Taken before any test sets a palette, so it is the desktop the run began with. The rows that
    // expect a light system rely on it being light.
    void initTestCase() { lightDesktop = QGuiApplication::palette(); }
    // Runs before each data row, not just each test, so no id stored by one row reaches the next.
    // It also removes the mark that QuillLook::applyOnce() leaves.
    void init() { testsupport::clearDefaults(); }
    // Qt Test runs this after a failed row too, so a dark desktop set by wear() can't leak into
    // later tests.
    void cleanup() { QGuiApplication::setPalette(lightDesktop); }

    void swatchIdsAreUnique()
    {
        // The tables are held by pointer because an initializer list can't hold references. Ids
        // are compared within one table: a repeated id makes the set smaller than its list, while
        // an id found in both tables goes unnoticed.
        for (const QList<Swatch> *table : {&LookColors::backgrounds(), &LookColors::accents()}) {
            QSet<QString> ids;
            for (const Swatch &swatch : *table)
                ids.insert(swatch.id);
            QCOMPARE(ids.size(), table->size());
        }
        // The system row comes first: it is the first circle of the background row.
        QCOMPARE(LookColors::backgrounds().first().id, "system");
    }

    void everyBackgroundResolves_data() { addBackgrounds(); }

    // The whole swatch is compared, not just its id, so a table row found under the right id but
    // with another colour or scheme would fail.
    void everyBackgroundResolves()
    {
        QFETCH(Swatch, swatch);
        store(AppLook::backgroundKey, swatch.id);
        QCOMPARE(LookStore::background(), std::optional<Swatch>(swatch));
        QCOMPARE(LookStore::pageColor(), swatch.color());
        QCOMPARE(LookStore::showsQuillWash(), swatch.id == QLatin1String("quill"));
    }

    void everyAccentResolves_data() { addAccents(); }

    void everyAccentResolves()
    {
        QFETCH(Swatch, swatch);
        store(AppLook::accentKey, swatch.id);
        QCOMPARE(LookStore::accentColor(), swatch.color());
        QCOMPARE(LookStore::onAccent(), textOn(swatch.color()));
    }

    void theSchemeFollowsTheSwatch_data() { addBackgrounds(); }

    void theSchemeFollowsTheSwatch()
    {
        QFETCH(Swatch, swatch);
        store(AppLook::backgroundKey, swatch.id);
        QCOMPARE(LookStore::colorScheme(), swatch.dark ? "dark" : "light");
        // The desktop stays light throughout this test, so a dark result can only come from the
        // swatch.
        QCOMPARE(Palette::darkScheme(), swatch.dark);
        // Text in the primary colour reads on the page.
        QVERIFY(contrastRatio(Palette::primary(), swatch.color()) >= 7);
        // pick() finds out the scheme in force by itself, while resolve() is told it. The expected
        // side is worked out from the swatch's own flag, so both halves of every pair are covered
        // across the rows.
        for (const ColorPair pair :
             {Palette::goodPair, Palette::emberPair, Palette::warnPair, Palette::waterPair, Palette::coffeePair})
            QCOMPARE(Palette::pick(pair), colorFromHex(swatch.dark ? pair.dark : pair.light));
    }

    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance. White on black gives
    // 1.05 / 0.05 = 21, the greatest there is, equal colours give 1, and the order of the
    // arguments makes no difference.
    void contrastRatios()
    {
        const QColor white(Qt::white);
        const QColor black(Qt::black);
        QCOMPARE(contrastRatio(white, black), 21.0);
        QCOMPARE(contrastRatio(black, white), 21.0);
        QCOMPARE(contrastRatio(colorFromHex(0x7C7CF2), colorFromHex(0x7C7CF2)), 1.0);
        // Grey 0x767676 is the lightest that keeps 4.5:1 on white.
        QVERIFY(qAbs(contrastRatio(colorFromHex(0x767676), white) - 4.54) < 0.01);
        // One step lighter is already too light: 0x777777 comes to about 4.48:1, where 0x767676
        // has about 4.54:1. Together the two checks pin the luminance curve, not just its ends.
        QVERIFY(contrastRatio(colorFromHex(0x777777), white) < 4.5);
    }

    void textOnEveryAccentIsReadable_data() { addAccents(); }

    void textOnEveryAccentIsReadable()
    {
        QFETCH(Swatch, swatch);
        const QColor text = textOn(swatch.color());
        QVERIFY2(contrastRatio(text, swatch.color()) >= 3,
                 qPrintable(QStringLiteral("%1 on %2").arg(text.name(), swatch.color().name())));
    }

    // A number picks its entry by magnitude modulo 8; a name by the sum of its scalars.
    void deckColors_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        // A null name marks a row that tests the number; the rows with a name carry -1 as a number
        // that isn't used.
        QTest::newRow("8") << qint64(8) << QString() << 0;
        QTest::newRow("13") << qint64(13) << QString() << 5;
        QTest::newRow("-3") << qint64(-3) << QString() << 3;
        QTest::newRow("-1") << qint64(-1) << QString() << 1;
        // The magnitude here is 2^63, one more than qint64 can hold, so negating the number as it
        // stands would overflow. 2^63 is a multiple of 8, hence entry 0.
        QTest::newRow("the most negative") << std::numeric_limits<qint64>::min() << QString() << 0;
        // 97 + 98 + 99 = 294, and 294 = 36 * 8 + 6.
        QTest::newRow("abc") << qint64(-1) << QStringLiteral("abc") << 6;
        // Empty but not null, so it does go to nameIndex(): a sum over no scalars is 0.
        QTest::newRow("empty name") << qint64(-1) << QStringLiteral("") << 0;
        // 0xE9 is 233, and 233 % 8 = 1. The next row looks the same on screen but is two scalars,
        // 101 + 769 = 870, and 870 % 8 = 6: names are not normalized before they are summed.
        QTest::newRow("é as one scalar") << qint64(-1) << QStringLiteral("\u00E9") << 1;
        QTest::newRow("e and a combining accent") << qint64(-1) << QStringLiteral("e\u0301") << 6;
        // The name is one scalar but two UTF-16 units. Summing the units 0xD83D and 0xDE00 would
        // give entry 5 instead of 0, so this row catches a loop over QChars.
        QTest::newRow("beyond the basic plane") << qint64(-1) << QString::fromUcs4(U"\U0001F600", 1) << 0x1F600 % 8;
    }

    void deckColors()
    {
        QFETCH(qint64, number);
        QFETCH(QString, name);
        QFETCH(int, index);
        // isNull() and not isEmpty(), or the "empty name" row would test the number -1 and get 1.
        QCOMPARE(name.isNull() ? DeckColors::index(number) : DeckColors::nameIndex(name), index);
    }

    // Each entry follows the scheme on its own: dark blue in dark, light blue in light.
    void deckColorsFollowTheScheme()
    {
        // The scheme is passed in, so nothing has to be stored first. Entry 3 is the light half of
        // the same pair that the warning colour uses.
        Palette palette;
        QCOMPARE(palette.deckColor(0, true), QColor(0x39, 0x87, 0xE5));
        QCOMPARE(palette.deckColor(0, false), QColor(0x2A, 0x78, 0xD6));
        QCOMPARE(palette.deckColor(3, false), Palette::warnPair.resolve(false));
    }

    void textOnPrefersWhite_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("white");
        QTest::newRow("black") << QColor(Qt::black) << true;
        // White has about 3.5:1 on this indigo and black about 6:1, yet white is expected. The
        // rule is not "the stronger of the two": white is kept as long as it reads well enough.
        QTest::newRow("indigo") << colorFromHex(0x7C7CF2) << true;
        QTest::newRow("white") << QColor(Qt::white) << false;
        // White would have about 1.7:1 here, too faint to keep. The row asks only that the text
        // isn't white, not which dark colour it is.
        QTest::newRow("cyan") << colorFromHex(0x4FD8F5) << false;
    }

    void textOnPrefersWhite()
    {
        QFETCH(QColor, fill);
        QFETCH(bool, white);
        QCOMPARE(textOn(fill) == QColor(Qt::white), white);
    }

    void swatchColourAndEquality()
    {
        // 0x4F, 0xD8 and 0xF5 are 79, 216 and 245, red first, as in a web colour.
        const Swatch cyan{"cyan", "Quill cyan", 0x4FD8F5, false};
        QCOMPARE(cyan.color(), QColor::fromRgb(79, 216, 245));
        QCOMPARE(cyan.color().alphaF(), 1.0f);
        QCOMPARE(QuillLook::cyan(), cyan.color());
        Swatch other = cyan;
        QVERIFY(other == cyan);
        QCOMPARE(qHash(other), qHash(cyan));
        // The scheme flag takes part in equality: two swatches with the same id, title and colour
        // still differ if one is dark. Equal swatches must hash alike, as checked above, or a QSet
        // or QHash would lose them.
        other.dark = true;
        QVERIFY(!(other == cyan));
    }

    void appLookReadsWhatIsStored_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing stored") << QString() << QString() << QString() << QStringList{"system", "indigo", ""};
        QTest::newRow("stored") << "navy"
                                << "red"
                                << "Ada" << QStringList{"navy", "red", "Ada"};
    }

    void appLookReadsWhatIsStored()
    {
        QFETCH(QString, background);
        QFETCH(QString, accent);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        store(AppLook::backgroundKey, background);
        store(AppLook::accentKey, accent);
        store(AppLook::nameKey, name);
        const auto look = AppLookTestAccess::make();
        // The extra parentheses keep the commas inside the braces from being read as further
        // arguments of the QCOMPARE macro.
        QCOMPARE((QStringList{look->background(), look->accent(), look->name()}), expected);
        // Loading the stored values is not an assignment, so it doesn't count as a version.
        QCOMPARE(look->version(), 0);
    }

    void everyAssignmentIsStoredAndRaisesTheVersion()
    {
        const auto look = AppLookTestAccess::make();
        QSignalSpy backgrounds(look.get(), &AppLook::backgroundChanged);
        QSignalSpy versions(look.get(), &AppLook::versionChanged);
        QString storedWhenAnnounced;
        // Reads the defaults at the moment of the signal. This proves the order: the value is
        // written first and announced second, so a listener that reads the defaults, as LookStore
        // does, sees the new one.
        connect(look.get(), &AppLook::backgroundChanged, this,
                [&] { storedWhenAnnounced = stored(AppLook::backgroundKey); });

        look->setBackground("sand");
        QCOMPARE(stored(AppLook::backgroundKey), "sand");
        QCOMPARE(storedWhenAnnounced, "sand");
        QCOMPARE(look->version(), 1);

        // The same value again still raises the version and sends versionChanged, but
        // backgroundChanged stays at one signal, since the background itself did not change.
        look->setBackground("sand");
        QCOMPARE(look->version(), 2);
        QCOMPARE(backgrounds.size(), 1);
        QCOMPARE(versions.size(), 2);

        look->setAccent("teal");
        look->setName("Ada");
        QCOMPARE(stored(AppLook::accentKey), "teal");
        QCOMPARE(stored(AppLook::nameKey), "Ada");
        // Two for the background, one for the accent and one for the name: all three setters share
        // the one counter.
        QCOMPARE(look->version(), 4);
    }

    void lookStoreBackground_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("swatch"); // empty: absent
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("wash");
        QTest::newRow("nothing stored") << QString() << ""
                                        << "" << false;
        QTest::newRow("system") << "system"
                                << ""
                                << "" << false;
        // An id that isn't in the table counts as nothing chosen: no swatch, no forced scheme, and
        // the system's page colour.
        QTest::newRow("no such row") << "tartan"
                                     << ""
                                     << "" << false;
        QTest::newRow("quill") << "quill"
                               << "quill"
                               << "dark" << true;
        QTest::newRow("white") << "white"
                               << "white"
                               << "light" << false;
        QTest::newRow("graphite") << "graphite"
                                  << "graphite"
                                  << "dark" << false;
    }

    void lookStoreBackground()
    {
        // Each QFETCH makes a local variable named after its column, so in this body `stored` is
        // the row's id and hides the helper function of that name.
        QFETCH(QString, stored);
        QFETCH(QString, swatch);
        QFETCH(QString, scheme);
        QFETCH(bool, wash);
        store(AppLook::backgroundKey, stored);
        const std::optional<Swatch> background = LookStore::background();
        QCOMPARE(background ? background->id : QString(""), swatch);
        QCOMPARE(LookStore::colorScheme(), scheme);
        QCOMPARE(LookStore::showsQuillWash(), wash);
        QCOMPARE(LookStore::pageColor(), background ? background->color() : Palette::groupedBackground());
    }

    void lookStoreAccent_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<quint32>("hex");
        // The two fallbacks differ. With no accent stored the colour is indigo 0x7C7CF2, but a
        // stored id that isn't in the table gives cyan 0x4FD8F5, as the last row expects.
        QTest::newRow("nothing stored") << QString() << 0x7C7CF2u;
        QTest::newRow("red") << "red" << 0xE5484Du;
        QTest::newRow("cyan") << "cyan" << 0x4FD8F5u;
        QTest::newRow("no such row") << "tartan" << 0x4FD8F5u;
    }

    void lookStoreAccent()
    {
        QFETCH(QString, stored);
        QFETCH(quint32, hex);
        store(AppLook::accentKey, stored);
        QCOMPARE(LookStore::accentColor(), colorFromHex(hex));
    }

    void lookStoreReadsTheStoreNotTheLookObject()
    {
        AppLook::shared().setBackground("navy");
        // Written behind the shared object's back. LookStore sees "mint" at once while the object
        // still holds "navy", so the two agree only as long as changes go through the setters.
        platform::standardDefaults()->setValue(AppLook::backgroundKey, "mint");
        QCOMPARE(LookStore::background()->id, "mint");
        QCOMPARE(AppLook::shared().background(), "navy");
    }

    void lookStoreAnnouncesEveryLookChange()
    {
        // Both objects are made here and never handed to AppLook, so they must have connected
        // themselves to the shared one. One assignment has to reach each of them once.
        LookStore lookStore;
        Palette palette;
        QSignalSpy storeChanged(&lookStore, &LookStore::changed);
        QSignalSpy paletteChanged(&palette, &Palette::changed);
        AppLook::shared().setAccent("blue");
        QCOMPARE(storeChanged.size(), 1);
        QCOMPARE(paletteChanged.size(), 1);
        // Read by property name, the way QML reads it, so the property must give the new colour
        // and not one kept from before the signal.
        QCOMPARE(lookStore.property("accentColor").value<QColor>(), colorFromHex(0x2F80ED));
    }

    void cardFillFollowsTheBackground_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("fill");
        // A dark swatch lightens its card with white at 0.08 and a light one darkens it with black
        // at 0.05, so the page's tint shows through. "system" takes the grouped card colour
        // instead.
        QTest::newRow("quill") << "quill" << rgba(0xFFFFFF, 0.08);
        QTest::newRow("sand") << "sand" << rgba(0x000000, 0.05);
        QTest::newRow("system") << "system" << Palette::secondaryGroupedBackground();
    }

    void cardFillFollowsTheBackground()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, fill);
        store(AppLook::backgroundKey, stored);
        QCOMPARE(LookStore::cardFill(), fill);
    }

    void paletteFollowsTheScheme_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("dark");
        QTest::newRow("system follows the light test palette") << "system" << false;
        QTest::newRow("dark swatch") << "quill" << true;
        QTest::newRow("light swatch") << "sky" << false;
    }

    void paletteFollowsTheScheme()
    {
        QFETCH(QString, stored);
        QFETCH(bool, dark);
        store(AppLook::backgroundKey, stored);
        QCOMPARE(Palette::darkScheme(), dark);
        QCOMPARE(Palette::primary(), dark ? QColor(Qt::white) : QColor(Qt::black));
        // Track and hairline are faint shades of the primary colour, the track the stronger.
        for (const QColor &shade : {Palette::track(), Palette::hairline()}) {
            // rgb() leaves the alpha out, so this checks that a shade is the primary colour itself
            // and differs from it in alpha alone.
            QCOMPARE(shade.rgb(), Palette::primary().rgb());
            QVERIFY(shade.alphaF() > 0 && shade.alphaF() < 0.25f);
        }
        QVERIFY(Palette::track().alphaF() > Palette::hairline().alphaF());
    }

    // Each colour the controls draw text in stands out from the fill it is drawn on, in every
    // colour group; with a background swatch nothing comes from the desktop.
    void controlsAreReadableInEveryLook_data() { addLooks(); }

    void controlsAreReadableInEveryLook()
    {
        QFETCH(QString, background);
        QFETCH(QString, accent);
        QFETCH(bool, darkSystem);
        wear(background, accent, darkSystem);
        const QPalette palette = Palette::controls();
        using P = QPalette;
        using Pairs = QList<std::pair<P::ColorRole, P::ColorRole>>;
        // A disabled control's text only on its own fill; an enabled one's also where it is
        // highlighted, pressed or selected.
        const Pairs own = {{P::WindowText, P::Window},
                           {P::Text, P::Base},
                           {P::PlaceholderText, P::Base},
                           {P::ButtonText, P::Button},
                           {P::BrightText, P::Dark}};
        // Left out for the disabled group, since a disabled control isn't pressed or selected.
        // Plain Text on Highlight is listed besides HighlightedText, as both must read on the
        // accent's fill.
        const Pairs marked = {{P::HighlightedText, P::Highlight},
                              {P::HighlightedText, P::Light},
                              {P::WindowText, P::Light},
                              {P::WindowText, P::Midlight},
                              {P::ToolTipText, P::ToolTipBase},
                              {P::Link, P::Window},
                              {P::Text, P::Highlight}};
        for (const P::ColorGroup group : {P::Active, P::Inactive, P::Disabled}) {
            // Both branches give a temporary list, which the range-for keeps alive for the whole
            // loop.
            for (const auto &[ink, ground] : group == P::Disabled ? own : own + marked) {
                const double ratio = contrastRatio(palette.color(group, ink), palette.color(group, ground));
                QVERIFY2(
                    ratio >= 3,
                    qPrintable(
                        QStringLiteral("group %1, role %2 on %3: %4:1").arg(group).arg(ink).arg(ground).arg(ratio)));
            }
        }
        // Turns the desktop to the opposite scheme with the same ids stored: the palette has to
        // come out equal in every role, so a role left to the desktop shows up here. "system" is
        // left out because it is meant to change.
        if (background != QLatin1String("system")) {
            QGuiApplication::setPalette(darkSystem ? lightDesktop : darkDesktop());
            QCOMPARE(Palette::controls(), palette);
        }
    }

    // A switch's knob and a slider's handle show in every look: never darker than the page,
    // and, pressed or not, lighter than the track when off and drawn by 3:1 from the page by
    // its fill or, on a light page (the knob white on white), by its edge.
    void knobsShowInEveryLook_data() { addLooks(); }

    void knobsShowInEveryLook()
    {
        QFETCH(QString, background);
        QFETCH(QString, accent);
        QFETCH(bool, darkSystem);
        wear(background, accent, darkSystem);
        const QColor page = LookStore::pageColor();
        const QColor offTrack = Palette::controls().color(QPalette::Active, QPalette::Midlight);
        // Contrast against black is (L + 0.05) / 0.05, which is 1 for black, 21 for white and
        // grows steadily with luminance L. It serves to order colours by lightness, not as a
        // luminance value itself.
        const auto luminance = [](const QColor &colour) { return contrastRatio(colour, Qt::black); };
        // The small allowance lets a knob of the very same lightness as the page pass despite
        // rounding.
        QVERIFY2(luminance(Palette::knob()) >= luminance(page) - 1e-9, qPrintable(Palette::knob().name()));
        for (const QColor &knob : {Palette::knob(), Palette::knobPressed()}) {
            const QString seen = knob.name() + " on " + page.name() + ", track " + offTrack.name();
            QVERIFY2(luminance(knob) > luminance(offTrack), qPrintable(seen));
            const double fill = contrastRatio(knob, page);
            // A white knob on a white page has a fill ratio of 1, so there the edge has to carry
            // the 3:1. On a dark scheme the next check takes that way out away, and the fill must
            // do it alone.
            QVERIFY2(fill >= 3 || contrastRatio(Palette::knobEdge(), page) >= 3, qPrintable(seen));
            if (Palette::darkScheme())
                QVERIFY2(fill >= 3, qPrintable(seen));
        }
        // A disabled knob stands out less from the page than an enabled one, or is simply the same
        // colour.
        QVERIFY(contrastRatio(Palette::knobDisabled(), page) < contrastRatio(Palette::knob(), page)
                || Palette::knobDisabled() == Palette::knob());
    }

    // Accent text on the page and on a card reads, and is the accent itself where that does.
    void accentTextReads_data() { addLooks(); }

    void accentTextReads()
    {
        QFETCH(QString, background);
        QFETCH(QString, accent);
        QFETCH(bool, darkSystem);
        wear(background, accent, darkSystem);
        // 4.5 because this colour is used for text; the symbols in the next test need 3.
        readsOnPageAndCard(LookStore::accentText(), LookStore::accentColor(), 4.5);
    }

    // The status colours drawn as symbols read at 3:1 in every look, as they are where they do.
    void statusColoursRead_data() { addLooks(); }

    void statusColoursRead()
    {
        QFETCH(QString, background);
        QFETCH(QString, accent);
        QFETCH(bool, darkSystem);
        wear(background, accent, darkSystem);
        // The colours are picked after wear(), since pick() answers for the scheme in force at the
        // call. The same target of 3 goes to readable() and to the check, so a colour that already
        // reaches it must come back unchanged.
        for (const QColor colour :
             {Palette::pick(Palette::emberPair), Palette::pick(Palette::goodPair), Palette::pick(Palette::warnPair)})
            readsOnPageAndCard(LookStore::readable(colour, 3), colour, 3);
    }

    void accentTextOnWhite_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<bool>("asItIs");
        QTest::newRow("cyan on quill") << "quill"
                                       << "cyan" << true;
        // Cyan 0x4FD8F5 has only about 1.7:1 on pure white, far under 4.5, so the text must be
        // another colour than the accent. The same accent passes untouched on the dark quill page.
        QTest::newRow("cyan on white") << "white"
                                       << "cyan" << false;
        QTest::newRow("orange on quill") << "quill"
                                         << "orange" << true;
        QTest::newRow("orange on white") << "white"
                                         << "orange" << false;
        QTest::newRow("yellow on sand") << "sand"
                                        << "yellow" << false;
    }

    void accentTextOnWhite()
    {
        QFETCH(QString, background);
        QFETCH(QString, accent);
        QFETCH(bool, asItIs);
        wear(background, accent, false);
        QCOMPARE(LookStore::accentText() == LookStore::accentColor(), asItIs);
    }

    // A swatch forces its scheme on the grouped backgrounds too, whatever the desktop's.
    void groupedBackgroundsFollowTheSwatch_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<bool>("darkSystem");
        QTest::addColumn<QColor>("page");
        QTest::addColumn<QColor>("card");
        QTest::newRow("quill, light desktop") << "quill" << false << colorFromHex(0x000000) << colorFromHex(0x1C1C1E);
        QTest::newRow("white, dark desktop") << "white" << true << colorFromHex(0xF2F2F7) << colorFromHex(0xFFFFFF);
        // Here the page is the desktop's window colour and the card its base colour, so the card
        // is darker than the page, the reverse of the fixed dark pair in the first row.
        QTest::newRow("system, dark desktop")
            << "system" << true << QColor(0x2D, 0x2D, 0x2D) << QColor(0x1E, 0x1E, 0x1E);
    }

    void groupedBackgroundsFollowTheSwatch()
    {
        QFETCH(QString, background);
        QFETCH(bool, darkSystem);
        QFETCH(QColor, page);
        QFETCH(QColor, card);
        // The null accent leaves that key unset, as the grouped colours are tested by background
        // and scheme alone.
        wear(background, QString(), darkSystem);
        QCOMPARE(Palette::groupedBackground(), page);
        QCOMPARE(Palette::secondaryGroupedBackground(), card);
    }

    // A dressed window's palette, which its popups take, follows the look and the desktop.
    void aDressedWindowFollowsTheLook()
    {
        QQuickWindow window;
        Palette::dress(&window);
        // Fetched once and read through after every change below, so the window's palette object
        // must be updated in place. The lambda after it goes from the palette to a group object
        // and from there to a role's colour, as a QML binding would.
        auto *palette = window.property("palette").value<QObject *>();
        QVERIFY(palette);
        const auto shown = [palette](const char *group, const char *role) {
            return palette->property(group).value<QObject *>()->property(role).value<QColor>();
        };
        // The expected palette is worked out anew at each call, so this compares with the look of
        // that moment. The four pairs take in all three colour groups.
        const auto expect = [&] {
            const QPalette look = Palette::controls();
            QCOMPARE(shown("active", "button"), look.color(QPalette::Active, QPalette::Button));
            QCOMPARE(shown("inactive", "windowText"), look.color(QPalette::Inactive, QPalette::WindowText));
            QCOMPARE(shown("disabled", "buttonText"), look.color(QPalette::Disabled, QPalette::ButtonText));
            QCOMPARE(shown("active", "placeholderText"), look.color(QPalette::Active, QPalette::PlaceholderText));
        };
        expect();
        AppLook::shared().setBackground(QStringLiteral("quill"));
        QCOMPARE(shown("active", "window"), colorFromHex(0x061019));
        expect();
        AppLook::shared().setBackground(QStringLiteral("system"));
        // No setter of AppLook runs here: the window has to follow the application's palette
        // itself. It is read straight afterwards without returning to the event loop, so the
        // update must be immediate.
        QGuiApplication::setPalette(darkDesktop());
        QCOMPARE(shown("active", "window"), QColor(0x2D, 0x2D, 0x2D));
        expect();
    }

    void quillLookAppliesOnce()
    {
        AppLook &look = AppLook::shared();
        look.setBackground("white");
        look.setAccent("red");
        // The shared object has counted the assignments of earlier tests, so versions are compared
        // relative to this one.
        const int before = look.version();

        QuillLook::applyOnce();
        QCOMPARE(stored(AppLook::backgroundKey), "quill");
        QCOMPARE(stored(AppLook::accentKey), "cyan");
        QCOMPARE(platform::standardDefaults()->value(QuillLook::appliedKey).toBool(), true);
        QCOMPARE(look.background(), "quill");
        // Background and accent are each assigned through AppLook, one version apiece. The third
        // below is the setBackground("sand") call, so the second applyOnce() adds none and leaves
        // the user's choice standing.
        QCOMPARE(look.version(), before + 2);

        look.setBackground("sand");
        QuillLook::applyOnce();
        QCOMPARE(stored(AppLook::backgroundKey), "sand");
        QCOMPARE(look.version(), before + 3);
    }

    void checkMarkColour_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QColor>("check");
        for (const QString id : {"system", "quill", "black", "graphite", "navy", "forest", "plum", "maroon", "slate",
                                 "indigo", "blue", "green", "red", "pink", "purple", "mono"})
            QTest::newRow(qPrintable(id)) << id << QColor(Qt::white);
        for (const QString id : {"white", "sand", "mint", "sky", "blush", "cyan", "yellow"})
            QTest::newRow(qPrintable(id)) << id << QColor(Qt::black);
        // Dark swatches on which white falls under 3:1 carry the ink of text on the accent.
        for (const QString id : {"teal", "orange"})
            QTest::newRow(qPrintable(id)) << id << colorFromHex(0x0B1A24);
    }

    void checkMarkColour()
    {
        QFETCH(QString, id);
        QFETCH(QColor, check);
        // Backgrounds are searched first, so an id present in both tables is tested as a
        // background. find() gives null for an unknown id, which lets the accents be tried and a
        // mistyped id fail at the check.
        const Swatch *swatch = LookColors::find(LookColors::backgrounds(), id);
        if (!swatch)
            swatch = LookColors::find(LookColors::accents(), id);
        QVERIFY(swatch);
        QCOMPARE(SwatchModel::checkColor(*swatch), check);
        // "system" has its white check compared above but isn't held to the 3:1 against its swatch
        // colour.
        QVERIFY(id == QLatin1String("system") || contrastRatio(check, swatch->color()) >= 3);
    }

    void onlyTheSelectedSwatchIsMarked_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("system") << "system" << QStringList{"system"};
        QTest::newRow("navy") << "navy" << QStringList{"navy"};
        QTest::newRow("no such row") << "tartan" << QStringList{};
    }

    void onlyTheSelectedSwatchIsMarked()
    {
        QFETCH(QString, selected);
        QFETCH(QStringList, marked);
        SwatchModel model;
        // Set by property name from a QVariantList, the way QML hands the swatches over.
        // setProperty() doesn't stop the test if the list isn't taken; the row count below does.
        model.setProperty("list", LookColors::toVariantList(LookColors::backgrounds()));
        model.setSelected(selected);
        // Counts all backgrounds, "system" included, so this number has to change whenever a
        // background is added or removed.
        QCOMPARE(model.rowCount(), 14);
        QStringList found;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            if (model.data(index, SwatchModel::CheckedRole).toBool())
                found << model.data(index, SwatchModel::SwatchIdRole).toString();
        }
        QCOMPARE(found, marked);
    }

    void pickingPlaysALightImpactThenReportsTheId()
    {
        RecordingHaptics haptics;
        SwatchModel model;
        model.setSwatches(LookColors::accents());
        QStringList playedWhenPicked;
        QString picked;
        connect(&model, &SwatchModel::picked, this, [&](const QString &id) {
            // Copies what has been played by the time the signal arrives. Finding the impact in
            // the copy proves that it came before the report, which a look at the list after
            // pick() could not.
            playedWhenPicked = haptics.played;
            picked = id;
        });
        model.pick(2);
        QCOMPARE(picked, "blue");
        QCOMPARE(playedWhenPicked, QStringList{"impact:light"});
        // Out of range: no second impact is played, so the count stays at the one from pick(2).
        model.pick(99);
        QCOMPARE(haptics.played.size(), 1);
    }

    void washGridLines_data()
    {
        QTest::addColumn<qreal>("extent");
        QTest::addColumn<QList<qreal>>("lines");
        // Lines lie 34 points apart from 0 on, as long as they are within the extent: the next
        // after 68 would be 102, past 100. An extent of exactly 102 keeps its last line, 0 keeps
        // the line at 0, and a negative extent has none.
        QTest::newRow("100") << 100.0 << QList<qreal>{0, 34, 68};
        QTest::newRow("102 is a multiple") << 102.0 << QList<qreal>{0, 34, 68, 102};
        QTest::newRow("under one pitch") << 33.9 << QList<qreal>{0};
        QTest::newRow("empty") << 0.0 << QList<qreal>{0};
        QTest::newRow("negative") << -5.0 << QList<qreal>{};
    }

    void washGridLines()
    {
        QFETCH(qreal, extent);
        QFETCH(QList<qreal>, lines);
        QCOMPARE(WashGrid::lines(extent), lines);
    }

    // A line 0.5 points wide is drawn as the device pixels it touches, each as strong as the share
    // of it the line covers, and none outside the edge.
    void washGridBands_data()
    {
        QTest::addColumn<qreal>("at");
        QTest::addColumn<qreal>("extent");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QList<WashGrid::Band>>("bands");
        // The line is centred on 34 and so runs from 33.75 to 34.25: a quarter of pixel 33 and a
        // quarter of pixel 34. Starts are in points, coverage is the share of one device pixel.
        QTest::newRow("between two pixels") << 34.0 << 100.0 << 1.0 << QList<WashGrid::Band>{{33, 0.25}, {34, 0.25}};
        QTest::newRow("dense screen") << 34.0 << 100.0 << 2.0 << QList<WashGrid::Band>{{33.5, 0.5}, {34, 0.5}};
        // In device pixels the line runs from 101.25 to 102.75, covering three quarters of pixel
        // 101 and of pixel 102. Divided by 3 again, they start at 101 / 3 and 34 points.
        QTest::newRow("three pixels a point")
            << 34.0 << 100.0 << 3.0 << QList<WashGrid::Band>{{101.0 / 3, 0.75}, {34, 0.75}};
        QTest::newRow("inside one pixel") << 10.3 << 100.0 << 1.0 << QList<WashGrid::Band>{{10, 0.5}};
        // The half before 0 is cut off, which leaves 0 to 0.25. The last row is its mirror image:
        // 101.75 to 102 remains, a quarter of pixel 101.
        QTest::newRow("first edge") << 0.0 << 100.0 << 1.0 << QList<WashGrid::Band>{{0, 0.25}};
        QTest::newRow("last edge") << 102.0 << 102.0 << 1.0 << QList<WashGrid::Band>{{101, 0.25}};
    }

    void washGridBands()
    {
        QFETCH(qreal, at);
        QFETCH(qreal, extent);
        QFETCH(qreal, ratio);
        QFETCH(QList<WashGrid::Band>, bands);
        const QList<WashGrid::Band> drawn = WashGrid::bands(at, extent, ratio);
        // Sizes first, as a mismatch returns here and keeps the loop below within both lists. The
        // fields are then compared one by one, because QCOMPARE allows doubles a rounding error,
        // which a start such as 101 / 3 needs.
        QCOMPARE(drawn.size(), bands.size());
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            QCOMPARE(drawn[i].start, bands[i].start);
            QCOMPARE(drawn[i].coverage, bands[i].coverage);
        }
    }

    // The glow's picture is a painter's radial gradient from the top centre, within a step of
    // each colour, at any pixel ratio and colour; made on the calling thread, with no thread
    // started for it.
    void washGlowPicture_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("cornerReached"); // the bottom corners are within the reach
        QTest::newRow("Quill cyan, a phone") << QColor(0x4F, 0xD8, 0xF5) << QSizeF(390, 520) << 1.0 << false;
        QTest::newRow("red, dense") << QColor(Qt::red) << QSizeF(390, 520) << 3.0 << false;
        // The bottom corners are about 199 points from the top centre here, against about 555 on
        // the 390 by 520 pictures, which is why only this row expects the glow to get there. 130.5
        // points at ratio 2 make 261 whole pixels.
        QTest::newRow("see-through, short") << QColor(0, 0x80, 0xff, 0x80) << QSizeF(300, 130.5) << 2.0 << true;
    }

    void washGlowPicture()
    {
        QFETCH(QColor, color);
        QFETCH(QSizeF, size);
        QFETCH(qreal, ratio);
        QFETCH(bool, cornerReached);
        const auto threads = [] {
            // On Linux this folder holds one entry for each thread of the process. Where it
            // doesn't exist both counts are 0, and the comparison passes without saying anything.
            return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        };
        const qsizetype before = threads();
        const QImage picture = WashGlow::picture(color, size, ratio);
        QCOMPARE(threads(), before);

        QImage painted(picture.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with undefined contents, and the glow is blended onto what is there,
        // so it has to be cleared first.
        painted.fill(Qt::transparent);
        {
            // The block ends the painter, and so the painting, before the pixels are read.
            QPainter painter(&painted);
            // The scale comes from the picture's real size and not from the ratio, so a size that
            // was rounded to whole pixels still lines up with the gradient.
            painter.scale(picture.width() / size.width(), picture.height() / size.height());
            const QPointF top(size.width() / 2, 0);
            // The focal radius of 10 keeps the full colour within 10 points of the top centre;
            // from there it fades to nothing at the reach.
            QRadialGradient glow(top, WashGlow::reach, top, 10);
            // An opaque colour gives an alpha of about 0.16 * 255 = 41 at the top, which leaves
            // room above the 30 asked for at the end.
            glow.setColorAt(0, Palette::withAlpha(color, 0.16));
            glow.setColorAt(1, Palette::withAlpha(color, 0));
            painter.fillRect(QRectF(QPointF(), size), glow);
        }
        // The largest difference in any one channel, alpha included, over all pixels. One step is
        // allowed for the two ways of rounding.
        int farthest = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb a = picture.pixel(x, y);
                const QRgb b = painted.pixel(x, y);
                farthest = std::max({farthest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        QVERIFY2(farthest <= 1, qPrintable(QString::number(farthest)));
        // It does glow: strongest at the top centre, and at a bottom corner only within the reach.
        QVERIFY(qAlpha(picture.pixel(picture.width() / 2, 0)) > 30 * color.alphaF());
        QCOMPARE(qAlpha(picture.pixel(0, picture.height() - 1)) > 0, cornerReached);
    }
};

// Makes the application object that the palettes and the window need before the tests run. The moc
// output is included below because the class with Q_OBJECT is defined in a source file and not in
// a header.
QTEST_MAIN(LookTest)
#include "tst_look.moc"
