/*
 * Checks the camera's reply records: the picture with its flags, the event list, the clip pieces
 * and the sound pieces. Rows of single fixture edits settle which replies read at all, and the
 * slots settle what absent members and unusable base64 turn into. Reading a reply and converting
 * its bytes are separate steps here, so a reply can read well and still hold a picture that
 * bytes() cannot give.
 */
#include "support/RecordChecks.h"
#include "wire/CameraRecords.h"

#include <QtTest>

using namespace testsupport;

// Checked while compiling: giving one of these records an identity stops the build here.
static_assert(!wire::HasIdentity<CameraDTO> && !wire::HasIdentity<CameraEventsDTO>
              && !wire::HasIdentity<CameraClipPartDTO> && !wire::HasIdentity<CameraSoundDTO>);

class CameraRecordsTest : public RecordGroupTest
{
    Q_OBJECT

    void editRows() override
    {
        const auto camera = readerOf<CameraDTO>();
        editRow("frame 7.0", camera, "camera.get-full.json", "frame", "7.0", true);
        editRow("frame 12.5", camera, "camera.get-full.json", "frame", "12.5", false);
        // One incomplete entry refuses the whole event list; it is not dropped from it.
        editRow("an event without thumb", readerOf<CameraEventsDTO>(), "camera.events-full.json", "events[1].thumb", "",
                false);
        // A total of 0 is a valid reply, so code that divides by the total has to expect it.
        editRow("no clip yet", readerOf<CameraClipPartDTO>(), "camera.clip-full.json", "total", "0", true);
    }

private slots:
    void absentFlagsAndFrame()
    {
        const auto camera = editedRecord<CameraDTO>("camera.get-full.json", "alarm", "null");
        // Comparing with true asks for a value that is there and true; a bare test for presence
        // would also pass for a flag that is there and false.
        QVERIFY(camera && !camera->alarm && camera->recording == true && camera->frame == 1842);
        const auto bare = fixtureRecord<CameraDTO>("camera.get-minimal.json");
        QVERIFY(!bare.alarm && !bare.recording && !bare.frame);
    }

    void eventsAreIdentifiedByTheirId()
    {
        const auto events = fixtureRecord<CameraEventsDTO>("camera.events-full.json");
        QCOMPARE(events.events.at(0).identity(), "ev-20261218-0931");
        QCOMPARE(events.events.at(0).clipSeconds, 29.6);
        QVERIFY(!events.events.at(1).clipSeconds);
    }

    void aNullEventListIsNoneAndNoFailure()
    {
        QCOMPARE(wire::decodeResult<std::optional<CameraEventsDTO>>(JSONValue()), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::decodeResult<CameraDTO>(JSONValue()));
    }

    // Pictures, clip pieces and sound pieces that do not convert are skipped where they are used,
    // never a failure of the reply.
    void badBytesDoNotFailTheReply_data()
    {
        // QFETCH finds these columns by name and type, so the names here and the variables in the
        // test must stay the same.
        QTest::addColumn<RecordReader>("reader");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("path");
        QTest::newRow("picture") << readerOf<CameraDTO>() << "camera.get-full.json"
                                 << "jpeg";
        QTest::newRow("event photo") << readerOf<CameraEventsDTO>() << "camera.events-full.json"
                                     << "events[1].thumb";
        QTest::newRow("clip piece") << readerOf<CameraClipPartDTO>() << "camera.clip-full.json"
                                    << "data";
        QTest::newRow("sound piece") << readerOf<CameraSoundDTO>() << "camera.listen-full.json"
                                     << "chunks[1]";
    }

    void badBytesDoNotFailTheReply()
    {
        QFETCH(RecordReader, reader);
        QFETCH(QString, file);
        QFETCH(QString, path);
        // In order: missing padding, a space inside, a line feed at the end, the URL alphabet, and
        // a lone character whose 6 bits cannot fill a byte. Just the reading is checked here, not
        // what bytes() returns.
        for (const char *bad : {"\"AAE\"", "\"AA E=\"", "\"AAE=\\n\"", "\"-_8=\"", "\"A===\""})
            QVERIFY2(reader.reads(file, path, bad), bad);
    }

    void bytesOfTheFixturesConvert()
    {
        QVERIFY(fixtureRecord<CameraDTO>("camera.get-full.json").jpeg.bytes()->startsWith("\xff\xd8"));
        const auto clip = fixtureRecord<CameraClipPartDTO>("camera.clip-full.json");
        // Holds because this fixture carries the whole clip in one piece; a clip split over
        // several pieces would have a total larger than its data.
        QCOMPARE(clip.data.bytes()->size(), clip.total);
        const auto sound = fixtureRecord<CameraSoundDTO>("camera.listen-full.json");
        QCOMPARE(sound.chunks.at(0).bytes()->size(), 320);
        QVERIFY(!editedRecord<CameraSoundDTO>("camera.listen-full.json", "chunks[0]", "\"AAE\"")->chunks[0].bytes());
        // Empty data converts to an empty array, which is a result, unlike the missing one that
        // text failing to convert gives.
        QCOMPARE(fixtureRecord<CameraClipPartDTO>("camera.clip-minimal.json").data.bytes(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(CameraRecordsTest)
#include "tst_camera_records.moc"
