/*
 * Checks the records of the deck, printer, sound outputs, shortcuts and tap-in. Edit rows settle
 * which fixture changes still read: numbers are held to their kind but not to a range, and words
 * need not be known ones. The slots then cover identities, whole numbers in fields that hold
 * fractions, absence against zero or false, and which kinds of order count in equality.
 */
#include "support/RecordChecks.h"
#include "wire/HubRecords.h"

#include <QtTest>

using namespace testsupport;

static_assert(!wire::HasIdentity<DeckDTO> && !wire::HasIdentity<PrinterDTO> && !wire::HasIdentity<ShortcutsDTO>
              && !wire::HasIdentity<SoundDTO> && !wire::HasIdentity<TapInDTO>);

class HubRecordsTest : public RecordGroupTest
{
    Q_OBJECT

    void editRows() override
    {
        const auto deck = readerOf<DeckDTO>();
        const auto printer = readerOf<PrinterDTO>();
        const auto sound = readerOf<SoundDTO>();
        // Reading does not hold a slot to the grid, so a deck can carry 15 or -1 and code that
        // uses the slot as an index must check it first.
        editRow("key beyond the grid", deck, "deck.get-full.json", "pages[0].keys[2].slot", "15", true);
        editRow("key before the grid", deck, "deck.get-full.json", "pages[0].keys[0].slot", "-1", true);
        editRow("printer not set up", printer, "printer.get-minimal.json", "setUp", "false", true);
        editRow("percent 42.0", printer, "printer.get-full.json", "percent", "42.0", true);
        editRow("percent 42.5", printer, "printer.get-full.json", "percent", "42.5", false);
        editRow("a state other than Finished", printer, "printer.get-full.json", "state", "\"Heating\"", true);
        // The colour is kept as text and not parsed on reading, so a failure to understand it can
        // first show where it is used.
        editRow("spool colour that is no colour", printer, "printer.get-full.json", "spools[1].color", "\"teal\"",
                true);
        // The id must be a JSON number: the text \"3\" is refused, while 3.0 is whole and
        // accepted.
        editRow("output id as text", sound, "sound.get-full.json", "outputs[1].id", "\"3\"", false);
        editRow("output id 3.0", sound, "sound.get-full.json", "outputs[1].id", "3.0", true);
        editRow("pinned missing", readerOf<ShortcutsDTO>(), "shortcuts.get-full.json", "pinned", "", false);
        editRow("tap-in without state", readerOf<TapInDTO>(), "tapin.get-full.json", "state", "", false);
    }

private slots:
    void identities()
    {
        const auto deck = fixtureRecord<DeckDTO>("deck.get-full.json");
        QCOMPARE(deck.pages.at(1).identity(), "p-stream");
        QCOMPARE(deck.pages.at(0).keys.at(1).identity(), "k-shot");
        // Spools and outputs have numbers as identities, where pages and keys have texts.
        QCOMPARE(fixtureRecord<PrinterDTO>("printer.get-full.json").spools.at(1).identity(), 1);
        QCOMPARE(fixtureRecord<SoundDTO>("sound.get-full.json").outputs.at(0).identity(), 73);
    }

    void wholeNumbersInNumberFields()
    {
        // The JSON has 215 without a point, and the field still takes it as 215.0; a reader that
        // wanted a fraction would refuse round values.
        QCOMPARE(editedRecord<PrinterDTO>("printer.get-full.json", "nozzle", "215")->nozzle, 215.0);
        QCOMPARE(editedRecord<SoundDTO>("sound.get-full.json", "volume", "1")->volume, 1.0);
    }

    // Zero minutes and a light that is off are values, not absence.
    void presentZeroAndFalseDifferFromAbsent()
    {
        const auto zero = editedRecord<PrinterDTO>("printer.get-full.json", "remainingMinutes", "0");
        const auto none = editedRecord<PrinterDTO>("printer.get-full.json", "remainingMinutes", "");
        // The comparison with 0 fails for an absent value, so it proves both presence and value.
        // Testing the plain number for truth could not tell the two records apart.
        QVERIFY(zero->remainingMinutes == 0 && !none->remainingMinutes && !(*zero == *none));
        const auto off = editedRecord<PrinterDTO>("printer.get-full.json", "light", "false");
        // Null reads as absent here, just as the removed member does above.
        const auto noLight = editedRecord<PrinterDTO>("printer.get-full.json", "light", "null");
        QVERIFY(off->light == false && !noLight->light && !(*off == *noLight));
    }

    void listOrderMattersButMemberOrderDoesNot()
    {
        const auto a = fixtureRecord<PrinterDTO>("printer.get-full.json");
        PrinterDTO b = a;
        // The fixture needs at least two spools that differ, or the swap would change nothing and
        // the check would fail.
        b.spools.swapItemsAt(0, 1);
        QVERIFY(!(a == b));
        // The same members in another order must give an equal record, since a JSON object has no
        // order of its own.
        QCOMPARE(wire::decodeResult<PrinterDTO>(JSONValue::read(reorderedFixture("printer.get-full.json"))), a);
    }
};

QTEST_GUILESS_MAIN(HubRecordsTest)
#include "tst_hub_records.moc"
