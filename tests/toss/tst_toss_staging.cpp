#include "support/Await.h"
#include "support/RecordingHaptics.h"

#include "toss/TossSender.h"

#include <QTemporaryDir>
#include <QtTest>

class TossStagingTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(sources.isValid());
        haptics.emplace();
        sender = std::make_unique<TossSender>();
    }

    void cleanup()
    {
        sender.reset();
        haptics.reset();
    }

    void stagingIsPrivateAndWhatAnEarlierLaunchLeftIsGone()
    {
        QFile leftover(TossSender::temp() + "/left.txt");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        sender = std::make_unique<TossSender>();
        QVERIFY(!leftover.exists());
        const QString folder = TossSender::temp();
        QVERIFY(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
        QCOMPARE(QFile::permissions(folder) & 0x0077, QFile::Permissions()); // nothing for group or others
    }

    void clashingNamesGetTheNextNumberBeforeTheExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("staged");
        QTest::newRow("with an extension") << "a.jpg" << QStringList{"a.jpg", "a 2.jpg", "a 3.jpg"};
        QTest::newRow("without one") << "notes" << QStringList{"notes", "notes 2.", "notes 3."};
    }

    void clashingNamesGetTheNextNumberBeforeTheExtension()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, staged);
        const QUrl file = source(name, "bytes");
        testsupport::await(sender->addFiles({file, file, file}));
        QStringList names;
        for (const TossPick &pick : sender->picks())
            names << pick.name;
        QCOMPARE(names, staged);
        for (const TossPick &pick : sender->picks())
            QCOMPARE(QFileInfo(*pick.file).fileName(), pick.name);
    }

    void filesStopAtAHundredPicksAndTheHapticPlaysAnyway()
    {
        for (int i = 0; i < 3; ++i)
            sender->addLink(QStringLiteral("https://example.com/%1").arg(i));
        QList<QUrl> files;
        for (int i = 0; i < 99; ++i)
            files << source(QStringLiteral("f%1.txt").arg(i), "x");
        testsupport::await(sender->addFiles(files));
        QCOMPARE(sender->picks().size(), 100); // 3 links and the first 97 files
        QCOMPARE(sender->picks().last().name, "f96.txt");
        haptics->played.clear();
        testsupport::await(sender->addFiles({source("more.txt", "x")}));
        QCOMPARE(sender->picks().size(), 100);
        QCOMPARE(haptics->played, QList<QString>{"selection"});
        testsupport::await(sender->addFiles({}));
        QCOMPARE(haptics->played.size(), 2);
    }

    void kindsComeFromTheExtensionAndAFileThatCannotBeCopiedIsSkipped()
    {
        testsupport::await(sender->addFiles({source("p.png", "png"), source("m.mp4", "mp4"), source("d.pdf", "pdf"),
                          QUrl::fromLocalFile(sources.filePath("missing.txt"))}));
        QCOMPARE(sender->picks().size(), 3);
        QCOMPARE(sender->picks().at(0).kind, TossPick::Kind::Photo);
        QCOMPARE(sender->picks().at(1).kind, TossPick::Kind::Video);
        QCOMPARE(sender->picks().at(2).kind, TossPick::Kind::File);
        QCOMPARE(sender->picks().at(2).size, 3);
    }

    void removingAPickWhoseCopyIsGoneStillDropsIt()
    {
        testsupport::await(sender->addFiles({source("gone.txt", "x"), source("kept.txt", "x")}));
        QVERIFY(QFile::remove(*sender->picks().first().file));
        sender->remove(sender->picks().first());
        QCOMPARE(sender->picks().size(), 1);
        sender->clear();
        QVERIFY(sender->picks().isEmpty());
        QCOMPARE(QDir(TossSender::temp()).entryList(QDir::Files), QStringList());
    }

    void kindsReadTheirRawValuesAndNothingElse()
    {
        for (const auto kind :
             {TossPick::Kind::Photo, TossPick::Kind::Video, TossPick::Kind::Link, TossPick::Kind::File})
            QCOMPARE(TossPick::kindOf(TossPick::raw(kind)), kind);
        QCOMPARE(TossPick::raw(TossPick::Kind::Video), "video");
        QVERIFY(!TossPick::kindOf("Photo"));
        TossPick pick;
        TossPick renamed = pick;
        renamed.name = "other";
        QVERIFY(pick == renamed);
        renamed.progress = 0.5;
        QVERIFY(!(pick == renamed));
    }

private:
    QUrl source(const QString &name, const QByteArray &bytes)
    {
        QFile file(sources.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    QTemporaryDir sources;
    std::optional<RecordingHaptics> haptics;
    std::unique_ptr<TossSender> sender;
};

QTEST_GUILESS_MAIN(TossStagingTest)
#include "tst_toss_staging.moc"
