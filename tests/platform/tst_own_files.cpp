/*
 * Tests how platform::NewFile fills a new file from an open descriptor, starting wherever that
 * descriptor's offset stands. A test writes a numbered source file, opens it raw and calls
 * copyFrom() once or, through copyAll(), until it returns 0 or fails. A test that needs a certain
 * disk makes a PlainDisk or FullDisk before the copy; the disk is not passed to NewFile but takes
 * effect by existing. PlainDisk's counters then show whether the bytes were shared or written, and
 * what room was asked for.
 */
#include "support/FullDisk.h"

#include "platform/OwnFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace {

// The disk as a file system that writes what it is given, and may share a whole file's blocks or
// refuse to set room aside, as told.
class PlainDisk final : public platform::Disk
{
public:
    qint64 write(int fd, const char *data, qint64 size) override
    {
        writes += 1;
        return ::write(fd, data, size_t(size));
    }
    qint64 room(const QString &) override { return -1; }
    // Copies with pread and pwrite, which take their own positions and leave both descriptors'
    // offsets alone. A test that then finds the source's offset at its end knows that copyFrom()
    // moved it. Nothing here adds to writes, which keeps shared and written copies apart.
    bool share(int from, int to) override
    {
        shares += 1;
        if (!sharing) {
            errno = EOPNOTSUPP;
            return false;
        }
        // The blocks are not truly shared here: what counts is that the whole file is there.
        char block[4096];
        for (off_t at = 0;; at += 4096) {
            const ssize_t got = ::pread(from, block, sizeof block, at);
            if (got <= 0)
                return got == 0;
            if (::pwrite(to, block, size_t(got), at) != got)
                return false;
        }
    }
    bool reserve(int, qint64 size) override
    {
        // Noted before the answer is chosen, so a test can check what was asked for even when the
        // room is refused.
        reserved = size;
        if (refusal == 0)
            return true;
        errno = refusal;
        return false;
    }

    bool sharing = false;
    int refusal = 0; // the error a reservation fails with; 0: it is granted
    int writes = 0;
    int shares = 0;
    qint64 reserved = -1;

private:
    // Built from the disk itself, this is all that ties it to the code under test. As the last
    // member it is made after the counters are set and goes before them.
    const Scope m_scope{*this};
};

// Makes bytes that betray a misplaced block. 131 is odd, so i * 131 runs through all 256 values
// before it repeats, and i / 4093 shifts that run by one every 4093 bytes, out of step with
// 4096-byte blocks. Byte 0 is 0, byte 1 is 131 and byte 4096 is 0 + 1 = 1, so a block put in its
// neighbour's place differs.
QByteArray patterned(qint64 size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[qsizetype(i)] = char((i * 131 + i / 4093) & 0xff);
    return bytes;
}

// A file descriptor closed with its holder.
struct Fd
{
    int fd = -1;
    explicit Fd(int value) : fd(value) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

} // namespace

class OwnFilesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // Gives an empty path if the file could not be opened or took too few bytes. The file is
    // closed on return, so its bytes are in place when the caller opens the path.
    QString source(const QByteArray &bytes)
    {
        const QString path = folder.filePath(QStringLiteral("source-%1").arg(++made));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        // The marker keeps a file that cannot be opened from passing for an empty one, which the
        // rows with an empty source expect.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    // Copies what `from` holds past its offset into a new file, `most` bytes a step; the steps'
    // sizes add up to `total`, or -1 on the first failure.
    qint64 copyAll(int from, platform::NewFile &copy, qint64 most)
    {
        qint64 total = 0;
        // The bound ends the loop if copyFrom() never reports the end, and -3 keeps that apart
        // from the -1 some tests expect.
        for (int steps = 0; steps < 100000; ++steps) {
            const qint64 got = copy.copyFrom(from, most);
            if (got < 0)
                return -1;
            if (got == 0)
                return total;
            total += got;
        }
        return -3;
    }

    // Raised by source() before it names its file, and kept across all tests and rows. Read after
    // that call it gives the copy the same number, so source-4 goes with copy-4; read before, it
    // would repeat an earlier number.
    int made = 0;

private slots:
    void copiesFromTheOffsetToTheEnd_data()
    {
        QTest::addColumn<bool>("plain"); // a disk that neither shares blocks nor sets room aside
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("most");
        for (const bool plain : {false, true}) {
            const char *disk = plain ? "a disk that only writes" : "this file system";
            QTest::addRow("%s: an empty file", disk) << plain << qint64(0) << qint64(0) << qint64(1 << 20);
            QTest::addRow("%s: one byte", disk) << plain << qint64(1) << qint64(0) << qint64(1 << 20);
            QTest::addRow("%s: several blocks and a bit", disk)
                << plain << qint64((5 << 20) + 3) << qint64(0) << qint64(1 << 20);
            QTest::addRow("%s: from the middle", disk)
                << plain << qint64((3 << 20) + 11) << qint64(1000) << qint64(8 << 20);
            // From offset 3 there are 69997 bytes left: 17 full steps make 69632, and a last one
            // brings 365.
            QTest::addRow("%s: in small steps", disk) << plain << qint64(70000) << qint64(3) << qint64(4096);
        }
    }

    void copiesFromTheOffsetToTheEnd()
    {
        QFETCH(bool, plain);
        QFETCH(qint64, size);
        QFETCH(qint64, offset);
        QFETCH(qint64, most);
        // Left empty, the copy works on the real file system. It is declared ahead of copy, so a
        // PlainDisk is still there when copy is destroyed.
        std::optional<PlainDisk> disk;
        if (plain)
            disk.emplace();
        const QByteArray bytes = patterned(size);
        const QString path = source(bytes);
        QVERIFY(!path.isEmpty());
        const Fd from(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        QVERIFY(from.fd >= 0);
        QCOMPARE(::lseek(from.fd, off_t(offset), SEEK_SET), off_t(offset));
        platform::NewFile copy;
        QCOMPARE(copy.create(folder.filePath(QStringLiteral("copy-%1").arg(made))), platform::Named::Done);

        QCOMPARE(copyAll(from.fd, copy, most), size - offset);
        QVERIFY(copy.finish());

        QCOMPARE(contentOf(copy.path()), bytes.sliced(qsizetype(offset)));
        // The source's offset moved on to its end.
        QCOMPARE(::lseek(from.fd, 0, SEEK_CUR), off_t(size));
        if (disk)
            QCOMPARE(disk->writes > 0, size > offset);
    }

    void aFullDiskFillsAsItsWritesDo_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("fits");
        QTest::newRow("room to spare") << qint64(4 << 20) << qint64(3 << 20) << true;
        QTest::newRow("room for exactly the file") << qint64(3 << 20) << qint64(3 << 20) << true;
        // The room is 1053576 bytes, which ends 904 bytes into a 4096-byte block.
        QTest::newRow("the disk fills inside a block") << qint64((1 << 20) + 5000) << qint64(3 << 20) << false;
        QTest::newRow("no room at all") << qint64(0) << qint64(10) << false;
    }

    void aFullDiskFillsAsItsWritesDo()
    {
        QFETCH(qint64, room);
        QFETCH(qint64, size);
        QFETCH(bool, fits);
        const QString path = source(patterned(size));
        QVERIFY(!path.isEmpty());
        FullDisk disk(room);
        const Fd from(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        QVERIFY(from.fd >= 0);
        platform::NewFile copy;
        QCOMPARE(copy.create(folder.filePath(QStringLiteral("full-%1").arg(made))), platform::Named::Done);

        const qint64 copied = copyAll(from.fd, copy, 8 << 20);

        // copyAll() gives -1 even when some bytes went in, so only the file's size below tells how
        // much was written: 1053576 bytes in the row that fills inside a block.
        QCOMPARE(copied, fits ? size : -1);
        QCOMPARE(copy.errorString(), fits ? QString() : platform::noSpace);
        // What fitted was written and stays taken until the copy is discarded.
        QCOMPARE(QFile(copy.path()).size(), std::min(room, size));
        copy.discard();
        QVERIFY(!QFile::exists(copy.path()));
    }

    void aSourceThatCannotBeReadFails_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::newRow("this file system") << false;
        QTest::newRow("a disk that only writes") << true;
    }

    void aSourceThatCannotBeReadFails()
    {
        QFETCH(bool, plain);
        std::optional<PlainDisk> disk;
        if (plain)
            disk.emplace();
        const QString path = source("not to be read");
        QVERIFY(!path.isEmpty());
        // Opening for writing only succeeds, but reading from the descriptor then fails, even for
        // root, whom a file without read permission would not stop.
        const Fd from(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC));
        QVERIFY(from.fd >= 0);
        platform::NewFile copy;
        QCOMPARE(copy.create(folder.filePath(QStringLiteral("unread-%1").arg(made))), platform::Named::Done);

        QCOMPARE(copy.copyFrom(from.fd, 1 << 20), qint64(-1));
        QVERIFY(!copy.errorString().isEmpty());
        QVERIFY(copy.errorString() != platform::noSpace);
        copy.discard();
    }

    void aDiskThatSharesBlocksCopiesTheWholeFileAtOnce()
    {
        PlainDisk disk;
        disk.sharing = true;
        const QByteArray bytes = patterned((2 << 20) + 17);
        const QString path = source(bytes);
        const Fd from(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        platform::NewFile copy;
        QCOMPARE(copy.create(folder.filePath(QStringLiteral("shared-%1").arg(made))), platform::Named::Done);

        // A shared copy comes in one step whatever the limit: 1048576 bytes are asked for and all
        // 2097169 reported. The next call must find the source at its end and not share again, or
        // shares would be 2.
        QCOMPARE(copy.copyFrom(from.fd, 1 << 20), qint64(bytes.size()));
        QCOMPARE(copy.copyFrom(from.fd, 1 << 20), qint64(0));
        QVERIFY(copy.finish());

        QCOMPARE(disk.shares, 1);
        QCOMPARE(disk.writes, 0);
        QCOMPARE(contentOf(copy.path()), bytes);
        QCOMPARE(::lseek(from.fd, 0, SEEK_CUR), off_t(bytes.size()));
    }

    void onlyAWholeFileIsShared_data()
    {
        QTest::addColumn<qint64>("offset"); // where the source is read from
        QTest::addColumn<bool>("written"); // the copy already holds bytes
        QTest::newRow("from the middle of the source") << qint64(1000) << false;
        QTest::newRow("onto bytes already written") << qint64(0) << true;
    }

    // PlainDisk would share if asked, so shares staying 0 shows that copyFrom() did not even try.
    // Sharing runs from byte 0 to byte 0: it would bring along the 1000 bytes to be skipped, or
    // write over the head.
    void onlyAWholeFileIsShared()
    {
        QFETCH(qint64, offset);
        QFETCH(bool, written);
        PlainDisk disk;
        disk.sharing = true;
        const QByteArray bytes = patterned(300000);
        const Fd from(::open(QFile::encodeName(source(bytes)).constData(), O_RDONLY | O_CLOEXEC));
        QCOMPARE(::lseek(from.fd, off_t(offset), SEEK_SET), off_t(offset));
        platform::NewFile copy;
        QCOMPARE(copy.create(folder.filePath(QStringLiteral("unshared-%1").arg(made))), platform::Named::Done);
        if (written)
            QVERIFY(copy.write("head:"));

        QCOMPARE(copyAll(from.fd, copy, 1 << 16), qint64(bytes.size()) - offset);
        QVERIFY(copy.finish());

        QCOMPARE(disk.shares, 0);
        QCOMPARE(contentOf(copy.path()), (written ? QByteArray("head:") : QByteArray()) + bytes.sliced(offset));
    }

    void roomIsSetAsideForTheWholeFileFirst_data()
    {
        QTest::addColumn<int>("refusal");
        QTest::addColumn<bool>("copied");
        QTest::newRow("granted") << 0 << true;
        QTest::newRow("no room") << ENOSPC << false;
        QTest::newRow("over the quota") << EDQUOT << false;
        // A file system that sets nothing aside still copies.
        QTest::newRow("not done by this file system") << EOPNOTSUPP << true;
    }

    void roomIsSetAsideForTheWholeFileFirst()
    {
        QFETCH(int, refusal);
        QFETCH(bool, copied);
        PlainDisk disk;
        disk.refusal = refusal;
        const QByteArray bytes = patterned(3 << 20);
        const Fd from(::open(QFile::encodeName(source(bytes)).constData(), O_RDONLY | O_CLOEXEC));
        platform::NewFile copy;
        QCOMPARE(copy.create(folder.filePath(QStringLiteral("room-%1").arg(made))), platform::Named::Done);

        QCOMPARE(copyAll(from.fd, copy, 1 << 20), copied ? qint64(bytes.size()) : qint64(-1));

        // The whole 3145728 bytes are asked for, though a step takes at most 1048576. As reserved
        // keeps only the latest size, a later request for less would show here too.
        QCOMPARE(disk.reserved, qint64(bytes.size()));
        QCOMPARE(copy.errorString(), copied ? QString() : platform::noSpace);
        // Nothing is written into a file that cannot fit.
        QCOMPARE(disk.writes > 0, copied);
        copy.discard();
    }

    void aFileNotMadeCopiesNothing()
    {
        const QString path = source("bytes");
        const Fd from(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        platform::NewFile copy;
        // Without create() there is no file to write to. The call must fail without using up the
        // source, whose offset is still 0 afterwards.
        QCOMPARE(copy.copyFrom(from.fd, 1 << 20), qint64(-1));
        QVERIFY(!copy.errorString().isEmpty());
        QCOMPARE(::lseek(from.fd, 0, SEEK_CUR), off_t(0));
    }
};

QTEST_GUILESS_MAIN(OwnFilesTest)
#include "tst_own_files.moc"
