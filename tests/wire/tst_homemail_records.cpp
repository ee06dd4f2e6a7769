/*
 * Checks the records of the home board and the mailbox. Edit rows settle which changes to a
 * fixture still read, and the slots cover identities, an empty problem against an absent one, and
 * a mail body against a note. PairingRecords.h is needed for NoteDTO, the record used as the wrong
 * input for a mail body.
 */
#include "support/RecordChecks.h"
#include "wire/HomeMailRecords.h"
#include "wire/PairingRecords.h"

#include <QtTest>

using namespace testsupport;

static_assert(!wire::HasIdentity<HomeBoardDTO> && !wire::HasIdentity<MailboxDTO> && !wire::HasIdentity<MailBodyDTO>);

class HomeMailRecordsTest : public RecordGroupTest
{
    Q_OBJECT

    void editRows() override
    {
        const auto board = readerOf<HomeBoardDTO>();
        const auto mailbox = readerOf<MailboxDTO>();
        editRow("a kind the page does not know", board, "ghome.get-full.json", "devices[3].kind", "\"kettle\"", true);
        // A level may have a fraction, while the unread count below takes 3.0 and refuses 2.5.
        editRow("level 21.5", board, "ghome.get-full.json", "devices[0].level", "21.5", true);
        // Ids are not checked for being unique, so a search by identity may meet two devices with
        // the same one.
        editRow("two devices with one id", board, "ghome.get-full.json", "devices[2].id", "\"d-lamp\"", true);
        editRow("a device without busy", board, "ghome.get-full.json", "devices[1].busy", "", false);
        editRow("not connected, no messages", mailbox, "mail.get-full.json", "connected", "false", true);
        editRow("unread 3.0", mailbox, "mail.get-full.json", "unread", "3.0", true);
        editRow("unread 2.5", mailbox, "mail.get-full.json", "unread", "2.5", false);
        editRow("date as text", mailbox, "mail.get-full.json", "messages[0].date", "\"yesterday\"", false);
        // One incomplete message refuses the whole mailbox, not just that message.
        editRow("one message without snippet", mailbox, "mail.get-full.json", "messages[1].snippet", "", false);
    }

private slots:
    void identities()
    {
        QCOMPARE(fixtureRecord<HomeBoardDTO>("ghome.get-full.json").devices.at(1).identity(), "d-therm");
        QCOMPARE(fixtureRecord<MailboxDTO>("mail.get-full.json").messages.at(2).identity(), "18c2e0010");
    }

    void anEmptyProblemIsAProblem()
    {
        // Empty text is a value that is there, and removing the member leaves none. Equality must
        // tell them apart, or a change from one to the other would go unnoticed.
        const auto empty = editedRecord<MailboxDTO>("mail.get-full.json", "problem", "\"\"");
        const auto none = editedRecord<MailboxDTO>("mail.get-full.json", "problem", "");
        QVERIFY(empty->problem == QString() && !none->problem && !(*empty == *none));
    }

    // Two records of one text each: neither reads as the other.
    void aBodyIsNotANote()
    {
        // The note is written out and read back as JSON, so the refusal comes from the member
        // names and not from the C++ types.
        const JSONValue note = JSONValue::read(wire::encode(NoteDTO{{}, "Sent."}));
        QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::decodeResult<MailBodyDTO>(note));
        QCOMPARE(fixtureRecord<MailBodyDTO>("mail.body-minimal.json").text, QString());
    }
};

QTEST_GUILESS_MAIN(HomeMailRecordsTest)
#include "tst_homemail_records.moc"
