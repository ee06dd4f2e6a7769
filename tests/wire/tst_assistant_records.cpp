/*
 * Checks how assistant, wingman and speech results read from JSON fixtures, and what their
 * equality covers. editRows hands RecordGroupTest a table of single edits to a fixture, with
 * whether the edited text must still read. The slots then look at values of records that did read;
 * they share no state, since each takes its records from the fixtures anew.
 */
#include "support/RecordChecks.h"
#include "wire/AssistantRecords.h"

#include <QtTest>

using namespace testsupport;

class AssistantRecordsTest : public RecordGroupTest
{
    Q_OBJECT

    void editRows() override
    {
        const auto assistant = readerOf<AssistantDTO>();
        const auto wingman = readerOf<WingmanReadDTO>();
        const QString chat = "assistant.get-full.json";
        const QString coach = "wingman.reply-full.json";
        // A row gives a place in the fixture, the JSON text to put there and whether the record
        // must still read; an empty text removes the member.
        editRow("any role word", assistant, chat, "lines[0].role", "\"narrator\"", true);
        editRow("empty tools", assistant, chat, "lines[1].tools", "[]", true);
        editRow("tools null in one line", assistant, chat, "lines[3].tools", "null", false);
        editRow("approval id without message", assistant, chat, "approvalMessage", "", true);
        // 7.0 is a whole number and fits the field, while 7.5 has a fraction and refuses the
        // record.
        editRow("interest 7.0", wingman, coach, "interest", "7.0", true);
        editRow("interest 7.5", wingman, coach, "interest", "7.5", false);
        editRow("a line without tone", wingman, coach, "lines[1].tone", "", false);
    }

private slots:
    void linesAreIdentifiedByTheirId()
    {
        const auto assistant = fixtureRecord<AssistantDTO>("assistant.get-full.json");
        QCOMPARE(assistant.lines.last().identity(), "L4");
        QCOMPARE(assistant.name, "Quill");
    }

    void aNullSpeechResultIsNoRecordAndNoFailure()
    {
        QCOMPARE(wire::decodeResult<std::optional<SpeechDTO>>(JSONValue()), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::decodeResult<SpeechDTO>(JSONValue()));
        // The optional stands for a null result alone: a speech object that lost its format is
        // refused, not taken for no speech.
        QVERIFY(!editedRecord<std::optional<SpeechDTO>>("voice.speak-full.json", "format", ""));
    }

    // Bad base64 is not the record's failure: the phone then speaks with its own voice.
    void speechAudioConvertsStrictly()
    {
        const auto speech = fixtureRecord<SpeechDTO>("voice.speak-full.json");
        QVERIFY(speech.audio.bytes()->startsWith("RIFF"));
        // In order: missing padding, a space inside, a line feed at the end, and a character of
        // the URL alphabet.
        for (const char *bad : {"\"UklGRg\"", "\"UklG Rg==\"", "\"UklGRg==\\n\"", "\"Ukl_Rg==\""}) {
            const auto edited = editedRecord<SpeechDTO>("voice.speak-full.json", "audio", bad);
            QVERIFY2(edited && !edited->audio.bytes(), bad);
        }
    }

    void fieldsThePhoneDoesNotReadStillTakePartInEquality()
    {
        const auto a = fixtureRecord<AssistantDTO>("assistant.get-full.json");
        AssistantDTO b = a;
        QVERIFY(a == b);
        b.phase = "thinking";
        QVERIFY(!(a == b));
        // Going back to a before the next change lets one difference at a time decide the
        // comparison.
        b = a;
        b.lines[2].date += 1;
        QVERIFY(!(a == b));
        b = a;
        b.lines[1].tools.swapItemsAt(0, 1);
        QVERIFY(!(a == b));
    }
};

QTEST_GUILESS_MAIN(AssistantRecordsTest)
#include "tst_assistant_records.moc"
