// The event sheet in real QML, offscreen, against the test computer, in the dark Quill look,
// White and Black; its screenshots are left in the build folder.

#include "support/FakeShareSheet.h"
#include "support/Jpeg.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"

#include "areas/CameraArea.h"
#include "areas/TossArea.h"
#include "camera/CameraEventSheetModel.h"
#include "kit/Palette.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScopeGuard>
#include <QtTest>

#include "KestrelModules.h"

using testsupport::findItem;
using testsupport::shownTexts;

namespace {

// The yard as the camera photographed it: grass under a dusk sky, a fence.
QString yardPhoto()
{
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 140);
    sky.setColorAt(0, QColor(0x25, 0x33, 0x6b));
    sky.setColorAt(1, QColor(0xd8, 0x8a, 0x4a));
    painter.fillRect(0, 0, 320, 140, sky);
    painter.fillRect(0, 140, 320, 100, QColor(0x3a, 0x6b, 0x35));
    for (int post = 10; post < 320; post += 30)
        painter.fillRect(post, 110, 8, 50, QColor(0x8a, 0x6a, 0x4a));
    painter.end();
    return QString::fromLatin1(testsupport::jpegOf(image).toBase64());
}

CameraEventDTO cameraEvent(const QString &id, bool withClip)
{
    CameraEventDTO event;
    event.id = id;
    event.at = 1797501933;
    event.thumb.text = yardPhoto();
    if (withClip) {
        event.clipSeconds = 30;
        event.clipBytes = 250000;
    }
    return event;
}

} // namespace

class CameraSheetViewTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init()
    {
        testsupport::clearDefaults();
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        QDir(CameraEventSheetModel::clipsFolder()).removeRecursively();
        computer->area<peer::CameraArea>().clips.insert(QStringLiteral("ev-1"), peer::TossArea::pattern(0, 250000));
    }

    void cleanup()
    {
        closeViews();
        sheet.reset();
        stopViews();
    }

    void looks_data() { testsupport::addLookRows(); }

    // Qt Multimedia's QML loads with the first clip to play, not with the sheet: first in this
    // program, so nothing has loaded it before.
    void qtMultimediaLoadsWithTheFirstClip()
    {
        const auto multimediaMapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libquickmultimediaplugin.so");
        };
        QVERIFY(!multimediaMapped());
        computer->fault(QStringLiteral("camera.clip"), peer::Fault::hold());
        QQuickItem *shown = open(QStringLiteral("quill"), cameraEvent(QStringLiteral("ev-1"), true));
        QVERIFY(shown);
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QVERIFY(findItem(shown, "progressPanel")->isVisible());
        QVERIFY(!findItem(shown, "clipVideo"));
        QVERIFY(!multimediaMapped());

        computer->release(QStringLiteral("camera.clip"));
        QTRY_VERIFY2(!sheet->clipUrl().isEmpty(), qPrintable(sheet->problem()));
        QVERIFY(multimediaMapped());
        // The test computer's clip is no video: the player says so and goes.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->playbackProblem().isEmpty(), 10000);
        QTRY_VERIFY(!findItem(shown, "clipVideo"));
    }

    // The photo with the clip's progress over it, then the clip. The test computer's clip is not
    // a video the player can play: the sheet says so in place and still offers the clip.
    void theClipComesThenCannotPlay_data() { looks_data(); }
    void theClipComesThenCannotPlay()
    {
        QFETCH(QString, look);
        computer->fault(QStringLiteral("camera.clip"), peer::Fault::delay(0));
        computer->fault(QStringLiteral("camera.clip"), peer::Fault::hold());
        QQuickItem *shown = open(look, cameraEvent(QStringLiteral("ev-1"), true));
        QVERIFY(shown);
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QTRY_COMPARE(shownTexts(shown, "progressText"), QStringList{"Getting the clip… 40%"});
        QCOMPARE(shownTexts(shown, "sheetTitle"), QStringList{u"Dec 17, 2026, 10:05\u202FAM"_qs});
        QVERIFY(!findItem(shown, "shareRows")->isVisible());
        QTest::qWait(100);
        screenshot(QStringLiteral("camera-sheet-progress-%1.png").arg(look));

        computer->release(QStringLiteral("camera.clip"));
        QTRY_VERIFY2(!sheet->clipUrl().isEmpty(), qPrintable(sheet->problem()));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->playbackProblem().isEmpty(), 10000);
        QTRY_COMPARE(shownTexts(shown, "sheetProblem"),
                     QStringList{"This clip can't be played here. You can still save or share it."});
        QVERIFY(!findItem(shown, "progressPanel")->isVisible());
        QVERIFY(findItem(shown, "eventPhoto")->isVisible());
        QCOMPARE(shownTexts(shown, "wideButtonText"), (QStringList{"Save or share the clip", "Save Video"}));
        QTest::qWait(100);
        screenshot(QStringLiteral("camera-sheet-unplayable-%1.png").arg(look));
        const QStringList past = testsupport::pastRight(shown, window->width());
        QVERIFY2(past.isEmpty(), qPrintable(past.join(QStringLiteral("; "))));

        FakeShareSheet shareSheet;
        testsupport::click(findItem(shown, "shareButton"));
        QCOMPARE(shareSheet.asked,
                 QStringList{CameraEventSheetModel::clipPath(cameraEvent(QStringLiteral("ev-1"), true))});
    }

    // An event without a clip: its photo and its share, and nothing asked of the computer.
    void aPhotoOnly_data() { looks_data(); }
    void aPhotoOnly()
    {
        QFETCH(QString, look);
        QQuickItem *shown = open(look, cameraEvent(QStringLiteral("ev-2"), false));
        QVERIFY(shown);
        QTRY_VERIFY(sheet->hasPhoto());
        QCOMPARE(shownTexts(shown, "wideButtonText"), (QStringList{"Save or share the photo", "Save Photo"}));
        QVERIFY(!findItem(shown, "progressPanel")->isVisible());
        QVERIFY(!findItem(shown, "shareNote")->isVisible());
        QTest::qWait(100);
        screenshot(QStringLiteral("camera-sheet-photo-%1.png").arg(look));
        QCOMPARE(callsOf(QStringLiteral("camera.clip")), 0);
    }

    // Done closes the sheet half-way through the clip: the download stops and leaves no file.
    void doneStopsTheDownload()
    {
        computer->fault(QStringLiteral("camera.clip"), peer::Fault::hold());
        QQuickItem *shown = open(QStringLiteral("quill"), cameraEvent(QStringLiteral("ev-1"), true));
        QVERIFY(shown);
        QTRY_COMPARE(computer->heldAnswers(), 1);
        testsupport::click(findItem(shown, "sheetConfirm"));
        QTRY_VERIFY(!sheet->isDownloading());
        QTRY_VERIFY(!testsupport::shownItem(window.get(), QStringLiteral("sheetTitle")));
        QStringList left;
        for (QDirIterator it(CameraEventSheetModel::clipsFolder(), QDir::Files | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            left << it.next();
        QCOMPARE(left, QStringList());
        computer->release(QStringLiteral("camera.clip"));
    }

private:
    // The sheet for `shownEvent`, open in a phone-sized window in `look`.
    QQuickItem *open(const QString &look, const CameraEventDTO &shownEvent)
    {
        AppLook::shared().setBackground(look);
        sheet = std::make_unique<CameraEventSheetModel>();
        sheet->show(shownEvent);
        openWindow("import QtQuick\nimport Kestrel.Camera\n"
                   "Window { width: 390; height: 844; visible: true\n"
                   "  CameraEventSheet { model: sheetModel; Component.onCompleted: open() } }",
                   844, {{QStringLiteral("sheetModel"), QVariant::fromValue(sheet.get())}});
        if (!window)
            return nullptr;
        window->setColor(LookStore::pageColor());
        // The overlay that shows the sheet lies in the window's content item.
        const bool opened = QTest::qWaitFor(
            [&] { return testsupport::shownItem(window.get(), QStringLiteral("sheetTitle")); });
        return opened ? window->contentItem() : nullptr;
    }

    std::unique_ptr<CameraEventSheetModel> sheet;
};

QTEST_MAIN(CameraSheetViewTest)
#include "tst_camera_sheet_view.moc"
