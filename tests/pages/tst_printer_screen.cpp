// The printer page's model against the test computer: what each state of the printer shows, the
// spool colours, the times and the temperatures, and the actions.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/RecordingHaptics.h"

#include "areas/PagesArea.h"
#include "pages/PrinterScreenModel.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QtTest>

#include <cmath>
#include <limits>

using peer::Fault;
using peer::Outcome;

// Drives the model through a real request and reply with the test computer. Most tests change the
// peer's printer record first, then refresh the model's feed and compare what the getters say, so
// an edit made after the refresh stays unseen until the next one. The static formatting functions
// are also checked straight from data tables, and some of the same values are then sent through
// the record to prove the getters use them. Actions go the other way: act() sends a word, the peer
// changes its record, and the test waits for the reply to show in the model.
class PrinterScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::unique_ptr<PrinterScreenModel> model;
    // A fixed clock, handed to the model in init, so that finish times are exact: 73 minutes left
    // is always 3:43 PM.
    const QDateTime now{QDate(2026, 12, 19), QTime(14, 30)};

    // A reference into the peer's own record, not a copy: inserts here are what the next read
    // answers with, and changes made by an action can be read back through it.
    QJsonObject &printer() { return computer->area<peer::PagesArea>().printer.printer; }

    // Call it after editing printer(). It makes one printer.get call, which the tests that count
    // calls include in their totals. A failed QVERIFY returns from this helper only, so the
    // calling test runs on, though marked as failed.
    void load()
    {
        testsupport::await(model->feed().refresh());
        QVERIFY(model->hasRecord());
    }

    // Every button the controls show now, as its action word, top to bottom.
    QStringList buttons() const
    {
        // The order of these checks is the order the expected lists are written in, so moving one
        // breaks the comparisons.
        QStringList shown;
        if (model->showsPlateClear())
            shown << QStringLiteral("plateClear");
        // An empty action word means the button is not shown; a record without "light", for one,
        // gives no light button.
        if (!model->pauseAction().isEmpty())
            shown << model->pauseAction();
        if (model->showsNext())
            shown << QStringLiteral("next");
        if (!model->lightAction().isEmpty())
            shown << model->lightAction();
        return shown;
    }

private slots:
    // Fixes the default locale that QLocale() yields in these tests, so times read "2:30 PM"
    // whatever the machine is set to.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // Runs before every test and every data row, so no row sees a record edited by another. The
    // computer must be started before pairing, and the model is made once the pairing is done.
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        model = std::make_unique<PrinterScreenModel>();
        model->setClock([this] { return now; });
    }

    // Runs after a failed test too, so the shared state is put back here rather than at the end of
    // a test. The model goes first, while the computer it talks to is still there, and held
    // answers are released before the stop.
    void cleanup()
    {
        model.reset();
        // The stored word outlives a test: without this, "PC" from the no-printer test would show
        // in later texts.
        platform::standardDefaults()->remove(QStringLiteral("words.computer"));
        computer->release();
        stop();
    }

    // The rows fix the rule: # signs are dropped from both ends, then the first six characters
    // must all be ASCII hex digits, otherwise the colour is gray. "##1E9AAE##" leaves 1E9AAE and
    // passes, while "#F80" leaves three digits and does not.
    void spoolColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("rgb");
        // A uint copy, because QTest checks that each streamed value has exactly its column's
        // type.
        const uint gray = PrinterScreenModel::gray;
        QTest::newRow("#FF8800") << "#FF8800" << 0xFF8800u;
        QTest::newRow("ff8800") << "ff8800" << 0xFF8800u;
        QTest::newRow("FF8800CC: its first six") << "FF8800CC" << 0xFF8800u;
        QTest::newRow("#F80: three") << "#F80" << gray;
        QTest::newRow("red") << "red" << gray;
        QTest::newRow("empty") << "" << gray;
        QTest::newRow("only #s") << "###" << gray;
        QTest::newRow("##1E9AAE##") << "##1E9AAE##" << 0x1E9AAEu;
        QTest::newRow("# in the middle") << "1E9#AE" << gray;
        // This and the next rows are six characters long and hold a prefix, sign or space that a
        // general number parser may accept, so they catch a switch to one.
        QTest::newRow("0x1E9A") << "0x1E9A" << gray;
        QTest::newRow("+1E9AA") << "+1E9AA" << gray;
        QTest::newRow("-1E9AA") << "-1E9AA" << gray;
        QTest::newRow("\" 1E9AA\"") << " 1E9AA" << gray;
        QTest::newRow("\"1E9AA \"") << "1E9AA " << gray;
        // Digits and letters to Unicode, but not the ASCII ones that a colour needs.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٢٣٤٥٦") << gray;
        QTest::newRow("fullwidth letters") << QString::fromUtf8("ＦＦ８８００") << gray;
    }

    void spoolColours()
    {
        QFETCH(QString, text);
        QFETCH(uint, rgb);
        const QColor colour = PrinterScreenModel::color(text);
        // rgb() carries alpha in its top byte, so 0xFFFF8800 is masked to 0xFF8800 before
        // comparing.
        QCOMPARE(colour.rgb() & 0xFFFFFFu, rgb);
        // Opaque even for "FF8800CC": the last two digits are dropped, not read as alpha.
        QCOMPARE(colour.alpha(), 255);
    }

    // Whole hours and the rest: 125 is 2 × 60 + 5. Below 60 the hours are left out, but from 60 on
    // the minutes stay even when 0.
    void durations_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 min";
        QTest::newRow("45") << qint64(45) << "45 min";
        QTest::newRow("59") << qint64(59) << "59 min";
        QTest::newRow("60") << qint64(60) << "1 h 0 min";
        QTest::newRow("61") << qint64(61) << "1 h 1 min";
        QTest::newRow("125") << qint64(125) << "2 h 5 min";
        // 2^62 is 4611686018427387904, which is 76861433640456465 × 60 + 4. The hours must be
        // worked out in 64-bit integers, since a double would lose the last digits, and they carry
        // no thousands separators.
        QTest::newRow("2^62") << (qint64(1) << 62) << "76861433640456465 h 4 min";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "153722867280912930 h 7 min";
    }

    void durations()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(PrinterScreenModel::duration(minutes), text);
    }

    // "Done at" counts from now in the locale's short time; a moment no date holds hides it.
    void doneAt_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text"); // empty: hidden
        QTest::newRow("0: now") << qint64(0) << "Done at 2:30 PM";
        QTest::newRow("73") << qint64(73) << "Done at 3:43 PM";
        // 600 minutes are ten hours, so 14:30 becomes 0:30 the next day; the text does not mention
        // the change of day.
        QTest::newRow("past midnight") << qint64(600) << "Done at 12:30 AM";
        // Times 60 this no longer fits in 64 bits, so the seconds cannot simply be multiplied out;
        // the same holds for the two rows after it.
        QTest::newRow("2^62") << (qint64(1) << 62) << "";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "";
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "";
        // The seconds fit here, but the moment lies over 8,000 years ahead, so the limit on the
        // year is what hides it.
        QTest::newRow("past the year 9999") << qint64(4'300'000'000) << "";
    }

    void doneAt()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(PrinterScreenModel::doneAt(minutes, now, QLocale()).value_or(QString()), text);
        // value_or turns a missing value into an empty string, so this second check tells "no
        // value" from "an empty text".
        QCOMPARE(PrinterScreenModel::doneAt(minutes, now, QLocale()).has_value(), !text.isEmpty());
    }

    // In the C locale (LANG=C.UTF-8) the time still reads hours and minutes, without seconds.
    void doneAtInTheCLocale()
    {
        // The 51 added seconds make the moment 15:43:51, which shows that seconds are cut off and
        // not rounded up to 15:44.
        QCOMPARE(PrinterScreenModel::doneAt(73, now.addSecs(51), QLocale::c()).value_or(QString()), "Done at 15:43");
    }

    // The page's own texts for 0 and 2^62 minutes left, through the record.
    void timeLeftOnThePage_data()
    {
        // A double, as JSON numbers are. 2^62 is a power of two and so exact in a double, which is
        // why the page shows the same 4 minutes as the duration table.
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("doneAt");
        QTest::newRow("0") << 0.0 << "0 min left"
                           << "Done at 2:30 PM";
        QTest::newRow("2^62") << std::ldexp(1.0, 62) << "76861433640456465 h 4 min left"
                              << "";
    }

    void timeLeftOnThePage()
    {
        QFETCH(double, minutes);
        QFETCH(QString, left);
        QFETCH(QString, doneAt);
        printer().insert("remainingMinutes", minutes);
        load();
        QCOMPARE(model->timeLeft(), left);
        QCOMPARE(model->doneAtText(), doneAt);

        printer().insert("busy", false); // not busy: neither line
        // The record still holds the minutes, so the empty texts come from the busy flag alone.
        testsupport::await(model->feed().refresh());
        QCOMPARE(model->timeLeft(), QString());
        QCOMPARE(model->doneAtText(), QString());
    }

    // Readings round to whole degrees with halves away from zero, so 0.5 gives 1 and -0.5 gives
    // -1, while -0.4 gives 0 without a minus sign. A target of zero or less is "off".
    void temperatures_data()
    {
        QTest::addColumn<QVariant>("degrees"); // invalid: absent
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("target");
        QTest::newRow("214.5") << QVariant(214.5) << "215°"
                               << "to 215°";
        QTest::newRow("-0.4") << QVariant(-0.4) << "0°"
                              << "off";
        QTest::newRow("0.5") << QVariant(0.5) << "1°"
                             << "to 1°";
        QTest::newRow("-0.5") << QVariant(-0.5) << "-1°"
                              << "off";
        QTest::newRow("0") << QVariant(0.0) << "0°"
                           << "off";
        QTest::newRow("1e300") << QVariant(1e300) << "–"
                               << "to –";
        // The reading is out of range, yet the target is "off" and not a dash: the sign decides
        // before the range does.
        QTest::newRow("-1e300") << QVariant(-1e300) << "–"
                                << "off";
        // One more than the largest qint64, so the first positive double that cannot be converted
        // to one.
        QTest::newRow("2^63") << QVariant(std::ldexp(1.0, 63)) << "–"
                              << "to –";
        // Without a value the target is a single space, not an empty text.
        QTest::newRow("absent") << QVariant() << "–"
                                << " ";
    }

    void temperatures()
    {
        QFETCH(QVariant, degrees);
        QFETCH(QString, reading);
        QFETCH(QString, target);
        const std::optional<double> value = degrees.isValid() ? std::optional(degrees.toDouble()) : std::nullopt;
        QCOMPARE(PrinterScreenModel::reading(value), reading);
        QCOMPARE(PrinterScreenModel::target(value), target);

        // The same through the record, on the nozzle and the chamber.
        if (value) {
            printer().insert("nozzle", *value);
            printer().insert("nozzleTarget", *value);
            printer().insert("chamber", *value);
        } else {
            printer().remove("nozzle");
            printer().remove("nozzleTarget");
            printer().remove("chamber");
        }
        load();
        QCOMPARE(model->nozzleText(), reading);
        QCOMPARE(model->nozzleTargetText(), target);
        QCOMPARE(model->chamberText(), reading);
    }

    // 0 is a real reading and shows, while a negative number counts as unknown, like an absent
    // one.
    void spoolRemains_data()
    {
        QTest::addColumn<QVariant>("remain");
        QTest::addColumn<QString>("text");
        QTest::newRow("64") << QVariant(qint64(64)) << "64%";
        QTest::newRow("0") << QVariant(qint64(0)) << "0%";
        QTest::newRow("-1") << QVariant(qint64(-1)) << "";
        QTest::newRow("absent") << QVariant() << "";
    }

    void spoolRemains()
    {
        QFETCH(QVariant, remain);
        QFETCH(QString, text);
        QCOMPARE(PrinterScreenModel::remainText(remain), text);
    }

    // What each state of the printer shows: accent, ring, texts and buttons.
    void printerStates_data()
    {
        // Each row is a set of changes laid over the peer's default record, which is printing at
        // 42 percent with the light on. A null value means that the key is removed.
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<double>("ring");
        QTest::addColumn<QStringList>("texts"); // ring, hero title, status, stage, layers
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("printing") << QJsonObject{} << "good" << 0.42
                                  << QStringList{"42%", "phone-stand_v3.3mf", "Printing", "· Printing layer",
                                                 "· Layer 118 of 280"}
                                  << QStringList{"pause", "lightOff"};
        QTest::newRow("paused") << QJsonObject{{"paused", true}, {"state", "Paused"}} << "ember" << 0.42
                                << QStringList{"42%", "phone-stand_v3.3mf", "Paused", "· Printing layer",
                                               "· Layer 118 of 280"}
                                << QStringList{"resume", "lightOff"};
        // The ring is the percentage over 100, so 130 gives 1.3 with no upper limit. A total of 0
        // layers empties the layer text.
        QTest::newRow("over 100, unclamped")
            << QJsonObject{{"percent", 130}, {"totalLayers", 0}} << "good" << 1.3
            << QStringList{"130%", "phone-stand_v3.3mf", "Printing", "· Printing layer", ""}
            << QStringList{"pause", "lightOff"};
        QTest::newRow("idle, finished")
            << QJsonObject{{"busy", false}, {"state", "Finished"}, {"job", QJsonValue()}, {"light", false}} << "water"
            << 1.0 << QStringList{"Finished", "Nothing printing", "Finished", "", ""} << QStringList{"next", "lightOn"};
        // The ring's match on the state is exact: "Finished" fills it, "finished" leaves it at 0.
        QTest::newRow("idle, finished in lower case")
            << QJsonObject{{"busy", false}, {"state", "finished"}} << "water" << 0.0
            << QStringList{"finished", "phone-stand_v3.3mf", "finished", "", ""} << QStringList{"next", "lightOff"};
        // The paused flag alone sets the accent, but the resume button also needs busy. No waiting
        // jobs means no next button.
        QTest::newRow("paused but not busy")
            << QJsonObject{{"busy", false}, {"paused", true}, {"state", "Idle"}, {"waiting", 0}} << "ember" << 0.0
            << QStringList{"Idle", "phone-stand_v3.3mf", "Idle", "", ""} << QStringList{"lightOff"};
        // Three jobs wait, but the plate still to be cleared holds back the next button.
        QTest::newRow("plate to clear")
            << QJsonObject{{"busy", false}, {"state", "Finished"}, {"plateNeedsClearing", true}, {"waiting", 3}}
            << "water" << 1.0 << QStringList{"Finished", "phone-stand_v3.3mf", "Finished", "", ""}
            << QStringList{"plateClear", "lightOff"};
        // Being offline changes the accent, title and status only; the progress, stage and layers
        // still come from the record.
        QTest::newRow("offline, printing")
            << QJsonObject{{"online", false}, {"job", QJsonValue()}, {"light", QJsonValue()}} << "secondary" << 0.42
            << QStringList{"42%", "Printer offline", "Offline", "· Printing layer", "· Layer 118 of 280"}
            << QStringList{"pause"};
    }

    void printerStates()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QString, accent);
        QFETCH(double, ring);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, buttons);
        for (auto it = change.begin(); it != change.end(); ++it) {
            // A default QJsonValue is null; removing the key tests a missing field, not a field
            // sent as null.
            if (it.value().isNull())
                printer().remove(it.key());
            else
                printer().insert(it.key(), it.value());
        }
        load();
        QVERIFY(model->isSetUp());
        QCOMPARE(model->title(), "Bambu P1S");
        QCOMPARE(model->accent(), accent);
        // QCOMPARE allows doubles a small relative difference, so 0.42 need not match to the last
        // bit, while 0.0 matches only zero.
        QCOMPARE(model->ringProgress(), ring);
        QCOMPARE((QStringList{model->ringText(), model->heroTitle(), model->statusText(), model->stageText(),
                              model->layerText()}),
                 texts);
        // QFETCH declares a local with the method's name, so this-> is needed to reach the method.
        QCOMPARE(this->buttons(), buttons);
    }

    void beforeAndWithoutAPrinter()
    {
        // Before the first read there is no record, and the title falls back to a fixed word.
        QCOMPARE(model->title(), "Printer");
        QVERIFY(!model->hasRecord());
        QVERIFY(!model->isSetUp());
        printer() = computer->fixture("printer.get")->toObject();
        printer().insert("setUp", false);
        printer().insert("name", "");
        load();
        QVERIFY(!model->isSetUp());
        QCOMPARE(model->title(), QString()); // the name, even empty
        QCOMPARE(model->noPrinterMessage(), "Set up your printer on the Mac, on the Printer screen.");
        QCOMPARE(model->stopNote(), "To stop a print, use the Mac.");
        // Changed with no refresh in between: the texts look the word up when they are asked for.
        platform::standardDefaults()->setValue(QStringLiteral("words.computer"), QStringLiteral("PC"));
        QCOMPARE(model->noPrinterMessage(), "Set up your printer on the PC, on the Printer screen.");
        QCOMPARE(model->stopNote(), "To stop a print, use the PC.");
    }

    // The spools by id: an empty list hides the card, a repeated id keeps both rows.
    void spoolsByIdentity()
    {
        load();
        QVERIFY(model->hasSpools());
        QCOMPARE(model->spools()->rowCount(), 2);
        QCOMPARE(model->spools()->get(0).value("color").toString(), "#1E90FF");
        QVERIFY(!model->spools()->get(1).value("remain").isValid());

        // toArray gives a copy, so the changed array has to be inserted back into the record to
        // take effect.
        QJsonArray spools = printer().value("spools").toArray();
        QJsonObject twin = spools.at(0).toObject();
        // The twin keeps its id; the label is what tells the two rows apart.
        twin.insert("label", "PLA Twin");
        spools.append(twin);
        printer().insert("spools", spools);
        testsupport::await(model->feed().refresh());
        QCOMPARE(model->spools()->rowCount(), 3);
        QCOMPARE(model->spools()->get(2).value("label").toString(), "PLA Twin");

        printer().insert("spools", QJsonArray());
        testsupport::await(model->feed().refresh());
        QVERIFY(!model->hasSpools());
        QCOMPARE(model->spools()->rowCount(), 0);
    }

    // Each button sends its word with a light tap; the reply is the whole new printer.
    void theActions()
    {
        RecordingHaptics haptics;
        load();
        model->act("pause");
        // The word turns only once the reply is in, so waiting here keeps the second request from
        // starting before the first has ended.
        QTRY_COMPARE(model->pauseAction(), "resume");
        QCOMPARE(model->accent(), "ember");
        model->act("lightOff");
        QTRY_COMPARE(model->lightAction(), "lightOn");
        const QList<peer::Call> calls = computer->calls("printer.do");
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).params, (QJsonObject{{"action", "pause"}}));
        QCOMPARE(calls.at(1).params, (QJsonObject{{"action", "lightOff"}}));
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "impact:light"}));
        QCOMPARE(callsOf("printer.get"), 1); // replies need no poll
    }

    // "Plate is clear" hides the next-job button until the reply has the plate clear.
    void aClearedPlateLetsTheNextJobStart()
    {
        computer->area<peer::PagesArea>().printer.finish();
        printer().insert("waiting", 3);
        load();
        QCOMPARE(buttons(), (QStringList{"plateClear", "lightOff"}));
        model->act("plateClear");
        // The button leaves with the reply, not with the tap, so the buttons can be compared only
        // after this wait.
        QTRY_VERIFY(!model->showsPlateClear());
        QCOMPARE(buttons(), (QStringList{"next", "lightOff"}));
        QCOMPARE(model->nextText(), "Print next (3)");
        model->act("next");
        QTRY_VERIFY(model->isBusy());
        QCOMPARE(model->heroTitle(), "cable-clip_x4.3mf");
        QCOMPARE(model->ringText(), "0%");
        QCOMPARE(buttons(), (QStringList{"pause", "lightOff"}));
    }

    // A refusal shows as the feed's notice with a warning, and the printer is read again.
    void aRefusedAction()
    {
        RecordingHaptics haptics;
        load();
        // The default record is busy printing, which is why the peer turns this down.
        model->act("next"); // busy: the printer refuses
        QTRY_COMPARE(model->feed().notice(), "The printer can't start the next job now.");
        // The tap is played when the button is pressed, before the answer is known; the warning
        // follows with the refusal.
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "notice:warning"}));
        QTRY_COMPARE(callsOf("printer.get"), 2);
    }

    // Two quick taps send two requests: nothing is serialised.
    void twoQuickTapsSendTwo()
    {
        load();
        // The delay keeps the first request open while the second is sent, so a model that waited
        // or dropped taps would behave differently.
        computer->fault("printer.do", Fault::delay(200), 2);
        model->act("lightOff");
        model->act("lightOn");
        QTRY_COMPARE(callsOf("printer.do"), 2);
    }

    // A tap whose page closes at once still reaches the printer; its reply finds nothing to write into.
    void anActionOutlivesItsPage()
    {
        load();
        computer->fault("printer.do", Fault::hold());
        model->act("pause");
        // Destroyed before the event loop runs again, so the request must not depend on the model
        // living on.
        model.reset();
        QTRY_COMPARE(computer->heldAnswers(), 1);
        // The peer has already acted: the fault holds back only its answer.
        QVERIFY(printer().value("paused").toBool());
        computer->release("printer.do");
        // Gives the late reply time to arrive, so that a stray poll it caused would be in the
        // counts below.
        letExchangesEnd();
        QCOMPARE(callsOf("printer.do"), 1);
        QCOMPARE(callsOf("printer.get"), 1); // the feed went with its page: no further poll
    }
};

// No window is needed, so a core application supplies the event loop that the requests and QTRY
// waits run on.
QTEST_GUILESS_MAIN(PrinterScreenTest)
#include "tst_printer_screen.moc"
