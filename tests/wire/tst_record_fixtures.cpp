/*
 * Runs the shared record checks over a table that ties fixture names to the record types they read
 * as. The data function turns each table entry into a RecordCheck, and the test runs that check
 * and fails if it returns problems. A second test goes the other way: it lists the JSON files in
 * the fixture folder and looks each one up in the same table.
 */
#include "support/RecordChecks.h"
#include "wire/AssistantRecords.h"
#include "wire/CameraRecords.h"
#include "wire/ComputerRecords.h"
#include "wire/HomeMailRecords.h"
#include "wire/HubRecords.h"
#include "wire/MusicRecords.h"
#include "wire/PairingRecords.h"
#include "wire/ParcelRecords.h"
#include "wire/TodayRecords.h"
#include "wire/TossRecords.h"
#include "wire/WeatherRecords.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace testsupport;

namespace {

// Each fixture pair "<name>-full.json" and "<name>-minimal.json", and the record it reads as.
const std::pair<const char *, RecordCheck (*)(const QString &)> fixtures[] = {
    {"assistant.get", &fixtureCheck<AssistantDTO>},
    {"voice.speak", &fixtureCheck<SpeechDTO>},
    {"wingman.reply", &fixtureCheck<WingmanReadDTO>},
    {"today.get", &fixtureCheck<TodayDTO>},
    {"health.push", &fixtureCheck<HealthAckDTO>},
    {"findmy.report", &fixtureCheck<NoteDTO>},
    {"room.signal", &fixtureCheck<NoteDTO>},
    {"mac.get", &fixtureCheck<MacDTO>},
    {"power.info", &fixtureCheck<PowerInfoDTO>},
    {"screen.get", &fixtureCheck<ScreenDTO>},
    {"screenshare.status", &fixtureCheck<WorkStatusDTO>},
    {"camera.get", &fixtureCheck<CameraDTO>},
    {"camera.events", &fixtureCheck<CameraEventsDTO>},
    {"camera.clip", &fixtureCheck<CameraClipPartDTO>},
    {"camera.listen", &fixtureCheck<CameraSoundDTO>},
    {"toss.begin", &fixtureCheck<TossStartDTO>},
    {"toss.fetch", &fixtureCheck<TossChunkDTO>},
    {"toss.inbox", &fixtureCheck<TossInboxDTO>},
    {"deck.get", &fixtureCheck<DeckDTO>},
    {"printer.get", &fixtureCheck<PrinterDTO>},
    {"shortcuts.get", &fixtureCheck<ShortcutsDTO>},
    {"sound.get", &fixtureCheck<SoundDTO>},
    {"tapin.get", &fixtureCheck<TapInDTO>},
    {"ghome.get", &fixtureCheck<HomeBoardDTO>},
    {"mail.get", &fixtureCheck<MailboxDTO>},
    {"mail.body", &fixtureCheck<MailBodyDTO>},
    {"music.get", &fixtureCheck<MusicDTO>},
    {"weather.get", &fixtureCheck<ForecastDTO>},
    {"parcels.get", &fixtureCheck<ParcelsDTO>},
};

} // namespace

// The wire rules every record keeps, on both fixtures of each (see RecordChecks.h). What one group
// of records adds is tested in its own file (tst_<group>_records).
class RecordFixturesTest : public QObject
{
    Q_OBJECT

private slots:
    void commonRules_data()
    {
        QTest::addColumn<RecordCheck>("check");
        // The name serves twice: it labels the row in the test output, and it tells the check
        // which fixture pair to use.
        for (const auto &[name, check] : fixtures)
            QTest::newRow(name) << check(QString::fromLatin1(name));
    }

    void commonRules()
    {
        QFETCH(RecordCheck, check);
        const QStringList problems = check.run();
        // All problems go into one message, a line each, so a single run shows everything wrong
        // with a record.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // A fixture added to tests/fixtures without a row above would go unchecked.
    void everyFixtureHasARow()
    {
        QSet<QString> rows;
        for (const auto &[name, check] : fixtures)
            rows.insert(QString::fromLatin1(name));
        const QDir folder(qEnvironmentVariable("KX_FIXTURES"));
        const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files);
        // Without this, a folder that is wrong or empty would leave the loop below nothing to do,
        // and the test would pass without having compared anything.
        QVERIFY(!files.isEmpty());
        for (QString name : files) {
            // Both files of a pair come down to one name: "camera.get-full.json" and
            // "camera.get-minimal.json" give "camera.get". A JSON file with neither ending keeps
            // its whole name, finds no row and fails.
            name.remove(QRegularExpression(QStringLiteral("-(full|minimal)\\.json$")));
            QVERIFY2(rows.contains(name), qPrintable(name + QStringLiteral(" has no row")));
        }
    }
};

// The test needs no display, as this main sets up no GUI application. The moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(RecordFixturesTest)
#include "tst_record_fixtures.moc"
