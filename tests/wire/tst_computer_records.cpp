/*
 * Checks the records about a computer: its status with modes and apps, its screen picture, the
 * work log and the stored power record. The edit rows settle which JSON reads, while the slots
 * cover identity against equality, null results and conversion of the picture. The power record
 * also goes the other way, through encode and back through decode, because it is kept in that
 * form.
 */
#include "support/RecordChecks.h"
#include "wire/ComputerRecords.h"

#include <QtTest>

using namespace testsupport;

static_assert(!wire::HasIdentity<MacDTO> && !wire::HasIdentity<PowerInfoDTO> && !wire::HasIdentity<ScreenDTO>);

class ComputerRecordsTest : public RecordGroupTest
{
    Q_OBJECT

    void editRows() override
    {
        const auto mac = readerOf<MacDTO>();
        const QString full = "mac.get-full.json";
        editRow("volume 35.0", mac, full, "volume", "35.0", true);
        editRow("volume 50.5", mac, full, "volume", "50.5", false);
        // Reading checks the kind of a number, not its range: a volume of 140 and a load of 1.7
        // both read, so whoever shows them must cope with such values.
        editRow("volume beyond the slider", mac, full, "volume", "140", true);
        editRow("load beyond 1", mac, full, "cpu", "1.7", true);
        editRow("no modes", mac, full, "modes", "[]", true);
        editRow("no apps member", mac, full, "apps", "", false);
        editRow("an app without running", mac, full, "apps[2].running", "", false);
        // A single entry of the wrong kind refuses the whole list and with it the record.
        editRow("stored power record with a number", readerOf<PowerInfoDTO>(), "power.info-full.json", "macs[1]", "7",
                false);
        // A null end time is accepted, so an entry of the log can lack one.
        editRow("an entry still running", readerOf<WorkStatusDTO>(), "screenshare.status-full.json", "log[0].ended",
                "null", true);
    }

private slots:
    void identities()
    {
        const auto mac = fixtureRecord<MacDTO>("mac.get-full.json");
        QCOMPARE(mac.modes.at(1).identity(), "evening");
        QCOMPARE(mac.apps.at(0).identity(), "Safari");
        const auto work = fixtureRecord<WorkStatusDTO>("screenshare.status-full.json");
        // A log entry is identified by a time in text form, so the same moment written with
        // another offset would be another identity.
        QCOMPARE(work.log.at(1).identity(), "2026-12-16T19:02:00+01:00");
    }

    void anAppIsEqualOnlyWithTheSameRunningState()
    {
        // The leading empty braces fill what comes before the name in the aggregate; without them
        // the name would land in the wrong place.
        const AppDTO running{{}, "Music", true};
        const AppDTO stopped{{}, "Music", false};
        // Identity says it is the same app and equality says whether it changed, so comparing
        // identities alone would miss an app that stopped.
        QCOMPARE(running.identity(), stopped.identity());
        QVERIFY(!(running == stopped));
    }

    void aChangingUptimeIsANewStatus()
    {
        const auto a = fixtureRecord<MacDTO>("mac.get-full.json");
        MacDTO b = a;
        // Since uptime takes part in equality, two statuses read a few seconds apart can differ
        // with nothing else changed.
        b.uptime += 3;
        QVERIFY(!(a == b));
    }

    void optionalResultsReadNullAsNone()
    {
        QCOMPARE(wire::decodeResult<std::optional<PowerInfoDTO>>(JSONValue()), std::nullopt);
        QCOMPARE(wire::decodeResult<std::optional<WorkStatusDTO>>(JSONValue()), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::decodeResult<MacDTO>(JSONValue()));
        QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::decodeResult<ScreenDTO>(JSONValue()));
    }

    // The stored form: compact, the absent setting left out, integers read exactly.
    void thePowerRecordIsStoredAndReadBack()
    {
        PowerInfoDTO info = fixtureRecord<PowerInfoDTO>("power.info-full.json");
        info.wakeOnNetwork.reset();
        const QByteArray stored = wire::encode(info);
        // The search for a space covers the values too, so the fixture's own texts must not hold
        // one. The reset setting must be missing from the text, not written as null.
        QVERIFY(!stored.contains("wakeOnNetwork") && !stored.contains(' '));
        QCOMPARE(wire::decode<PowerInfoDTO>(stored), info);
        // A member the record does not know is passed over, and the missing setting is no failure
        // either.
        const auto withExtra = wire::decode<PowerInfoDTO>("{\"macs\":[\"aa:bb:cc:dd:ee:ff\"],\"seen\":1}");
        QCOMPARE(withExtra.macs, QList<QString>{"aa:bb:cc:dd:ee:ff"});
    }

    // A picture that does not convert is the remote screen's problem, not the record's.
    void theScreenPictureConvertsStrictly()
    {
        const auto screen = fixtureRecord<ScreenDTO>("screen.get-full.json");
        QVERIFY(screen.jpeg.bytes()->startsWith("\xff\xd8"));
        QCOMPARE(fixtureRecord<ScreenDTO>("screen.get-minimal.json").jpeg.bytes(), QByteArray());
        // In order: missing padding, a space inside, the URL alphabet, and a letter outside ASCII.
        // The last two are four characters long, so their length alone cannot be what refuses
        // them.
        for (const char *bad : {"\"/9j\"", "\"/9j/ 4A==\"", "\"-9j_\"", "\"\\u00e9AAA\""}) {
            const auto edited = editedRecord<ScreenDTO>("screen.get-full.json", "jpeg", bad);
            QVERIFY2(edited && !edited->jpeg.bytes(), bad);
        }
    }
};

QTEST_GUILESS_MAIN(ComputerRecordsTest)
#include "tst_computer_records.moc"
