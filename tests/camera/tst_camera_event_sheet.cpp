// The event sheet's model against the test computer: the clip in parts, its cache, and what is
// left when the sheet closes half-way.

#include "support/ClientFixture.h"
#include "support/FakeAudioSession.h"
#include "support/FakePhotoLibrary.h"
#include "support/FakeShareSheet.h"
#include "support/Jpeg.h"
#include "support/TestSupport.h"

#include "areas/CameraArea.h"
#include "areas/TossArea.h"
#include "camera/CameraEventSheetModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Base64 is plain ASCII, so Latin-1 loses nothing on the way to the text a thumb holds.
QString base64Jpeg(const QImage &image)
{
    return QString::fromLatin1(testsupport::jpegOf(image).toBase64());
}

// The size given here is only what the event declares; the bytes served are planted apart, in the
// camera area's clips. Tests about photos or titles reset clipSeconds so that no clip is fetched.
CameraEventDTO clipEvent(const QString &id, double at, qint64 bytes)
{
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(0x3a, 0x6b, 0x35));
    CameraEventDTO event;
    event.id = id;
    event.at = at;
    event.thumb.text = base64Jpeg(photo);
    event.clipSeconds = 30;
    event.clipBytes = bytes;
    return event;
}

// Every file under the clips folder, hidden ones and those in its folders included.
QStringList filesInClips()
{
    QStringList files;
    // Hidden files matter because unfinished downloads have names with a leading dot, and
    // subfolders because each event's clip lies in a folder of its own. Without either flag, the
    // checks for an empty folder would pass with files left behind.
    QDirIterator it(CameraEventSheetModel::clipsFolder(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// A file that can't be opened reads as empty, so comparing it with a clip's bytes fails rather
// than passing unnoticed.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test plants clips at the test computer, shows an event in a sheet, and checks three things
// against each other: the camera.clip calls the computer recorded, the model's state, and the
// files on disk. The clips folder outlasts a sheet and serves as the cache, so init() empties it.
// Downloads run on the event loop, which is why results are polled with the QTRY macros. To stop a
// download at a known point, a test has the computer hold an answer and waits for heldAnswers() to
// reach 1.
class CameraEventSheetTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    FakeAudioSession session;

private slots:
    // The expected titles are in US English form, whatever the machine's own locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init()
    {
        testsupport::clearDefaults();
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        // Many tests reuse the id ev-1 with the same time. A clip left by one would be found in
        // the cache by the next, which would then ask the computer nothing.
        QDir(CameraEventSheetModel::clipsFolder()).removeRecursively();
    }

    void cleanup()
    {
        // The sheet goes while the computer is still running, so that no download outlives its
        // other end.
        sheet.reset();
        stop();
    }

    // The parts the computer sends, the offsets asked for, the shares shown on the way, and how
    // it ends.
    void theClipComesInParts_data()
    {
        using Total = peer::CameraArea::Total;
        QTest::addColumn<qint64>("size");
        QTest::addColumn<Total>("total");
        // One size serves for every part: 100000 over a clip of 250000 gives offsets 0, 100000 and
        // 200000, the last part being the 50000 left.
        QTest::addColumn<QList<qint64>>("parts");
        // Indexes from 0 of the parts answered without bytes: 0 is the first call, 1 the second.
        QTest::addColumn<QList<int>>("emptyParts");
        QTest::addColumn<qint64>("ceiling");
        QTest::addColumn<QList<double>>("offsets");
        QTest::addColumn<QList<double>>("shares");
        QTest::addColumn<QString>("problem");

        const QString incomplete = CameraEventSheetModel::incomplete;
        const qint64 roomy = CameraEventSheetModel::clipCeiling;
        // The shares are bytes received over the total: 100000 / 250000 = 0.4, then 200000 /
        // 250000 = 0.8, then 1.
        QTest::newRow("three parts") << qint64(250000) << Total::Whole << QList<qint64>{100000} << QList<int>{} << roomy
                                     << QList<double>{0, 100000, 200000} << QList<double>{0.4, 0.8, 1.0} << "";
        // The first share is 0.5, not 0.4: the total in the answer counts (100000 / 200000), not
        // the 250000 the event declares. Once the total has grown to 250000, the second part makes
        // 0.8.
        QTest::newRow("a total that grows")
            << qint64(250000) << Total::Growing << QList<qint64>{100000} << QList<int>{} << roomy
            << QList<double>{0, 100000, 200000} << QList<double>{0.5, 0.8, 1.0} << "";
        // The part size of 4000 is larger than the clip, so a single call brings all 1000 bytes.
        QTest::newRow("one part holding it all") << qint64(1000) << Total::Whole << QList<qint64>{4000} << QList<int>{}
                                                 << roomy << QList<double>{0} << QList<double>{1.0} << "";
        // An empty part ends the download: offset 0 is not asked for a second time, which could
        // otherwise go on without end.
        QTest::newRow("an empty first part") << qint64(250000) << Total::Whole << QList<qint64>{100000} << QList<int>{0}
                                             << roomy << QList<double>{0} << QList<double>{} << incomplete;
        QTest::newRow("an empty part half-way")
            << qint64(250000) << Total::Whole << QList<qint64>{100000} << QList<int>{1} << roomy
            << QList<double>{0, 100000} << QList<double>{0.4} << incomplete;
        // A total of 0 must neither be divided by nor taken for a finished clip: the download
        // stops after one call.
        QTest::newRow("a total of 0") << qint64(250000) << Total::Zero << QList<qint64>{100000} << QList<int>{} << roomy
                                      << QList<double>{0} << QList<double>{0} << incomplete;
        // The ceiling is held against the bytes received, not the declared total, or the second
        // call would never be made. The first 100000 fit under 150000; the second part would make
        // 200000, so it is refused and the share stays at 0.4.
        QTest::newRow("past the ceiling")
            << qint64(250000) << Total::Whole << QList<qint64>{100000} << QList<int>{} << qint64(150000)
            << QList<double>{0, 100000} << QList<double>{0.4} << incomplete;
    }

    void theClipComesInParts()
    {
        QFETCH(qint64, size);
        QFETCH(peer::CameraArea::Total, total);
        QFETCH(QList<qint64>, parts);
        QFETCH(QList<int>, emptyParts);
        QFETCH(qint64, ceiling);
        QFETCH(QList<double>, offsets);
        QFETCH(QList<double>, shares);
        QFETCH(QString, problem);

        auto &camera = computer->area<peer::CameraArea>();
        const QByteArray clip = peer::TossArea::pattern(0, size);
        camera.clips.insert(QStringLiteral("ev-1"), clip);
        camera.partSizes = parts;
        camera.total = total;
        camera.emptyParts = QSet<int>(emptyParts.begin(), emptyParts.end());

        const CameraEventDTO event = clipEvent(QStringLiteral("ev-1"), 1797501933, size);
        sheet = std::make_unique<CameraEventSheetModel>();
        // Set before show(), which starts the download.
        sheet->setCeiling(ceiling);
        QList<double> seen;
        // The signal may come without a change of value, so only a share that differs from the
        // last one is noted.
        connect(sheet.get(), &CameraEventSheetModel::progressChanged, this, [&] {
            if (seen.isEmpty() || seen.last() != sheet->progress())
                seen << sheet->progress();
        });
        sheet->show(event);
        // This relies on show() raising isDownloading() before it returns; otherwise the wait
        // would be over before the first call.
        QTRY_VERIFY(!sheet->isDownloading());

        QList<double> asked;
        for (const auto &call : computer->calls(QStringLiteral("camera.clip"))) {
            QCOMPARE(call.params.value("id").toString(), "ev-1");
            asked << call.params.value("offset").toDouble();
        }
        QCOMPARE(asked, offsets);
        // Zeros are dropped from both lists, so it makes no difference whether a start at 0 is
        // signalled. The row with a total of 0 thus checks that no other share was shown.
        seen.removeAll(0.0);
        shares.removeAll(0.0);
        QCOMPARE(seen, shares);
        QCOMPARE(sheet->problem(), problem);
        if (problem.isEmpty()) {
            QCOMPARE(sheet->clipUrl(), QUrl::fromLocalFile(CameraEventSheetModel::clipPath(event)));
            // The clip is the only file left, so the temporary one is gone too.
            QCOMPARE(filesInClips(), QStringList{CameraEventSheetModel::clipPath(event)});
            QCOMPARE(contents(CameraEventSheetModel::clipPath(event)), clip);
        } else {
            // A failed download offers no clip to play and leaves none of the parts already
            // received on disk.
            QVERIFY(sheet->clipUrl().isEmpty());
            QCOMPARE(filesInClips(), QStringList());
        }
    }

    void theComputersRefusalShowsUnderThePicture()
    {
        sheet = std::make_unique<CameraEventSheetModel>();
        // No clip is planted under this id, so the computer refuses the call, and its own words
        // become the problem shown.
        sheet->show(clipEvent(QStringLiteral("ev-gone"), 1797501933, 1000));
        QTRY_COMPARE(sheet->problem(), "That clip isn't on this computer any more.");
        QVERIFY(!sheet->isDownloading());
        QCOMPARE(filesInClips(), QStringList());
    }

    // Closed after its first part, the sheet leaves nothing in the clips folder, its temporary
    // file included, and the next one starts at offset 0.
    void closingHalfWayLeavesNoFile()
    {
        auto &camera = computer->area<peer::CameraArea>();
        camera.clips.insert(QStringLiteral("ev-1"), peer::TossArea::pattern(0, 250000));
        // Faults are used up in order: the first call is answered without delay, the second is
        // held. The sheet is thus stopped with exactly one part received.
        computer->fault(QStringLiteral("camera.clip"), peer::Fault::delay(0));
        computer->fault(QStringLiteral("camera.clip"), peer::Fault::hold());
        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(clipEvent(QStringLiteral("ev-1"), 1797501933, 250000));
        QTRY_COMPARE(computer->heldAnswers(), 1);
        // One part of 100000 out of 250000, the computer's part size when a test sets none.
        QCOMPARE(sheet->progress(), 0.4);
        QCOMPARE(filesInClips().size(), 1); // the first part, in the temporary file

        sheet->close();
        // The download winds down on the event loop, so its end is waited for, and only then is
        // the folder looked at.
        QTRY_VERIFY(!sheet->isDownloading());
        QCOMPARE(filesInClips(), QStringList());
        // Closing is no failure: no text is left behind.
        QCOMPARE(sheet->problem(), QString());
        // The held answer arrives after the sheet was closed and has nowhere to go.
        computer->release(QStringLiteral("camera.clip"));

        // Without this, first() below would find the closed sheet's call, whose offset is 0 as
        // well, and prove nothing.
        computer->clearRecords();
        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(clipEvent(QStringLiteral("ev-1"), 1797501933, 250000));
        QTRY_VERIFY(!sheet->clipUrl().isEmpty());
        QCOMPARE(computer->calls(QStringLiteral("camera.clip")).first().params.value("offset").toDouble(), 0.0);
    }

    // The sheet going away mid-part is the same as closing it.
    void aSheetGoneHalfWayLeavesNoFile()
    {
        computer->area<peer::CameraArea>().clips.insert(QStringLiteral("ev-1"), peer::TossArea::pattern(0, 250000));
        // Held from the first call on: here the sheet goes before any byte has arrived.
        computer->fault(QStringLiteral("camera.clip"), peer::Fault::hold());
        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(clipEvent(QStringLiteral("ev-1"), 1797501933, 250000));
        QTRY_COMPARE(computer->heldAnswers(), 1);
        sheet.reset();
        // Polled, as the temporary file may go only once the loop runs after the destructor.
        QTRY_COMPARE(filesInClips(), QStringList());
        computer->release(QStringLiteral("camera.clip"));
    }

    void aCachedClipAsksNothing()
    {
        computer->area<peer::CameraArea>().clips.insert(QStringLiteral("ev-1"), peer::TossArea::pattern(0, 250000));
        const CameraEventDTO event = clipEvent(QStringLiteral("ev-1"), 1797501933, 250000);
        // The fake session lives as long as the test object, so calls from earlier tests have to
        // be cleared before counting.
        session.calls.clear();
        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(event);
        QTRY_VERIFY(!sheet->clipUrl().isEmpty());
        // 250000 bytes in parts of 100000 make three calls.
        QCOMPARE(callsOf(QStringLiteral("camera.clip")), 3);
        QCOMPARE(session.calls, QList<QString>{QStringLiteral("use:clip-playback")});

        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(event);
        // Compared at once, without waiting: a cached clip has to be ready by the time show()
        // returns.
        QCOMPARE(sheet->clipUrl(), QUrl::fromLocalFile(CameraEventSheetModel::clipPath(event)));
        QCOMPARE(session.calls.size(), 2);
        // Time for a stray request to reach the computer; that none comes can't be waited for in
        // any other way.
        QTest::qWait(50);
        QCOMPARE(callsOf(QStringLiteral("camera.clip")), 3);
        QCOMPARE(sheet->problem(), QString());
    }

    // A sheet of the event opened as the last one closes, half-way through the clip: each keeps
    // a temporary file of its own, so the old one going leaves the new one's clip whole.
    void twoSheetsOfOneEvent()
    {
        const QByteArray clip = peer::TossArea::pattern(0, 250000);
        computer->area<peer::CameraArea>().clips.insert(QStringLiteral("ev-1"), clip);
        computer->fault(QStringLiteral("camera.clip"), peer::Fault::delay(0));
        computer->fault(QStringLiteral("camera.clip"), peer::Fault::hold());
        const CameraEventDTO event = clipEvent(QStringLiteral("ev-1"), 1797501933, 250000);
        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(event);
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QCOMPARE(filesInClips().size(), 1);

        // As the camera screen does: the old sheet is closed, and goes once the loop runs.
        sheet->close();
        // Released rather than reset: assigning the new sheet would otherwise delete the old one
        // on the spot, and the two would never be alive together.
        CameraEventSheetModel *old = sheet.release();
        old->deleteLater();
        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(event);
        computer->release(QStringLiteral("camera.clip"));
        QTRY_VERIFY(!sheet->clipUrl().isEmpty());
        QCOMPARE(sheet->problem(), QString());
        QCOMPARE(contents(CameraEventSheetModel::clipPath(event)), clip);
        // The old sheet's temporary file may outlast the new clip's arrival by a turn of the loop,
        // hence the polling.
        QTRY_COMPARE(filesInClips(), QStringList{CameraEventSheetModel::clipPath(event)});
    }

    // What a program that ended half-way left of an event's downloads goes once its clip is
    // fetched again; the clips in the cache, that event's own and the others', stay.
    void leftoversGoAndClipsStay()
    {
        const QByteArray clip(3000, 'c');
        computer->area<peer::CameraArea>().clips.insert(QStringLiteral("ev-1"), clip);
        const CameraEventDTO event = clipEvent(QStringLiteral("ev-1"), 1797501933, 3000);
        const CameraEventDTO cached = clipEvent(QStringLiteral("ev-2"), 1797502000, 10);
        // The leftovers go into the event's own folder, next to where its clip will be; the cached
        // clip of ev-2 lies in another folder.
        const QString folder = QFileInfo(CameraEventSheetModel::clipPath(event)).path();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(QFileInfo(CameraEventSheetModel::clipPath(cached)).path()));
        for (const QString &path : {folder + QStringLiteral("/.0f3a.part"), folder + QStringLiteral("/.9c1e.part"),
                                    CameraEventSheetModel::clipPath(cached)}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("left");
        }
        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(event);
        QTRY_VERIFY(!sheet->clipUrl().isEmpty());
        QStringList expected{CameraEventSheetModel::clipPath(event), CameraEventSheetModel::clipPath(cached)};
        // QDirIterator promises no order, so both lists are sorted before they are compared.
        expected.sort();
        const auto sortedFiles = [] {
            QStringList files = filesInClips();
            files.sort();
            return files;
        };
        QTRY_COMPARE(sortedFiles(), expected);
        QCOMPARE(contents(CameraEventSheetModel::clipPath(event)), clip);
        // The other event's file still has the bytes written above, so it was neither removed nor
        // fetched anew.
        QCOMPARE(contents(CameraEventSheetModel::clipPath(cached)), "left");
    }

    // The photo from the computer is shown only whole: one cut short is no photo.
    void aPhotoCutShortIsNotShown_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("whole") << false;
        QTest::newRow("cut short") << true;
    }

    void aPhotoCutShortIsNotShown()
    {
        QFETCH(bool, cut);
        CameraEventDTO event = clipEvent(QStringLiteral("ev-photo"), 1797501933, 0);
        // With neither a length nor a size there is no clip to fetch, which leaves only the photo
        // at work.
        event.clipSeconds.reset();
        event.clipBytes.reset();
        QByteArray jpeg = *event.thumb.bytes();
        // Half the bytes still begin with a valid JPEG header, so a decoder may return a picture
        // with its lower part filled in. The model must turn that down.
        if (cut)
            jpeg.truncate(jpeg.size() / 2);
        event.thumb.text = QString::fromLatin1(jpeg.toBase64());
        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(event);
        if (!cut)
            QTRY_VERIFY(sheet->hasPhoto());
        // The whole photo can be waited for, but the absence of the cut one can't: this gives it
        // time to turn up wrongly.
        QTest::qWait(200);
        QCOMPARE(sheet->hasPhoto(), !cut);
    }

    // Stamps name the clips a share hands on, and two events of one second share a stamp: each
    // keeps its own clip.
    void twoEventsInOneSecondKeepTheirOwnClips()
    {
        auto &camera = computer->area<peer::CameraArea>();
        camera.clips.insert(QStringLiteral("ev-a"), QByteArray(3000, 'a'));
        camera.clips.insert(QStringLiteral("ev-b"), QByteArray(2000, 'b'));
        // Both times fall in second 1797501933. The fraction is cut off, not rounded: .7 rounded
        // up would give the second event a stamp of its own.
        const CameraEventDTO first = clipEvent(QStringLiteral("ev-a"), 1797501933.2, 3000);
        const CameraEventDTO second = clipEvent(QStringLiteral("ev-b"), 1797501933.7, 2000);
        // Only the folders tell the two clips apart; the file names are equal.
        QVERIFY(CameraEventSheetModel::clipPath(first) != CameraEventSheetModel::clipPath(second));
        QCOMPARE(QFileInfo(CameraEventSheetModel::clipPath(first)).fileName(),
                 QFileInfo(CameraEventSheetModel::clipPath(second)).fileName());

        // Both clips are fetched before either is read, so a second download overwriting the first
        // would show below.
        for (const CameraEventDTO &event : {first, second}) {
            sheet = std::make_unique<CameraEventSheetModel>();
            sheet->show(event);
            QTRY_VERIFY(!sheet->clipUrl().isEmpty());
        }
        QCOMPARE(contents(CameraEventSheetModel::clipPath(first)), QByteArray(3000, 'a'));
        QCOMPARE(contents(CameraEventSheetModel::clipPath(second)), QByteArray(2000, 'b'));
    }

    void theStampAndTitle_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("title");
        // 1797501933 is 10:05:33 in UTC, so the row holds only where times are shown in UTC. The
        // title has a narrow no-break space before AM, and the stamp has dots where a time would
        // have colons.
        QTest::newRow("a time") << 1797501933.0 << "2026-12-17 at 10.05.33" << u"Dec 17, 2026, 10:05\u202FAM"_qs;
        // A 64-bit integer ends near 9.2e18, so 1e20 can't be converted to whole seconds. There is
        // no stamp then, and the title is a dash.
        QTest::newRow("beyond 64 bits") << 1e20 << ""
                                        << "–";
        QTest::newRow("not a number") << std::nan("") << ""
                                      << "–";
    }

    void theStampAndTitle()
    {
        QFETCH(double, at);
        QFETCH(QString, stamp);
        QFETCH(QString, title);
        // No stamp at all and an empty one compare alike here.
        QCOMPARE(CameraEventSheetModel::fileStamp(at).value_or(QString()), stamp);
        CameraEventDTO event = clipEvent(QStringLiteral("ev-1"), at, 0);
        event.clipSeconds.reset();
        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(event);
        QCOMPARE(sheet->title(), title);
        // Without a stamp the name loses the blank before it as well, and the clip still has a
        // usable file name.
        QCOMPARE(QFileInfo(CameraEventSheetModel::clipPath(event)).fileName(),
                 stamp.isEmpty() ? "Security camera.mp4" : "Security camera " + stamp + ".mp4");
    }

    // An event without a clip asks nothing; its photo is handed on from a private file named by
    // its id's hash, and saved to the library's security camera album.
    void aPhotoGoesThroughAPrivateFile()
    {
        // Used as a file name, this id would lead out of the photos folder. Its hash is
        // hexadecimal digits alone, so the file stays inside, as the path check below shows.
        CameraEventDTO event = clipEvent(QStringLiteral("../ev-photo"), 1797501933, 0);
        event.clipSeconds.reset();
        event.clipBytes.reset();
        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(event);
        // Sharing and saving both need the photo, which is decoded only after show() has returned.
        QTRY_VERIFY(sheet->hasPhoto());
        QVERIFY(!sheet->isDownloading());

        // In place before share() is called, to record the path handed on.
        FakeShareSheet shareSheet;
        sheet->share();
        QCOMPARE(shareSheet.asked.size(), 1);
        const QFileInfo shared(shareSheet.asked.first());
        QCOMPARE(shared.path(), CameraEventSheetModel::photosFolder());
        QCOMPARE(shared.fileName().size(), 64 + 4); // a SHA-256 in hexadecimal, and ".jpg"
        // The mask covers the rights of the group and of others. None may be set on the folder,
        // which keeps other users from the photo whatever the file's own rights.
        QCOMPARE(QFile(shared.path()).permissions() & 0x0077, QFile::Permissions());
        // The computer's JPEG is handed on byte for byte, not encoded again.
        QCOMPARE(contents(shared.filePath()), *event.thumb.bytes());

        FakePhotoLibrary photos;
        sheet->save();
        QTRY_COMPARE(sheet->notice(), "The photo is in your Pictures.");
        QCOMPARE(photos.saved.size(), 1);
        QCOMPARE(photos.saved.first().second, false);
        QCOMPARE(photos.albums, QStringList{"Security camera"});
        QCOMPARE(callsOf(QStringLiteral("camera.clip")), 0);
    }

private:
    // A member rather than a local, so cleanup() can drop the sheet even when a failed check has
    // left the test early.
    std::unique_ptr<CameraEventSheetModel> sheet;
};

QTEST_GUILESS_MAIN(CameraEventSheetTest)
#include "tst_camera_event_sheet.moc"
