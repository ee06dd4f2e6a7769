// The demo's settings program: what it writes is what the phone program reads through its own
// defaults.

#include "app/program/ProgramNames.h"
#include "mypages/MyPages.h"
#include "parcels/GeocoderSearch.h"
#include "parcels/TileMap.h"
#include "platform/Defaults.h"
#include "sensors/QtLocationSource.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QString program = QStringLiteral(KX_DEMO_SETTINGS);

// Runs the program with `arguments`; its exit code, or -1 when it did not finish.
int run(const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// The program's defaults as its next start reads them: the demo wrote them in a process of its own.
platform::Defaults nextStart()
{
    return platform::Defaults(platform::standardDefaults()->fileName());
}

QString stored(const char *key)
{
    return nextStart().value(QLatin1String(key)).toString();
}

} // namespace

class DemoSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { nameKestrelPhone(); }

    void init()
    {
        // Each case starts from a user without settings.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).removeRecursively();
        platform::standardDefaults()->clear();
        QVERIFY(platform::standardDefaults()->sync());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).removeRecursively();
    }

    void refusesWhatItCannotUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString log = QStringLiteral("/tmp/walk.nmea");
        QTest::newRow("no log") << QStringList{"--computer", "http://127.0.0.1:8080"};
        QTest::newRow("a relative log") << QStringList{"--nmea", "walk.nmea", "--computer", "http://127.0.0.1:8080"};
        QTest::newRow("no computer") << QStringList{"--nmea", log};
        QTest::newRow("not http") << QStringList{"--nmea", log, "--computer", "file:///etc"};
        QTest::newRow("no host") << QStringList{"--nmea", log, "--computer", "http://"};
        QTest::newRow("a path") << QStringList{"--nmea", log, "--computer", "http://127.0.0.1:8080/tiles"};
    }

    void refusesWhatItCannotUse()
    {
        QFETCH(QStringList, arguments);
        QCOMPARE(run(arguments), 1);
        QVERIFY(nextStart().allKeys().isEmpty());
    }

    // Every setting the demo promises, read as the program reads it.
    void theProgramReadsEverySetting()
    {
        const QString log = QDir::temp().filePath(QStringLiteral("walk.nmea"));
        QCOMPARE(run({"--nmea", log, "--computer", "http://127.0.0.1:40123"}), 0);
        // Run twice, as a demo started again in the same home would: still one sample page.
        QCOMPARE(run({"--nmea", log, "--computer", "http://127.0.0.1:40123"}), 0);

        QCOMPARE(stored(QtLocationSource::nmeaLogKey.toLatin1().constData()), log);
        QCOMPARE(stored(TileMap::settingKey), QStringLiteral("http://127.0.0.1:40123/tiles/{z}/{x}/{y}.png"));
        QCOMPARE(stored(GeocoderSearch::settingKey), QStringLiteral("http://127.0.0.1:40123/search"));

        // The pages as the store reads them at the next start.
        const QList<MyPage> pages = wire::decode<QList<MyPage>>(nextStart().value(MyPages::storedKey).toByteArray());
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first().title, QStringLiteral("Movie night"));
        QStringList titles;
        QList<MyBlock::Kind> kinds;
        for (const MyBlock &block : pages.first().blocks) {
            titles << block.title;
            kinds << block.kind;
        }
        QCOMPARE(titles.size(), 6);
        QCOMPARE(titles.mid(0, 3), (QStringList{"YouTube", "Netflix", "Prime Video"}));
        QCOMPARE(kinds.count(MyBlock::Kind::command), 5);
        QCOMPARE(kinds.last(), MyBlock::Kind::note);
        QCOMPARE(pages.first().blocks.last().value, QStringLiteral("popcorn in the pantry"));
    }
};

QTEST_GUILESS_MAIN(DemoSettingsTest)
#include "tst_demo_settings.moc"
