// The photo picker: the desktop's chooser when there is one, else the kit's own sheet, shown in
// real QML at a phone's width in every look; its screenshots are left in the build folder.
#include "support/Contrast.h"
#include "support/QuickItems.h"

#include "kit/AppLook.h"
#include "kit/PhotoPickerModel.h"
#include "platform/FileChooser.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include "KestrelModules.h"

using testsupport::findItem;
using testsupport::shownTexts;

namespace {

// A desktop with a chooser that answers every request with `files`, or with none.
class FakeChooser final : public platform::FileChooser
{
public:
    std::optional<QList<QUrl>> files; // none: the desktop has no chooser
    QList<Request> asked;

    void open(const Request &request, QObject *tag) override
    {
        asked << request;
        QMetaObject::invokeMethod(
            this,
            [this, tag] {
                if (files)
                    emit picked(tag, *files);
                else
                    emit absent(tag);
            },
            Qt::QueuedConnection);
    }

private:
    const Scope m_scope{*this};
};

const QString longName = QStringLiteral(
    "A photo from a camera that names everything at length, 2026-12-24 at 17.45.03.jpeg");

} // namespace

class PhotoPickerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    std::optional<FakeChooser> chooser;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    QQuickItem *root() const { return window->contentItem(); }
    QObject *picker() const { return window->findChild<QObject *>(QStringLiteral("photoPicker")); }
    QString path(const QString &name) const { return folder.filePath(name); }

    void touch(const QString &name, qint64 size = 2400)
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }

    void open(bool multiple)
    {
        engine = std::make_unique<QQmlEngine>();
        engine->rootContext()->setContextProperty(QStringLiteral("pictures"), QUrl::fromLocalFile(folder.path()));
        engine->rootContext()->setContextProperty(QStringLiteral("several"), multiple);
        QString problem;
        window = testsupport::showWindow(*engine,
                                         "import QtQuick\nimport Kestrel.Kit\n"
                                         "Window { width: 390; height: 760; visible: true\n"
                                         "  PhotoPicker { objectName: 'photoPicker'; title: 'Photo'\n"
                                         "    nameFilters: ['Images (*.jpg *.jpeg *.png)']\n"
                                         "    currentFolder: pictures; multiple: several\n"
                                         "    property int accepts: 0\n"
                                         "    onAccepted: accepts += 1 } }",
                                         &problem);
        QVERIFY2(window, qPrintable(problem));
        QMetaObject::invokeMethod(picker(), "open");
    }

    QStringList rows() const { return shownTexts(root(), QStringLiteral("pickerName")); }

    QQuickItem *row(const QString &name) const
    {
        for (QQuickItem *item : testsupport::everyItem(root()))
            if (item->objectName() == QLatin1String("pickerRow") && item->property("name").toString() == name
                && item->window() && item->isVisible())
                return item;
        return nullptr;
    }

    QQuickItem *sheetBar() const { return findItem(root(), QStringLiteral("sheetBar")); }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        touch(QStringLiteral("IMG_0002.JPG"));
        touch(QStringLiteral("IMG_0010.jpg"), 3'400'000);
        touch(longName);
        touch(QStringLiteral("notes.txt"));
        touch(QStringLiteral(".hidden.jpg"));
        touch(QStringLiteral("receipts/till.png"));
        touch(QStringLiteral("Holiday/beach.jpeg"));
    }

    void init() { chooser.emplace(); }

    void cleanup()
    {
        window.reset();
        engine.reset();
        chooser.reset();
    }

    void withoutTheDesktopsChooserItsOwnSheetIsReadable_data() { testsupport::addLookRows(); }

    void withoutTheDesktopsChooserItsOwnSheetIsReadable()
    {
        QFETCH(QString, look);
        const auto back = qScopeGuard([] { AppLook::shared().setBackground(QStringLiteral("system")); });
        AppLook::shared().setBackground(look);
        open(false);

        QTRY_VERIFY(sheetBar() && sheetBar()->isVisible());
        QCOMPARE(chooser->asked.size(), 1);
        QCOMPARE(chooser->asked.first().title, "Photo");
        QCOMPARE(chooser->asked.first().folder, QUrl::fromLocalFile(folder.path()));
        // Folders first, then the photos the filter lets through, in the order of their numbers.
        QTRY_COMPARE(rows(), (QStringList{"Holiday", "receipts", longName, "IMG_0002.JPG", "IMG_0010.jpg"}));
        QCOMPARE(shownTexts(root(), "pickerFolder"), QStringList{QFileInfo(folder.path()).fileName()});
        QCOMPARE(shownTexts(root(), "pickerDetail"), (QStringList{"2 KB", "2 KB", "3.4 MB"}));
        QVERIFY(!shownTexts(root(), "pickerLocation").first().isEmpty());
        QCOMPARE(testsupport::pastRight(root(), window->width()), QStringList());
        QTest::qWait(400); // the sheet's entrance
        const QImage frame = window->grabWindow();
        QStringList faint;
        for (const testsupport::FaintText &text : testsupport::faintTexts(root(), frame))
            faint << text.describe();
        QCOMPARE(faint, QStringList());
        QVERIFY(
            testsupport::screenshot(window.get(), QStringLiteral(KX_SCREENSHOT_DIR "/photo-picker-") + look + ".png"));
    }

    void aTapOpensAFolderAndPicksAPhoto()
    {
        open(false);
        QTRY_VERIFY(row("Holiday"));

        testsupport::click(row("Holiday"));
        QTRY_COMPARE(rows(), QStringList{"beach.jpeg"});
        QCOMPARE(shownTexts(root(), "pickerFolder"), QStringList{"Holiday"});
        testsupport::click(findItem(root(), "pickerUp"));
        QTRY_VERIFY(rows().contains("receipts"));
        testsupport::click(row("receipts"));
        QTRY_VERIFY(row("till.png"));
        testsupport::click(row("till.png"));

        QTRY_COMPARE(picker()->property("accepts").toInt(), 1);
        QCOMPARE(picker()->property("selectedFile").toUrl(), QUrl::fromLocalFile(path("receipts/till.png")));
        QTRY_VERIFY(!sheetBar() || !sheetBar()->isVisible());
    }

    void severalAreMarkedThenAdded()
    {
        open(true);
        QTRY_VERIFY(row("IMG_0010.jpg"));
        QVERIFY(!findItem(root(), "sheetConfirm")->isEnabled());

        testsupport::click(row("IMG_0010.jpg"));
        testsupport::click(row("IMG_0002.JPG"));
        testsupport::click(row(longName));
        testsupport::click(row(longName)); // unmarked again
        QQuickItem *add = findItem(root(), "sheetConfirm");
        QCOMPARE(add->property("contentItem").value<QQuickItem *>()->property("text").toString(), "Add 2");
        QVERIFY(add->isEnabled());
        QCOMPARE(picker()->property("accepts").toInt(), 0);
        testsupport::click(findItem(root(), "sheetConfirm"));

        QTRY_COMPARE(picker()->property("accepts").toInt(), 1);
        QCOMPARE(picker()->property("selectedFiles").value<QList<QUrl>>(),
                 (QList<QUrl>{QUrl::fromLocalFile(path("IMG_0010.jpg")), QUrl::fromLocalFile(path("IMG_0002.JPG"))}));
    }

    void theDesktopsChooserIsUsedWhereThereIsOne()
    {
        const QList<QUrl> picked{QUrl::fromLocalFile(path("IMG_0002.JPG"))};
        chooser->files = picked;
        open(true);

        QTRY_COMPARE(picker()->property("accepts").toInt(), 1);
        QCOMPARE(picker()->property("selectedFiles").value<QList<QUrl>>(), picked);
        QVERIFY(chooser->asked.first().multiple);
        QCOMPARE(chooser->asked.first().nameFilters, QStringList{"Images (*.jpg *.jpeg *.png)"});
        QVERIFY(!sheetBar() || !sheetBar()->isVisible());
    }

    void aFolderThatIsNotThereListsTheHomeFolder()
    {
        PhotoPickerModel model;
        model.setFolder(QUrl::fromLocalFile(path("no such folder")));
        QCOMPARE(model.folder(), QUrl::fromLocalFile(QDir::homePath()));
        QCOMPARE(model.location(), "~");
        model.setFolder(QUrl(QStringLiteral("https://example.com/photos")));
        QCOMPARE(model.folder(), QUrl::fromLocalFile(QDir::homePath()));
    }
};

QTEST_MAIN(PhotoPickerTest)
#include "tst_photo_picker.moc"
