#include "ShareFixture.h"
#include "support/FakeVideoThumbnailer.h"
#include "support/Jpeg.h"

#include "share/ShareCopy.h"

#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// A shared item as a test describes it: the types it conforms to, the file it hands over for
// each (none: that load fails), a suggested name and a link.
class FakeProvider final : public share::ItemProvider
{
public:
    QList<share::ItemType> types;
    QMap<share::ItemType, share::ProvidedFile> files;
    std::optional<QString> suggested;
    std::optional<QUrl> link;

    bool conformsTo(share::ItemType type) const override { return types.contains(type); }
    std::optional<QString> suggestedName() const override { return suggested; }
    std::optional<share::ProvidedFile> file(share::ItemType type) const override
    {
        const auto found = files.constFind(type);
        return found == files.constEnd() ? std::nullopt : std::optional(*found);
    }
    std::optional<QUrl> url() const override { return link; }
};

std::shared_ptr<FakeProvider> handedOver(QString name, QByteArray bytes, std::optional<QString> suggested = {})
{
    auto provider = std::make_shared<FakeProvider>();
    provider->types = {share::ItemType::FileUrl, share::ItemType::Data};
    provider->files.insert(share::ItemType::Item, {name, {}, bytes});
    provider->files.insert(share::ItemType::Data, {name, {}, bytes});
    provider->suggested = std::move(suggested);
    return provider;
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

class ShareIntakeTest : public QObject, testsupport::ShareFixture
{
    Q_OBJECT

    // Each pick as "kind name size", with "+thumb" when it has a preview, in order.
    QString picksOf() const
    {
        QStringList out;
        for (const SharePick &pick : model->picks())
            out << SharePick::kindName(pick.kind) + u' ' + pick.name + u' ' + QString::number(pick.size)
                    + (pick.thumb.isNull() ? QString() : QStringLiteral(" +thumb"));
        return out.join(u", ");
    }

private slots:
    void init() { QVERIFY(startShare()); }
    void cleanup() { stopShare(); }

    void argumentsBecomeItems_data()
    {
        QTest::addColumn<QStringList>("arguments"); // "file:NAME:BYTES" writes a file and passes its path
        QTest::addColumn<QString>("picks");

        QTest::newRow("a link") << QStringList{"https://example.com/a?b=1"} << "link example.com 0";
        QTest::newRow("a link without a web scheme is text")
            << QStringList{"ftp://example.com/a"} << "file Text.txt 19";
        QTest::newRow("an address without a host is text") << QStringList{"https:///path"} << "file Text.txt 13";
        QTest::newRow("text") << QStringList{"hello"} << "file Text.txt 5";
        QTest::newRow("Report.pdf three times")
            << QStringList{"file:a/Report.pdf:%PDF-1.4", "file:b/Report.pdf:%PDF-1.4", "file:c/Report.pdf:%PDF-1.4"}
            << "file Report.pdf 8, file Report 2.pdf 8, file Report 3.pdf 8";
        QTest::newRow("a name without an extension, twice")
            << QStringList{"file:a/Report:abc", "file:b/Report:abc"} << "file Report 3, file Report 2. 3";
        QTest::newRow("a file URL") << QStringList{"fileurl:notes.txt:abc"} << "file notes.txt 3";
        QTest::newRow("a picture") << QStringList{"jpeg:IMG_0001.jpeg"} << "photo IMG_0001.jpeg SIZE +thumb";
        QTest::newRow("a picture that does not read")
            << QStringList{"file:broken.jpeg:not a picture"} << "photo broken.jpeg 13";
        QTest::newRow("a FIFO") << QStringList{"fifo:pipe"} << "";
        QTest::newRow("a folder") << QStringList{"folder:"} << "";
    }

    void argumentsBecomeItems()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, picks);
        qint64 jpegSize = 0;
        QStringList passed;
        for (const QString &argument : arguments) {
            const QStringList parts = argument.split(u':');
            const QString kind = parts.first();
            if (kind == "file") {
                const QFileInfo at(parts[1]);
                passed << file(at.fileName(), parts[2].toUtf8(), at.path());
            } else if (kind == "fileurl") {
                passed << QUrl::fromLocalFile(file(parts[1], parts[2].toUtf8())).toString();
            } else if (kind == "jpeg") {
                const QByteArray bytes = testsupport::jpegOf(picture(1600, 1200));
                jpegSize = bytes.size();
                passed << file(parts[1], bytes);
            } else if (kind == "fifo") {
                const QString path = sources.filePath(parts[1]);
                QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                passed << path;
            } else if (kind == "folder") {
                passed << sources.path();
            } else {
                passed << argument;
            }
        }

        testsupport::await(model->load(share::providersOf(passed)));

        QCOMPARE(picksOf(), QString(picks).replace("SIZE", QString::number(jpegSize)));
        if (picks.isEmpty()) {
            QCOMPARE(model->stage(), ShareModel::Stage::Failed);
            QCOMPARE(model->problem(), ShareModel::nothingToSend);
        } else {
            QCOMPARE(model->stage(), ShareModel::Stage::Ready);
        }
        for (const SharePick &pick : model->picks()) {
            if (!pick.file)
                continue;
            QCOMPARE(QFileInfo(*pick.file).absolutePath(), model->temp());
            QCOMPARE(QFileInfo(*pick.file).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        }
    }

    void aPreviewFitsItsBoxWithItsAspect()
    {
        testsupport::await(
            model->load(share::providersOf({file("wide.jpeg", testsupport::jpegOf(picture(2800, 1400)))})));

        QCOMPARE(model->picks().first().thumb.size(), QSize(700, 350));
    }

    void theFirstHundredItemsAreTaken()
    {
        QStringList arguments;
        for (int i = 0; i < 150; ++i)
            arguments << QStringLiteral("note %1").arg(i);

        testsupport::await(model->load(share::providersOf(arguments)));

        QCOMPARE(model->count(), 100);
        QCOMPARE(model->picks().first().name, "Text.txt");
        QCOMPARE(model->picks().last().name, "Text 100.txt");
        QFile last(*model->picks().last().file);
        QVERIFY(last.open(QIODevice::ReadOnly));
        QCOMPARE(last.readAll(), "note 99");
    }

    void suggestedNames_data()
    {
        QTest::addColumn<QString>("provided");
        QTest::addColumn<QString>("suggested"); // empty: none
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << "IMG_0001.jpeg"
                              << ""
                              << "IMG_0001.jpeg";
        QTest::newRow("without an extension") << "IMG_0001.jpeg"
                                              << "Holiday"
                                              << "Holiday.jpeg";
        QTest::newRow("with its own") << "IMG_0001.jpeg"
                                      << "Holiday.png"
                                      << "Holiday.png";
        QTest::newRow("neither has one") << "IMG_0001"
                                         << "Holiday"
                                         << "Holiday";
        QTest::newRow("with folder parts") << "x.txt"
                                           << "../notes.txt"
                                           << "notes.txt";
        QTest::newRow("only folder parts") << "x.txt"
                                           << "notes/"
                                           << "x.txt";
        QTest::newRow("control characters") << "x.txt"
                                            << "a\nb\tc.txt"
                                            << "abc.txt";
        QTest::newRow("dots") << "x.txt"
                              << ".."
                              << "x.txt";
    }

    void suggestedNames()
    {
        QFETCH(QString, provided);
        QFETCH(QString, suggested);
        QFETCH(QString, name);
        const auto suggestion = suggested.isEmpty() ? std::nullopt : std::optional(suggested);
        testsupport::await(model->load({handedOver(provided, "bytes", suggestion)}));

        QCOMPARE(model->picks().first().name, name);
        QVERIFY(QFileInfo::exists(model->temp() + u'/' + name));
    }

    void aLongNameStaysWithinAFileNamesLength()
    {
        const QString name = QString(300, u'é') + QStringLiteral(".txt");

        QVERIFY(share::chosenName(name, std::nullopt).toUtf8().size() <= 255);
        QVERIFY(share::chosenName(name, std::nullopt).endsWith(".txt"));
    }

    void aMovieThatFailsIsTakenAsAPhoto()
    {
        const QByteArray jpeg = testsupport::jpegOf(picture(400, 300));
        auto provider = std::make_shared<FakeProvider>();
        provider->types = {share::ItemType::Movie, share::ItemType::Image};
        provider->files.insert(share::ItemType::Image, {QStringLiteral("clip.jpeg"), {}, jpeg});

        testsupport::await(model->load({provider}));

        QCOMPARE(picksOf(), "photo clip.jpeg " + QString::number(jpeg.size()) + " +thumb");
    }

    void aMovieGetsItsFirstFrameFittedToTheBox()
    {
        FakeVideoThumbnailer thumbnailer;
        thumbnailer.frame = picture(700, 394);
        auto provider = std::make_shared<FakeProvider>();
        provider->types = {share::ItemType::Movie};
        provider->files.insert(share::ItemType::Movie, {QStringLiteral("clip.mp4"), {}, "movie"});

        testsupport::await(model->load({provider}));

        QCOMPARE(picksOf(), "video clip.mp4 5 +thumb");
        QCOMPARE(thumbnailer.asked, QStringList{model->temp() + "/clip.mp4"});
        QCOMPARE(thumbnailer.boxes, QList<int>{700});
    }

    void itemsOfNoTypeLeaveNothingToSend()
    {
        auto provider = std::make_shared<FakeProvider>();
        provider->types = {share::ItemType::Item};

        testsupport::await(model->load({provider, handedOver("gone.txt", "x")}));

        QCOMPARE(model->count(), 1);
        model = std::make_unique<ShareModel>(store);
        testsupport::await(model->load({provider}));
        QCOMPARE(model->stage(), ShareModel::Stage::Failed);
        QCOMPARE(model->problem(), ShareModel::nothingToSend);
    }

    void theWorkingFolderIsPrivateAndOutsideTheSharedTemporaryFolder()
    {
        const QFileInfo folder(model->temp());
        QVERIFY(folder.isDir());
        QVERIFY(folder.fileName().startsWith("Pitchbox-"));
        QCOMPARE(folder.permissions()
                     & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                         | QFile::ExeUser),
                 QFile::Permissions());
        QVERIFY(!model->temp().startsWith(QDir::tempPath()));
        model->cancel();
        QVERIFY(!QFileInfo::exists(model->temp()));
    }
};

QTEST_GUILESS_MAIN(ShareIntakeTest)
#include "tst_share_intake.moc"
