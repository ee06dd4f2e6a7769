// The defaults store over a folder of its own: values read back at once and after a restart,
// quick writes ending as the last, long values in files of their own, the modes of its files,
// what cannot be read kept aside, a full disk, the earlier INI file read and replaced, and a
// writer killed at random moments leaving a whole store.

#include "support/FullDisk.h"

#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>

namespace {

using platform::Defaults;

// The child's loop: generation after generation of one long and two short values, each telling
// its generation, so a store read back shows whether each is whole and how far apart they are.
constexpr const char *writerArgument = "--write-forever";

QByteArray longValue(int generation)
{
    return (QByteArray::number(generation) + ';').repeated(20000);
}

int writeForever(const QString &file)
{
    Defaults store(file);
    for (int generation = 1;; ++generation) {
        store.setValue("long", longValue(generation));
        store.setValue("short", generation);
        store.setValue("text", QString::number(generation));
        if (generation % 3 == 0 && store.sync() && generation == 3) {
            std::fputs("written\n", stdout);
            std::fflush(stdout);
        }
    }
}

mode_t modeOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class DefaultsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;

    QString folder() const { return home->filePath("config/Kestrel"); }
    QString file() const { return folder() + "/KestrelPhone.json"; }
    QString legacy() const { return folder() + "/KestrelPhone.ini"; }

private slots:
    void init() { home = std::make_unique<QTemporaryDir>(); }

    // Each kind of value reads back as it was given, at once and from the file after a restart.
    void readsBack_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("afterRestart");
        QTest::newRow("text") << QVariant("Quill") << QVariant("Quill");
        QTest::newRow("text as a Bool") << QVariant("true") << QVariant("true");
        QTest::newRow("empty text") << QVariant("") << QVariant("");
        QTest::newRow("Bool") << QVariant(false) << QVariant(false);
        QTest::newRow("double") << QVariant(0.1) << QVariant(0.1);
        QTest::newRow("whole number") << QVariant(3) << QVariant(qlonglong(3));
        QTest::newRow("not finite") << QVariant(qInf()) << QVariant("inf");
        QTest::newRow("bytes") << QVariant(QByteArray("\0\xff{", 3)) << QVariant(QByteArray("\0\xff{", 3));
        QTest::newRow("long bytes") << QVariant(QByteArray(200000, 'x')) << QVariant(QByteArray(200000, 'x'));
        QTest::newRow("long text") << QVariant(QString(20000, u'ä')) << QVariant(QString(20000, u'ä'));
        QTest::newRow("list") << QVariant(QStringList{"a", "b"}) << QVariant(QStringList{"a", "b"});
        QTest::newRow("other kind") << QVariant(QPoint(3, 4)) << QVariant(QPoint(3, 4));
    }

    void readsBack()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, afterRestart);
        {
            Defaults store(file());
            store.setValue("k", value);
            QCOMPARE(store.value("k"), value);
            QCOMPARE(store.value("k").metaType(), value.metaType());
        }
        const Defaults restarted(file());
        QCOMPARE(restarted.value("k"), afterRestart);
        QCOMPARE(restarted.value("k").metaType(), afterRestart.metaType());
        QCOMPARE(restarted.allKeys(), QStringList{"k"});
    }

    // Quick writes end as the last, removals and made values too, in fewer writes than changes.
    void quickWritesEndAsTheLast()
    {
        Defaults store(file());
        QSignalSpy written(&store, &Defaults::written);
        for (int i = 0; i < 200; ++i) {
            store.setValue("n", i);
            store.setValue(QStringLiteral("gone %1").arg(i), i);
            store.remove(QStringLiteral("gone %1").arg(i));
            store.setMade("made", [i] { return std::optional<QByteArray>(QByteArray::number(i).repeated(5000)); });
        }
        // A value that cannot be made leaves the one before.
        store.setMade("made", [] { return std::optional<QByteArray>(); });
        QCOMPARE(store.value("n"), QVariant(199));
        QVERIFY(store.sync());
        QTRY_VERIFY(!written.isEmpty());
        QVERIFY(written.size() < 100);
        const Defaults restarted(file());
        QCOMPARE(restarted.allKeys(), (QStringList{"made", "n"}));
        QCOMPARE(restarted.value("n").toInt(), 199);
        QCOMPARE(restarted.value("made").toByteArray(), QByteArray("199").repeated(5000));
    }

    // Held writes wait in memory: no writer thread starts and nothing reaches the disk until they
    // are released; a sync, and a store that goes, write them all the same.
    void heldWritesWait()
    {
        const auto threads = [] {
            return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        };
        {
            Defaults store(file());
            QSignalSpy written(&store, &Defaults::written);
            store.holdWrites();
            const qsizetype before = threads();
            store.setValue("k", 1);
            store.setMade("made", [] { return std::optional<QByteArray>("made"); });
            QCOMPARE(store.value("k"), QVariant(1));
            QCOMPARE(threads(), before);
            QVERIFY(!QFileInfo::exists(file()));

            store.releaseWrites();
            QTRY_COMPARE(written.size(), 1);
            QCOMPARE(Defaults(file()).value("k"), QVariant(qlonglong(1)));

            store.holdWrites();
            store.setValue("k", 2);
            QVERIFY(store.sync());
            QCOMPARE(Defaults(file()).value("k"), QVariant(qlonglong(2)));
            store.setValue("k", 3);
        }
        QCOMPARE(Defaults(file()).value("k"), QVariant(qlonglong(3)));

        // Held from its start to its end, with no writer ever started before.
        {
            Defaults store(file());
            store.holdWrites();
            store.setValue("k", 4);
        }
        const Defaults restarted(file());
        QCOMPARE(restarted.value("k"), QVariant(qlonglong(4)));
        QCOMPARE(restarted.value("made"), QVariant(QByteArray("made")));
    }

    // A long value lives in a file of its own: a change of a short one writes only the short
    // file, and a long value that goes takes its file with it.
    void longValuesApart()
    {
        Defaults store(file());
        const QByteArray history = QByteArray("[\"...\"]").repeated(150000);
        store.setValue("translate.history", history);
        store.setValue("look.accent", "red");
        QVERIFY(store.sync());
        QCOMPARE(filesIn(store.valueFolder()).size(), 1);
        const QString held = store.valueFolder() + u'/' + filesIn(store.valueFolder()).first();
        QCOMPARE(QFileInfo(held).size(), history.size()); // its bytes as they stand
        QVERIFY(QFileInfo(file()).size() < 200);
        const QDateTime before = QFileInfo(held).lastModified();

        store.setValue("look.accent", "blue");
        QVERIFY(store.sync());
        QCOMPARE(filesIn(store.valueFolder()), QStringList{QFileInfo(held).fileName()});
        QCOMPARE(QFileInfo(held).lastModified(), before);

        store.setValue("translate.history", QByteArray("[]"));
        QVERIFY(store.sync());
        QVERIFY(filesIn(store.valueFolder()).isEmpty());
        const Defaults restarted(file());
        QCOMPARE(restarted.value("translate.history"), QVariant(QByteArray("[]")));
        QCOMPARE(restarted.value("look.accent"), QVariant("blue"));
    }

    // Made 0700 and 0600, and brought to that when found otherwise.
    void privateModes()
    {
        {
            Defaults store(file());
            store.setValue("long", QByteArray(100000, 'x'));
            QVERIFY(store.sync());
            QCOMPARE(modeOf(folder()), mode_t(0700));
            QCOMPARE(modeOf(file()), mode_t(0600));
            QCOMPARE(modeOf(store.valueFolder()), mode_t(0700));
            QCOMPARE(modeOf(store.valueFolder() + u'/' + filesIn(store.valueFolder()).first()), mode_t(0600));
        }
        const QString valueFolder = folder() + "/KestrelPhone.values";
        const QString held = valueFolder + u'/' + filesIn(valueFolder).first();
        for (const QString &path : {folder(), valueFolder})
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
        for (const QString &path : {file(), held})
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        const Defaults again(file());
        QCOMPARE(modeOf(folder()), mode_t(0700));
        QCOMPARE(modeOf(file()), mode_t(0600));
        QCOMPARE(modeOf(valueFolder), mode_t(0700));
        QCOMPARE(modeOf(held), mode_t(0600));
        QCOMPARE(again.value("long").toByteArray().size(), 100000);
    }

    // The earlier program's INI file, long values inside, is read, written in the new form, and
    // then goes; the long value lands in a file of its own.
    void legacyIniRead()
    {
        QVERIFY(QDir().mkpath(folder()));
        const QByteArray history = QByteArray("[{\"x\":1}]").repeated(2000);
        {
            QSettings old(legacy(), QSettings::IniFormat);
            old.setValue("translate.history", history);
            old.setValue("look.name", "Ana");
            old.setValue("pad.natural", false);
            old.setValue("pad.speed", 2.5);
        }
        QVERIFY(::chmod(QFile::encodeName(legacy()).constData(), 0644) == 0);
        {
            Defaults store(file(), legacy());
            QCOMPARE(store.value("translate.history"), QVariant(history));
            QCOMPARE(store.value("look.name"), QVariant("Ana"));
            QCOMPARE(platform::storedBool(store, "pad.natural"), false);
            QCOMPARE(platform::storedDouble(store, "pad.speed"), 2.5);
            QVERIFY(store.sync());
            QVERIFY(!QFileInfo::exists(legacy()));
        }
        const Defaults restarted(file(), legacy());
        QCOMPARE(restarted.value("translate.history"), QVariant(history));
        QCOMPARE(platform::storedBool(restarted, "pad.natural"), false);
        QCOMPARE(filesIn(restarted.valueFolder()).size(), 1);
    }

    // What does not read is kept aside, and never written over; what reads is kept.
    void unreadableKeptAside_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("not JSON") << QByteArray("{\"look.accent\":\"red\"") << QStringList{};
        QTest::newRow("not an object") << QByteArray("[1]") << QStringList{};
        QTest::newRow("one entry of no form")
            << QByteArray(R"({"look.accent":"red","odd":{"data":"@@"},"other":{"x":1},"null":null})")
            << QStringList{"look.accent"};
        QTest::newRow("a value file that is no name")
            << QByteArray(R"({"look.accent":"red","long":{"bytesFile":"../x"}})") << QStringList{"look.accent"};
    }

    void unreadableKeptAside()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, kept);
        QVERIFY(QDir().mkpath(folder()));
        QFile out(file());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
        out.close();
        for (int start = 0; start < 2; ++start) {
            Defaults store(file());
            QCOMPARE(store.allKeys(), start == 0 ? kept : (kept + QStringList{"new"}));
            store.setValue("new", start);
            QVERIFY(store.sync());
        }
        QFile aside(file() + ".unreadable");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), text);
        QCOMPARE(modeOf(aside.fileName()), mode_t(0600));
        QVERIFY(!QFileInfo::exists(file() + ".unreadable.2"));
    }

    // A value file that cannot be read (here a folder in its place) is renamed aside; the next
    // write of its key cannot touch it.
    void unreadableValueFileKeptAside()
    {
        {
            Defaults store(file());
            store.setValue("long", QByteArray(50000, 'x'));
        }
        const QString valueFolder = folder() + "/KestrelPhone.values";
        const QString held = valueFolder + u'/' + filesIn(valueFolder).first();
        QVERIFY(QFile::remove(held));
        QVERIFY(QDir().mkpath(held + "/inside"));
        Defaults store(file());
        QVERIFY(!store.contains("long"));
        QVERIFY(QFileInfo(held + ".unreadable/inside").isDir());
        store.setValue("long", QByteArray(50000, 'y'));
        QVERIFY(store.sync());
        QVERIFY(QFileInfo(held + ".unreadable/inside").isDir());
        QCOMPARE(Defaults(file()).value("long").toByteArray(), QByteArray(50000, 'y'));
    }

    // A full disk: the write fails and says so, memory keeps the value and the file the last one
    // written; the next change writes both.
    void fullDiskKeptAndTriedAgain()
    {
        Defaults store(file());
        store.setValue("pages", QByteArray(30000, 'a'));
        QVERIFY(store.sync());
        {
            const FullDisk disk(100);
            QSignalSpy written(&store, &Defaults::written);
            store.setValue("pages", QByteArray(30000, 'b'));
            QVERIFY(!store.sync());
            QVERIFY(store.failed("pages"));
            QVERIFY(!store.failed("other"));
            QTRY_VERIFY(!written.isEmpty() && written.last().first() == QVariant(false));
            QCOMPARE(store.value("pages").toByteArray(), QByteArray(30000, 'b'));
            QCOMPARE(Defaults(file()).value("pages").toByteArray(), QByteArray(30000, 'a'));
            QCOMPARE(filesIn(store.valueFolder()).size(), 1);
        }
        store.setValue("other", 1);
        QVERIFY(store.sync());
        QVERIFY(!store.failed("pages"));
        const Defaults restarted(file());
        QCOMPARE(restarted.value("pages").toByteArray(), QByteArray(30000, 'b'));
        QCOMPARE(restarted.value("other").toInt(), 1);
    }

    // A writer killed at random moments leaves one whole generation every time.
    void killedWriterLeavesAWholeStore()
    {
        QRandomGenerator random(20261225);
        int last = 0;
        for (int round = 0; round < 20; ++round) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {writerArgument, file()});
            // Killed some moment after its first whole write.
            QVERIFY(child.waitForReadyRead(60000));
            QTest::qSleep(int(random.bounded(0, 60)));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());

            const Defaults store(file());
            QVERIFY(!QFileInfo::exists(file() + ".unreadable"));
            // The three are set one after another: a write may fall between them.
            const int generation = store.value("short").toInt();
            QVERIFY(generation > 0);
            QVERIFY(std::abs(store.value("text").toInt() - generation) <= 1);
            const QByteArray held = store.value("long").toByteArray();
            const int heldGeneration = held.left(held.indexOf(';')).toInt();
            QCOMPARE(held, longValue(heldGeneration));
            QVERIFY(std::abs(heldGeneration - generation) <= 1);
            last = generation;
        }
        QVERIFY(last > 0);
        // What the kills left beside is swept by the next writer.
        {
            Defaults store(file());
            store.setValue("short", 0);
            QVERIFY(store.sync());
        }
        QCOMPARE(filesIn(folder() + "/KestrelPhone.values").size(), 1);
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], writerArgument) == 0) {
        const QCoreApplication app(argc, argv);
        return writeForever(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    DefaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_defaults.moc"
