/*
 * Checks the music status record with its current track and recent plays. Edit rows settle which
 * fixture changes read, and the slots cover the identity of a recent play and what equality
 * notices.
 */
#include "support/RecordChecks.h"
#include "wire/MusicRecords.h"

#include <QtTest>

using namespace testsupport;

static_assert(!wire::HasIdentity<MusicDTO> && !wire::HasIdentity<TrackDTO>);

class MusicRecordsTest : public RecordGroupTest
{
    Q_OBJECT

    void editRows() override
    {
        const auto music = readerOf<MusicDTO>();
        const QString full = "music.get-full.json";
        editRow("a status word of its own", music, full, "status", "\"buffering\"", true);
        // A null track is a valid status, so code must test the track before using it.
        editRow("no track", music, full, "track", "null", true);
        editRow("volume 40.0", music, full, "track.volume", "40.0", true);
        editRow("volume 40.5", music, full, "track.volume", "40.5", false);
        editRow("a recent entry without date", music, full, "recent[1].date", "", false);
    }

private slots:
    void recentPlaysAreIdentifiedByTheirId()
    {
        QCOMPARE(fixtureRecord<MusicDTO>("music.get-full.json").recent.at(1).identity(), "r-2");
    }

    void equality()
    {
        const auto a = fixtureRecord<MusicDTO>("music.get-full.json");
        MusicDTO b = a;
        // The change sits inside a list entry, so equality has to go down into the entries and not
        // stop at the list's length.
        b.recent[0].date += 1;
        QVERIFY(!(a == b));
        // 200 without a point is taken by a field that holds fractions.
        QCOMPARE(editedRecord<MusicDTO>("music.get-full.json", "track.duration", "200")->track->duration, 200.0);
        QCOMPARE(wire::decodeResult<MusicDTO>(JSONValue::read(reorderedFixture("music.get-full.json"))), a);
    }
};

QTEST_GUILESS_MAIN(MusicRecordsTest)
#include "tst_music_records.moc"
