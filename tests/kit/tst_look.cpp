#include "kit/AppLook.h"
#include "kit/LookColors.h"
#include "kit/LookStore.h"
#include "kit/Palette.h"
#include "kit/QuillLook.h"
#include "kit/SwatchModel.h"
#include "kit/WashGrid.h"
#include "platform/Defaults.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

struct AppLookTestAccess
{
    static std::unique_ptr<AppLook> make() { return std::unique_ptr<AppLook>(new AppLook); }
};

namespace {

void store(const QString &key, const QString &value)
{
    if (!value.isNull())
        platform::standardDefaults()->setValue(key, value);
}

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

// A swatch table as it should stand: a row a swatch, named by its id.
void addSwatchRows(const QList<Swatch> &expected)
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Swatch>("swatch");
    for (int row = 0; row < expected.size(); ++row)
        QTest::newRow(qPrintable(expected.at(row).id)) << row << expected.at(row);
}

// The current row's swatch stands in its place in `table`, which holds `size`.
void checkSwatchRow(const QList<Swatch> &table, qsizetype size)
{
    QFETCH(int, row);
    QFETCH(Swatch, swatch);
    QCOMPARE(table.size(), size);
    QCOMPARE(table.at(row), swatch);
}

} // namespace

class LookTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { testsupport::clearDefaults(); }

    void backgroundTable_data()
    {
        addSwatchRows({
            {"system", "Automatic", 0x000000, false}, {"quill", "Quill", 0x061019, true},
            {"black", "Black", 0x000000, true},       {"graphite", "Graphite", 0x1C1C1E, true},
            {"navy", "Navy", 0x0E1A2E, true},         {"forest", "Forest", 0x0F2A1E, true},
            {"plum", "Plum", 0x2A1330, true},         {"maroon", "Maroon", 0x34110F, true},
            {"slate", "Slate", 0x2B3440, true},       {"white", "White", 0xFFFFFF, false},
            {"sand", "Sand", 0xF3EBDD, false},        {"mint", "Mint", 0xE3F4EC, false},
            {"sky", "Sky", 0xE4EEFB, false},          {"blush", "Blush", 0xF9E6EA, false},
        });
    }

    void backgroundTable() { checkSwatchRow(LookColors::backgrounds(), 14); }

    void accentTable_data()
    {
        addSwatchRows({
            {"cyan", "Quill cyan", 0x4FD8F5, false}, {"indigo", "Indigo", 0x7C7CF2, true},
            {"blue", "Blue", 0x2F80ED, true},        {"teal", "Teal", 0x1EA7B8, true},
            {"green", "Green", 0x22A86B, true},      {"yellow", "Yellow", 0xE6B000, false},
            {"orange", "Orange", 0xF08A24, true},    {"red", "Red", 0xE5484D, true},
            {"pink", "Pink", 0xE5609E, true},        {"purple", "Purple", 0x9B5DE5, true},
            {"mono", "Mono", 0x8E8E93, true},
        });
    }

    void accentTable() { checkSwatchRow(LookColors::accents(), 11); }

    void swatchColourAndEquality()
    {
        const Swatch cyan{"cyan", "Quill cyan", 0x4FD8F5, false};
        QCOMPARE(cyan.color(), QColor::fromRgb(79, 216, 245));
        QCOMPARE(cyan.color().alphaF(), 1.0f);
        QCOMPARE(QuillLook::cyan(), cyan.color());
        Swatch other = cyan;
        QVERIFY(other == cyan);
        QCOMPARE(qHash(other), qHash(cyan));
        other.dark = true;
        QVERIFY(!(other == cyan));
    }

    void appLookReadsWhatIsStored_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing stored") << QString() << QString() << QString()
                                        << QStringList{"system", "indigo", ""};
        QTest::newRow("stored") << "navy" << "red" << "Ada" << QStringList{"navy", "red", "Ada"};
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
        QCOMPARE((QStringList{look->background(), look->accent(), look->name()}), expected);
        QCOMPARE(look->version(), 0);
    }

    void everyAssignmentIsStoredAndRaisesTheVersion()
    {
        const auto look = AppLookTestAccess::make();
        QSignalSpy backgrounds(look.get(), &AppLook::backgroundChanged);
        QSignalSpy versions(look.get(), &AppLook::versionChanged);
        QString storedWhenAnnounced;
        connect(look.get(), &AppLook::backgroundChanged, this,
                [&] { storedWhenAnnounced = stored(AppLook::backgroundKey); });

        look->setBackground("sand");
        QCOMPARE(stored(AppLook::backgroundKey), "sand");
        QCOMPARE(storedWhenAnnounced, "sand");
        QCOMPARE(look->version(), 1);

        look->setBackground("sand");
        QCOMPARE(look->version(), 2);
        QCOMPARE(backgrounds.size(), 1);
        QCOMPARE(versions.size(), 2);

        look->setAccent("teal");
        look->setName("Ada");
        QCOMPARE(stored(AppLook::accentKey), "teal");
        QCOMPARE(stored(AppLook::nameKey), "Ada");
        QCOMPARE(look->version(), 4);
    }

    void lookStoreBackground_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("swatch"); // empty: absent
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("wash");
        QTest::newRow("nothing stored") << QString() << "" << "" << false;
        QTest::newRow("system") << "system" << "" << "" << false;
        QTest::newRow("no such row") << "tartan" << "" << "" << false;
        QTest::newRow("quill") << "quill" << "quill" << "dark" << true;
        QTest::newRow("white") << "white" << "white" << "light" << false;
        QTest::newRow("graphite") << "graphite" << "graphite" << "dark" << false;
    }

    void lookStoreBackground()
    {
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
        platform::standardDefaults()->setValue(AppLook::backgroundKey, "mint");
        QCOMPARE(LookStore::background()->id, "mint");
        QCOMPARE(AppLook::shared().background(), "navy");
    }

    void lookStoreAnnouncesEveryLookChange()
    {
        LookStore lookStore;
        Palette palette;
        QSignalSpy storeChanged(&lookStore, &LookStore::changed);
        QSignalSpy paletteChanged(&palette, &Palette::changed);
        AppLook::shared().setAccent("blue");
        QCOMPARE(storeChanged.size(), 1);
        QCOMPARE(paletteChanged.size(), 1);
        QCOMPARE(lookStore.property("accentColor").value<QColor>(), colorFromHex(0x2F80ED));
    }

    void cardFillFollowsTheBackground_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("fill");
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
        QCOMPARE(Palette::pick(Palette::goodPair), colorFromHex(dark ? 0x2DB884 : 0x16996A));
        QCOMPARE(Palette::pick(Palette::emberPair), colorFromHex(dark ? 0xF09A2E : 0xE8830C));
        QCOMPARE(Palette::pick(Palette::warnPair), colorFromHex(dark ? 0xF0706A : 0xD23F3A));
        QCOMPARE(Palette::pick(Palette::waterPair), colorFromHex(dark ? 0x4C9BF0 : 0x2A78D6));
        QCOMPARE(Palette::pick(Palette::coffeePair), colorFromHex(dark ? 0xB98A62 : 0x8A5A36));
        QCOMPARE(Palette::track(), rgba(dark ? 0xFFFFFF : 0x000000, 0.12));
        QCOMPARE(Palette::hairline(), rgba(dark ? 0xFFFFFF : 0x000000, 0.08));
    }

    void quillLookAppliesOnce()
    {
        AppLook &look = AppLook::shared();
        look.setBackground("white");
        look.setAccent("red");
        const int before = look.version();

        QuillLook::applyOnce();
        QCOMPARE(stored(AppLook::backgroundKey), "quill");
        QCOMPARE(stored(AppLook::accentKey), "cyan");
        QCOMPARE(platform::standardDefaults()->value(QuillLook::appliedKey).toBool(), true);
        QCOMPARE(look.background(), "quill");
        QCOMPARE(look.version(), before + 2);

        look.setBackground("sand");
        QuillLook::applyOnce();
        QCOMPARE(stored(AppLook::backgroundKey), "sand");
        QCOMPARE(look.version(), before + 3);
    }

    void checkMarkColour_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("white");
        for (const QString id : {"system", "quill", "black", "graphite", "navy", "forest", "plum", "maroon", "slate",
                                 "indigo", "blue", "teal", "green", "orange", "red", "pink", "purple", "mono"})
            QTest::newRow(qPrintable(id)) << id << true;
        for (const QString id : {"white", "sand", "mint", "sky", "blush", "cyan", "yellow"})
            QTest::newRow(qPrintable(id)) << id << false;
    }

    void checkMarkColour()
    {
        QFETCH(QString, id);
        QFETCH(bool, white);
        const Swatch *swatch = LookColors::find(LookColors::backgrounds(), id);
        if (!swatch)
            swatch = LookColors::find(LookColors::accents(), id);
        QVERIFY(swatch);
        QCOMPARE(SwatchModel::checkColor(*swatch), white ? QColor(Qt::white) : QColor(Qt::black));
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
        model.setProperty("list", LookColors::toVariantList(LookColors::backgrounds()));
        model.setSelected(selected);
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
            playedWhenPicked = haptics.played;
            picked = id;
        });
        model.pick(2);
        QCOMPARE(picked, "blue");
        QCOMPARE(playedWhenPicked, QStringList{"impact:light"});
        model.pick(99);
        QCOMPARE(haptics.played.size(), 1);
    }

    void washGridLines_data()
    {
        QTest::addColumn<qreal>("extent");
        QTest::addColumn<QList<qreal>>("lines");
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
};

QTEST_MAIN(LookTest)
#include "tst_look.moc"
