// The program's views, read as text: a Repeater makes every row of its model at once, so one stands
// only over a model whose length is bounded, whatever the computer sends and however much the
// user stores. Every other list is lazy (the kit's LazyColumn, a ListView or a GridView). Each
// Repeater under src is on the short list below with the reason for its bound; one that is not
// fails, and so does a row of the list that no Repeater matches any more.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString sources = QStringLiteral(KX_SOURCE_ROOT);

// A Repeater that may stand: its file under src, the start of its model's text, and why that
// model stays short.
struct Bounded
{
    QString file;
    QString model;
    const char *reason;
};

const QList<Bounded> &boundedRepeaters()
{
    static const QList<Bounded> list{
        {"app/FolderTile.qml", "Math.min(4,", "a folder tile shows its first four pages' symbols"},
        {"app/HubGrid.qml", "hub.tiles", "the four folders and \"Your pages\""},
        {"app/MainTabs.qml", "tabsModel.screens", "the five tabs' screens"},
        {"app/MainTabs.qml", "tabsModel.tabs", "the five tabs' buttons"},
        {"app/PagesSettings.qml", "pages.hubPages", "the twelve hub pages"},
        {"app/SettingsScreen.qml", "settings.entries", "the settings' fixed tabs"},
        {"control/ActionsCard.qml", "card.model.tiles", "the four quick actions"},
        {"control/GaugesCard.qml", "card.model.rows", "three gauges: CPU, memory and disk"},
        {"control/MacScreen.qml", "screen.model.hasRecord ? [", "a literal list: the four links further in"},
        {"control/PowerCard.qml", "[", "a literal list: sleep, restart and shut down"},
        {"control/RemoteScreen.qml", "[{ text: \"Fit\"", "a literal list: the three zooms"},
        {"control/RemoteScreen.qml", "[[\"return\"", "a literal list: the nine keys"},
        {"control/RemoteScreen.qml", "[[\"chevron.up.2\"", "a literal list: scroll up and down"},
        {"control/RemoteScreen.qml", "remote.chords", "the fixed table of key chords, for a Mac or a PC"},
        {"control/TrackpadScreen.qml", "[{ title: \"Click\"", "a literal list: the two click buttons"},
        {"kit/IterativeSymbol.qml", "iterative.parts", "the bands of one symbol, four"},
        {"kit/Segments.qml", "segments.entries",
         "a segmented control: its callers' fixed choices, one segment each, and the weather's "
         "places while there are at most four (more open a list)"},
        {"kit/Spinner.qml", "10", "the spinner's ten dots"},
        {"kit/Swatches.qml", "cells", "the look's fixed tables of accents and backgrounds"},
        {"pages/DeckScreen.qml", "deck.cells", "the fifteen key slots of a deck page"},
        {"pages/DeckTile.qml", "tile.lit ? 5 : 3", "a key's shadow: three or five rings"},
        {"pages/DeviceCard.qml", "look.buttons", "the fixed buttons of a device's kind"},
        {"pages/DeviceCard.qml", "look.swatches", "the fixed table of light colours"},
        {"pages/MusicScreen.qml", "screen.model.recent", "the 12 recent tracks"},
        {"parcels/AddParcelSheet.qml", "adding.others", "at most four other carriers"},
        {"parcels/ParcelMap.qml", "[", "a literal list: zoom in and out"},
        {"share/PitchboxView.qml", "sheet.view.cards", "the first four picks' cards"},
        {"today/CheckInCard.qml", "dots.dotCount", "at most ten dots"},
        {"today/CheckInCard.qml", "5", "the check-in's five mood buttons"},
        {"today/CheckInCard.qml", "5", "the check-in's five energy buttons"},
        {"toss/TossLibraryCard.qml", "card.model.files", "the 30 newest files of the library"},
        {"toss/TossSendCard.qml", "card.model.papers", "four papers drawn, however many picks wait"},
        {"translate/SavedTab.qml", "tab.model.recent", "the phrasebook's 30 recent entries"},
        {"weather/WeatherScreen.qml", "weather.tiles", "the eight detail tiles"},
        {"wingman/TonePicker.qml", "picker.page.toneChips", "the coach's nine tones"},
    };
    return list;
}

// A Repeater found in the sources: where it is and its model's first line.
struct Found
{
    QString file;
    int line = 0;
    QString model;
};

// Every Repeater of the QML files under src, each with the text after its own "model:", which
// comes before its delegate; an empty model when it has none there.
QList<Found> repeaters()
{
    static const QRegularExpression opening(QStringLiteral(R"(\bRepeater\s*\{)"));
    static const QRegularExpression model(QStringLiteral(R"(^\s*model:\s*(.*?)\s*$)"));
    QList<Found> found;
    QDirIterator it(sources, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << QDir(sources).relativeFilePath(it.next());
    files.sort();
    for (const QString &file : files) {
        QFile source(sources + QLatin1Char('/') + file);
        if (!source.open(QIODevice::ReadOnly))
            return {{file, 0, QStringLiteral("(unreadable)")}};
        const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!opening.match(lines.at(i)).hasMatch())
                continue;
            Found repeater{file, int(i + 1), QString()};
            // Its model is among its own lines before the delegate (or the item that is one).
            for (qsizetype j = i + 1; j < lines.size() && j < i + 8; ++j) {
                const QRegularExpressionMatch m = model.match(lines.at(j));
                if (m.hasMatch()) {
                    repeater.model = m.captured(1);
                    break;
                }
            }
            found << repeater;
        }
    }
    return found;
}

} // namespace

class BoundedRepeatersTest : public QObject
{
    Q_OBJECT

private slots:
    // The reading finds the Repeaters it should: a known one and its model.
    void theRepeatersAreFound()
    {
        const QList<Found> found = repeaters();
        QVERIFY2(found.size() > 20, qPrintable(QString::number(found.size())));
        QVERIFY(std::ranges::any_of(found, [](const Found &r) {
            return r.file == QLatin1String("pages/MusicScreen.qml") && r.model == QLatin1String("screen.model.recent");
        }));
        QVERIFY(std::ranges::none_of(found, [](const Found &r) { return r.model.isEmpty(); }));
        QVERIFY(std::ranges::all_of(boundedRepeaters(), [](const Bounded &b) { return qstrlen(b.reason) > 0; }));
    }

    // Each Repeater is on the list, and each row of the list stands for one Repeater: a row
    // is used once, so two Repeaters over the same model need two rows.
    void everyRepeaterIsBounded()
    {
        QList<bool> used(boundedRepeaters().size(), false);
        QStringList unbounded;
        for (const Found &repeater : repeaters()) {
            bool matched = false;
            for (qsizetype row = 0; row < boundedRepeaters().size() && !matched; ++row) {
                const Bounded &bounded = boundedRepeaters().at(row);
                if (!used.at(row) && bounded.file == repeater.file && repeater.model.startsWith(bounded.model)) {
                    used[row] = true;
                    matched = true;
                }
            }
            if (!matched)
                unbounded
                    << QStringLiteral("%1:%2: model: %3").arg(repeater.file).arg(repeater.line).arg(repeater.model);
        }
        QVERIFY2(unbounded.isEmpty(),
                 qPrintable(QStringLiteral("a Repeater over a model that can be long; make it a LazyColumn or a "
                                           "ListView, or give its bound a row:\n")
                            + unbounded.join(QLatin1Char('\n'))));
        QStringList stale;
        for (qsizetype row = 0; row < boundedRepeaters().size(); ++row) {
            if (!used.at(row))
                stale << boundedRepeaters().at(row).file + QStringLiteral(": ") + boundedRepeaters().at(row).model;
        }
        QVERIFY2(stale.isEmpty(),
                 qPrintable(QStringLiteral("rows no Repeater uses:\n") + stale.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(BoundedRepeatersTest)
#include "tst_bounded_repeaters.moc"
