#include "support/RecordChecks.h"
#include "wire/AssistantRecords.h"
#include "wire/CameraRecords.h"
#include "wire/ComputerRecords.h"
#include "wire/HomeMailRecords.h"
#include "wire/HubRecords.h"
#include "wire/MusicRecords.h"
#include "wire/ParcelRecords.h"
#include "wire/TodayRecords.h"
#include "wire/TossRecords.h"
#include "wire/WeatherRecords.h"

#include <QtTest>

using namespace testsupport;

namespace {

// A row named for the fixture pair "<name>-full.json" and "<name>-minimal.json", read as T.
template<class T>
void fixtureRow(const char *name)
{
    QTest::newRow(name) << fixtureCheck<T>(QString::fromLatin1(name));
}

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

        fixtureRow<AssistantDTO>("assistant.get");
        fixtureRow<SpeechDTO>("voice.speak");
        fixtureRow<WingmanReadDTO>("wingman.reply");

        fixtureRow<TodayDTO>("today.get");
        fixtureRow<HealthAckDTO>("health.push");

        fixtureRow<MacDTO>("mac.get");
        fixtureRow<PowerInfoDTO>("power.info");
        fixtureRow<ScreenDTO>("screen.get");
        fixtureRow<WorkStatusDTO>("screenshare.status");

        fixtureRow<CameraDTO>("camera.get");
        fixtureRow<CameraEventsDTO>("camera.events");
        fixtureRow<CameraClipPartDTO>("camera.clip");
        fixtureRow<CameraSoundDTO>("camera.listen");

        fixtureRow<TossStartDTO>("toss.begin");
        fixtureRow<TossChunkDTO>("toss.fetch");
        fixtureRow<TossInboxDTO>("toss.inbox");

        fixtureRow<DeckDTO>("deck.get");
        fixtureRow<PrinterDTO>("printer.get");
        fixtureRow<ShortcutsDTO>("shortcuts.get");
        fixtureRow<SoundDTO>("sound.get");
        fixtureRow<TapInDTO>("tapin.get");

        fixtureRow<HomeBoardDTO>("ghome.get");
        fixtureRow<MailboxDTO>("mail.get");
        fixtureRow<MailBodyDTO>("mail.body");

        fixtureRow<MusicDTO>("music.get");

        fixtureRow<ForecastDTO>("weather.get");

        fixtureRow<ParcelsDTO>("parcels.get");
    }

    void commonRules()
    {
        QFETCH(RecordCheck, check);
        const QStringList problems = check.run();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(RecordFixturesTest)
#include "tst_record_fixtures.moc"
