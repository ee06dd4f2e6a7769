#include "support/NotUtf8Names.h"

#include "platform/FileNames.h"
#include "platform/FolderReading.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <limits>
#include <map>

using platform::FolderEntry;
using platform::FolderReading;
using Kind = FolderEntry::Kind;

namespace {

constexpr qint64 distantPast = std::numeric_limits<qint64>::min();
// A name that is not UTF-8 (Latin-1 "café.txt"), as a file copied from an old disk has.
const QByteArray latinName = QByteArrayLiteral("caf\xe9.txt");

std::map<QString, FolderEntry> byName(const std::vector<FolderEntry> &entries)
{
    std::map<QString, FolderEntry> named;
    for (const FolderEntry &entry : entries)
        named.emplace(entry.name, entry);
    return named;
}

const auto everything = [](const QString &, FolderReading::Listed) { return true; };

} // namespace

class FolderReadingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    const QDateTime noon = QDateTime(QDate(2024, 3, 9), QTime(12, 0, 0, 250), Qt::UTC);

    QString path(const QString &name) const { return folder.filePath(name); }

    void write(const QString &name, qint64 size, const QDateTime &modified)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        write("photo.jpg", 2400, noon);
        QVERIFY(QDir().mkpath(path("Holiday")));
        QVERIFY(QFile::link(path("photo.jpg"), path("to photo")));
        QVERIFY(QFile::link(path("Holiday"), path("to folder")));
        QVERIFY(QFile::link(path("nothing"), path("to nothing")));
        QVERIFY(QFile::link(path("loop b"), path("loop a")));
        QVERIFY(QFile::link(path("loop a"), path("loop b")));
        QCOMPARE(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
        const int latin = ::open(QFile::encodeName(folder.path() + u'/').append(latinName).constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(latin >= 0);
        QCOMPARE(::write(latin, "abc", 3), 3);
        ::close(latin);
    }

    // Qt's folder removal goes by decoded names, which do not find this one.
    void cleanupTestCase() { ::unlink(QFile::encodeName(folder.path() + u'/').append(latinName).constData()); }

    // A name keeps its bytes: it reads as text that gives them back exactly, UTF-8 as Qt reads
    // it, and shows with a replacement character for each byte that is not part of UTF-8.
    void namesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        const QString bad(QChar::ReplacementCharacter);
        QTest::newRow("plain") << QByteArray("photo.jpg") << QStringLiteral("photo.jpg");
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xf0\x9f\x93\xb7.jpg")
                               << QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x93\xb7.jpg");
        QTest::newRow("Latin-1") << latinName << QStringLiteral("caf") + bad + QStringLiteral(".txt");
        QTest::newRow("a sequence cut short")
            << QByteArray("a\xe2\x82.jpg") << QStringLiteral("a") + bad + bad + QStringLiteral(".jpg");
        QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf") << QStringLiteral("a") + bad + bad;
        QTest::newRow("an encoded surrogate") << QByteArray("\xed\xb3\xbf") << bad + bad + bad;
        QTest::newRow("past the last code point") << QByteArray("\xf4\x90\x80\x80") << bad + bad + bad + bad;
        // U+10080 is a pair whose second half looks like a kept byte's.
        QTest::newRow("a bad byte after a pair")
            << QByteArray("\xf0\x90\x82\x80\xff") << QString::fromUtf8("\xf0\x90\x82\x80") + bad;
        QTest::newRow("every high byte") << [] {
            QByteArray all;
            for (int byte = 0x80; byte <= 0xFF; ++byte)
                all.append(char(byte));
            return all;
        }() << QString(0x80, QChar::ReplacementCharacter);
    }

    void namesKeepTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const QString name = platform::fileNames::fromBytes(bytes);
        QCOMPARE(platform::fileNames::toBytes(name), bytes);
        QCOMPARE(platform::fileNames::readable(name), shown);
        if (QByteArrayView(bytes).isValidUtf8())
            QCOMPARE(name, QString::fromUtf8(bytes));
        else
            QVERIFY(name != QString::fromUtf8(bytes));
    }

    // A file whose name, and whose folder's, is not UTF-8 is listed under a name by which it
    // opens, is addressed as itself, and is removed.
    void aNameThatIsNotUtf8OpensAndGoes()
    {
        QTemporaryDir own;
        QVERIFY(own.isValid());
        const testsupport::NotUtf8Names names(own, "photo.jpg");
        QVERIFY(names.make());

        const QString album = platform::fileNames::fromBytes(names.folder);
        QVERIFY(platform::fileNames::isListableFolder(album));
        const FolderReading reading(album);
        QVERIFY(reading.opened());
        const std::vector<FolderEntry> entries = reading.entries(everything);
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front().kind, Kind::File);
        QCOMPARE(entries.front().size, 6);
        QCOMPARE(platform::fileNames::readable(entries.front().name),
                 QString(QChar::ReplacementCharacter) + " photo.jpg");
        const QString path = album + u'/' + entries.front().name;
        QCOMPARE(platform::fileNames::toBytes(path), names.file);

        QFile file;
        QVERIFY(platform::fileNames::openToRead(file, path));
        QCOMPARE(file.readAll(), QByteArray("pixels"));
        file.close();
        const QUrl address = platform::fileNames::fileUrl(path);
        QVERIFY(address.isValid());
        QVERIFY2(address.toEncoded().endsWith("/%FE%20album/%FF%20photo.jpg"), address.toEncoded().constData());

        QVERIFY(platform::fileNames::remove(path));
        QCOMPARE(::access(names.file.constData(), F_OK), -1);
        QVERIFY(!platform::fileNames::remove(path));
        QVERIFY(!platform::fileNames::openToRead(file, path));
    }

    // Each kind of entry as a listing needs it: a link is what it leads to, one that leads
    // nowhere or round in a loop is still there, with no date.
    void eachEntryIsWhatItIsOrLeadsTo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("size"); // -1: not checked (a folder's)
        QTest::addColumn<bool>("dated");
        QTest::newRow("a file") << "photo.jpg" << Kind::File << 2400LL << true;
        QTest::newRow("a folder") << "Holiday" << Kind::Folder << -1LL << true;
        QTest::newRow("a link to a file") << "to photo" << Kind::File << 2400LL << true;
        QTest::newRow("a link to a folder") << "to folder" << Kind::Folder << -1LL << true;
        QTest::newRow("a link to nothing") << "to nothing" << Kind::Other << 0LL << false;
        QTest::newRow("links in a loop") << "loop a" << Kind::Other << 0LL << false;
        QTest::newRow("a pipe") << "pipe" << Kind::Other << 0LL << true;
        QTest::newRow("a name that is not UTF-8")
            << platform::fileNames::fromBytes(latinName) << Kind::File << 3LL << true;
    }

    void eachEntryIsWhatItIsOrLeadsTo()
    {
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QFETCH(qint64, size);
        QFETCH(bool, dated);
        const FolderReading reading(folder.path());
        QVERIFY(reading.opened());
        QCOMPARE(reading.count(), 9);
        const auto entries = byName(reading.entries(everything));
        QCOMPARE(entries.size(), size_t(9));
        QVERIFY(entries.count(name));
        const FolderEntry &entry = entries.at(name);
        QCOMPARE(entry.kind, kind);
        if (size >= 0)
            QCOMPARE(entry.size, size);
        QCOMPARE(entry.modified != distantPast, dated);
        if (name == QLatin1String("photo.jpg") || name == QLatin1String("to photo"))
            QCOMPARE(entry.modified, noon.toMSecsSinceEpoch()); // to the millisecond, through the link too
        QCOMPARE(entry.readable, dated); // the program may read every entry that leads somewhere
    }

    // Only the entries wanted are looked at, told by their names and what the listing says.
    void onlyWantedEntriesAreLookedAt()
    {
        const FolderReading reading(folder.path());
        QStringList asked;
        const auto entries = reading.entries([&asked](const QString &name, FolderReading::Listed listed) {
            asked << name;
            return listed == FolderReading::Listed::Folder;
        });
        QCOMPARE(asked.size(), 9);
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front().name, "Holiday");
        QCOMPARE(entries.front().kind, Kind::Folder);
    }

    // A file removed after the names were read and before it is looked at is left out; one made
    // meanwhile waits for the next reading.
    void anEntryGoneBeforeItIsLookedAtIsLeftOut()
    {
        QTemporaryDir changing;
        for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
            QFile file(changing.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const FolderReading reading(changing.path());
        QVERIFY(QFile::remove(changing.filePath("b.txt")));
        QFile made(changing.filePath("d.txt"));
        QVERIFY(made.open(QIODevice::WriteOnly));
        QStringList names;
        for (const FolderEntry &entry : reading.entries(everything))
            names << entry.name;
        names.sort();
        QCOMPARE(names, (QStringList{"a.txt", "c.txt"}));
    }

    void whatIsNotAFolderOneCanReadHasNoEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "no such folder";
        QTest::newRow("a file") << "photo.jpg";
        QTest::newRow("a link to nothing") << "to nothing";
    }

    void whatIsNotAFolderOneCanReadHasNoEntries()
    {
        QFETCH(QString, name);
        const FolderReading reading(path(name));
        QVERIFY(!reading.opened());
        QCOMPARE(reading.count(), 0);
        QVERIFY(reading.entries(everything).empty());
    }

    // Shared out in parts, the looks come to the whole listing's: every entry in exactly one
    // part, each part its own range in the folder's order, whatever the part's size.
    void partsLookAtEveryEntryOnce_data()
    {
        QTest::addColumn<int>("partSize");
        QTest::newRow("one entry a part") << 1;
        QTest::newRow("a short last part") << 7;
        QTest::newRow("more than the folder") << 5000;
    }

    void partsLookAtEveryEntryOnce()
    {
        QFETCH(int, partSize);
        QTemporaryDir many;
        for (int n = 0; n < 300; ++n) {
            QFile file(many.filePath(QStringLiteral("note %1.txt").arg(n)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const FolderReading reading(many.path());
        QStringList whole;
        for (const FolderEntry &entry : reading.entries(everything))
            whole << entry.name;
        QCOMPARE(whole.size(), 300);
        const size_t parts = reading.partsOf(partSize);
        QCOMPARE(parts, size_t((300 + partSize - 1) / partSize));
        std::vector<QStringList> looked(parts);
        std::vector<std::pair<qsizetype, qsizetype>> ranges(parts, {-1, -1});
        std::atomic<int> calls = 0;
        reading.inParts(partSize, [&](size_t n, qsizetype from, qsizetype to) {
            ++calls;
            ranges[n] = {from, to};
            reading.look(from, to, everything, [&](FolderEntry &&entry) { looked[n] << entry.name; });
        });
        QCOMPARE(calls.load(), int(parts));
        QStringList joined;
        for (size_t n = 0; n < parts; ++n) {
            QCOMPARE(ranges[n].first, qsizetype(n) * partSize);
            QCOMPARE(ranges[n].second, std::min<qsizetype>(ranges[n].first + partSize, 300));
            joined += looked[n];
        }
        QCOMPARE(joined, whole);
    }
};

QTEST_GUILESS_MAIN(FolderReadingTest)
#include "tst_folder_reading.moc"
