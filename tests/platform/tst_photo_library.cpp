/*
 * Tests that PicturesPhotoLibrary copies files into a named folder under Pictures, picks a free
 * name for each copy and gives a reason when it fails. The Pictures folder is set through a
 * user-dirs.dirs file in a temporary configuration folder, which pointPicturesAt() rewrites.
 * Sources are written to a folder of their own, and save() is awaited: nullopt means the copy
 * landed, a text says why it did not. init() empties the target folder first, so the expected
 * names hold for each test and row.
 */
#include "support/Await.h"
#include "support/FullDisk.h"

#include "platform/PhotoLibrary.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The desktop's photo library, in a Pictures folder of the test's own (XDG_PICTURES_DIR).
class PhotoLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    // The folder must exist before pointPicturesAt() can write into it. The last check matters
    // beyond this test: init() deletes folder("Toss") with all it holds, and Qt Test runs no
    // further test if this one fails, so a path outside the temporary folder is caught before
    // anything is removed.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(home.filePath("config")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        pointPicturesAt(home.filePath("Shots"));
        QCOMPARE(platform::PicturesPhotoLibrary::folder("Toss"), home.filePath("Shots/Toss"));
    }

    void init() { QDir(platform::PicturesPhotoLibrary::folder("Toss")).removeRecursively(); }

    void accessIsGiven()
    {
        QCOMPARE(testsupport::await(library.requestAddAccess()), platform::PhotoLibrary::Access::Authorized);
    }

    void copiesLandUnderAFreeNameAndNothingIsOverwritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("landed");
        QTest::newRow("with an extension") << "a.jpg" << QStringList{"a.jpg", "a 2.jpg", "a 3.jpg"};
        QTest::newRow("without one") << "notes" << QStringList{"notes", "notes 2", "notes 3"};
        // The number goes before the last dot only, and the second copy gets 2, not 1.
        QTest::newRow("two dots") << "clip.tar.mov" << QStringList{"clip.tar.mov", "clip.tar 2.mov", "clip.tar 3.mov"};
    }

    void copiesLandUnderAFreeNameAndNothingIsOverwritten()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, landed);
        for (int i = 0; i < landed.size(); ++i) {
            // Each pass reuses the source's name with new bytes, so a copy that landed on the
            // wrong name shows in its contents.
            const QByteArray bytes = "copy " + QByteArray::number(i);
            const QString file = source(name, bytes);
            QCOMPARE(testsupport::await(library.save(file, i == 1, "Toss")), std::nullopt);
            QCOMPARE(contents(file), bytes); // the original is left as it was
            QCOMPARE(contents(platform::PicturesPhotoLibrary::folder("Toss") + u'/' + landed[i]), bytes);
        }
        const QStringList names = QDir(platform::PicturesPhotoLibrary::folder("Toss")).entryList(QDir::Files);
        QCOMPARE(QSet<QString>(names.begin(), names.end()), QSet<QString>(landed.begin(), landed.end()));
    }

    void copiesOfOneNameAtTheSameTimeBothLand()
    {
        // Big enough that both copies are under way at once.
        const QString first = source("same.jpg", QByteArray(8 << 20, 'a'));
        // Two sources of one name need two folders.
        QTemporaryDir other;
        QFile second(other.filePath("same.jpg"));
        QVERIFY(second.open(QIODevice::WriteOnly));
        second.write(QByteArray(8 << 20, 'b'));
        second.close();
        QCoro::Task<std::optional<QString>> one = library.save(first, false, "Toss");
        QCoro::Task<std::optional<QString>> two = library.save(second.fileName(), false, "Toss");
        QCOMPARE(testsupport::await(std::move(one)), std::nullopt);
        QCOMPARE(testsupport::await(std::move(two)), std::nullopt);
        const QDir folder(platform::PicturesPhotoLibrary::folder("Toss"));
        // Either copy may get the plain name, so the contents are compared as a set. Had one
        // overwritten the other, a name would read as "<missing>" and the sets would differ.
        QSet<QByteArray> landed;
        for (const QString &name : {QStringLiteral("same.jpg"), QStringLiteral("same 2.jpg")})
            landed << contents(folder.filePath(name));
        QCOMPARE(landed, (QSet<QByteArray>{QByteArray(8 << 20, 'a'), QByteArray(8 << 20, 'b')}));
        QCOMPARE(folder.entryList(QDir::Files).size(), 2);
    }

    void aCopyThatCannotBeMadeSaysWhy_data()
    {
        QTest::addColumn<bool>("sourceMissing");
        QTest::newRow("the file is gone") << true;
        QTest::newRow("the folder cannot be made") << false;
    }

    void aCopyThatCannotBeMadeSaysWhy()
    {
        QFETCH(bool, sourceMissing);
        const QString file = sourceMissing ? home.filePath("gone.jpg") : source("kept.jpg", "photo");
        if (!sourceMissing) {
            QFile blocker(home.filePath("blocker"));
            QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should go
            pointPicturesAt(blocker.fileName());
        }
        const std::optional<QString> refusal = testsupport::await(library.save(file, false, "Toss"));
        // Set back before the checks, because a failed QVERIFY leaves the function at once and
        // later tests would find Pictures still pointing at the blocker.
        pointPicturesAt(home.filePath("Shots"));
        QVERIFY(refusal);
        QVERIFY(!refusal->isEmpty());
        QVERIFY(!QFileInfo::exists(platform::PicturesPhotoLibrary::folder("Toss")));
    }

    // 64 KiB of a 300 KiB photo found room.
    void aCopyOnAFullDiskSaysSoAndLeavesNothing()
    {
        const QString file = source("big.jpg", QByteArray(300 * 1024, 'j'));
        const FullDisk disk(64 * 1024);
        QCOMPARE(testsupport::await(library.save(file, false, "Toss")), platform::noSpace);
        // Hidden files are listed too, so a partial copy left under a dot name would be found.
        QCOMPARE(QDir(platform::PicturesPhotoLibrary::folder("Toss")).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }

private:
    // Replaces the whole file, so the latest call counts. The file is closed on return, before the
    // next lookup reads it.
    void pointPicturesAt(const QString &folder)
    {
        QFile dirs(home.filePath("config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dirs.write("XDG_PICTURES_DIR=\"" + QFile::encodeName(folder) + "\"\n");
    }

    QString source(const QString &name, const QByteArray &bytes)
    {
        QFile file(sources.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        // The marker differs from the bytes the tests write, so a missing file cannot pass for a
        // copy.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir home;
    QTemporaryDir sources;
    // Declared after the folders, so it is destroyed before they are removed.
    platform::PicturesPhotoLibrary library;
};

QTEST_GUILESS_MAIN(PhotoLibraryTest)
#include "tst_photo_library.moc"
