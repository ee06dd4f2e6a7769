// Every screen of the screen table, with each of its sheets and dialogs, can be read in the
// White, Quill and Black looks, on a light and a dark accent, whatever the system's palette: the
// program's own window, offscreen, paired with the test computer. Screenshots of the Quill look
// are left in the build folder.

#include "support/Contrast.h"
#include "support/TestParts.h"
#include "support/ViewFixture.h"

#include "kit/Screens.h"

#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QSet>
#include <QtTest>

#include <functional>

#include "KestrelModules.h"

using namespace testsupport;

namespace {

struct Look
{
    const char *background;
    const char *accent;
    bool darkSystem;

    QString name() const
    {
        return QStringLiteral("%1/%2/%3").arg(background, accent, darkSystem ? "dark system" : "light system");
    }
};

// Quill cyan is light (dark ink on it), orange dark (white on it). The test runs in parts side by
// side, each wearing its share of them.
const QList<Look> &looks()
{
    static const QList<Look> all = [] {
        QList<Look> list;
        for (const char *background : {"quill", "white", "black"}) {
            for (const char *accent : {"cyan", "orange"}) {
                for (bool darkSystem : {false, true})
                    list.append({background, accent, darkSystem});
            }
        }
        return testsupport::partOf(list);
    }();
    return all;
}

// A desktop's dark palette: light text on dark controls.
QPalette darkDesktop()
{
    QPalette palette(Qt::white, QColor(0x35, 0x35, 0x35), QColor(0x50, 0x50, 0x50), QColor(0x20, 0x20, 0x20),
                     QColor(0x2A, 0x2A, 0x2A), Qt::white, Qt::white, QColor(0x1E, 0x1E, 0x1E),
                     QColor(0x2D, 0x2D, 0x2D));
    palette.setColor(QPalette::Highlight, QColor(0x3D, 0x7E, 0xFF));
    palette.setColor(QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA0));
    return palette;
}

bool isPopup(const QObject *object)
{
    return object->inherits("QQuickPopup");
}

// The popups declared at or under `item`, delegates' too; those made on demand (`OnDemand`) are
// made first.
void findPopups(QQuickItem *item, QList<QObject *> &found)
{
    if (item->metaObject()->indexOfMethod("make()") >= 0)
        QMetaObject::invokeMethod(item, "make");
    for (QObject *child : item->children()) {
        if (isPopup(child) && !found.contains(child))
            found.append(child);
    }
    for (QQuickItem *child : item->childItems())
        findPopups(child, found);
}

QObject *modelOf(QQuickItem *screen, const char *type)
{
    for (QObject *child : screen->children()) {
        if (child->inherits(type))
            return child;
    }
    return nullptr;
}

QQuickItem *popupItem(QObject *popup)
{
    auto *content = popup->property("contentItem").value<QQuickItem *>();
    return content ? content->parentItem() : nullptr;
}

bool isEditable(const QQuickItem *item)
{
    return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        && !item->property("readOnly").toBool();
}

void findFields(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    if (isEditable(item))
        found.append(item);
    for (QQuickItem *child : item->childItems())
        findFields(child, found);
}

} // namespace

class LookContrastTest : public QObject, public ViewFixture
{
    Q_OBJECT

    QPalette lightDesktop;
    QQuickItem *more = nullptr;

    void wear(const Look &look)
    {
        QGuiApplication::setPalette(look.darkSystem ? darkDesktop() : lightDesktop);
        AppLook::shared().setBackground(QLatin1String(look.background));
        AppLook::shared().setAccent(QLatin1String(look.accent));
        QTest::qWait(20); // a frame for what animates a colour change
    }

    // The window once two frames in a row are alike: a palette change reaches the items through
    // posted events, which a loaded machine may take a while to deliver.
    QImage settledFrame()
    {
        QImage frame = window->grabWindow();
        for (int tries = 0; tries < 40; ++tries) {
            QTest::qWait(50);
            QImage next = window->grabWindow();
            if (next == frame)
                break;
            frame = std::move(next);
        }
        return frame;
    }

    // In every look, the faint texts at or under what `show` gives, which it shows once the look
    // is worn (null when it cannot); the Quill look's frame saved as `shot`.
    QStringList faintInEveryLook(const std::function<QQuickItem *()> &show, const QString &shot)
    {
        QStringList faults;
        for (const Look &look : looks()) {
            wear(look);
            QQuickItem *root = show();
            if (!root) {
                faults << look.name() + ": " + shot + " is not shown";
                continue;
            }
            const QImage frame = settledFrame();
            for (const FaintText &faint : faintTexts(root, frame))
                faults << look.name() + ": " + faint.describe();
            if (look.background == QLatin1String("quill") && look.accent == QLatin1String("cyan") && !look.darkSystem)
                frame.save(QStringLiteral(KX_SCREENSHOT_DIR "/") + shot + ".png");
        }
        return faults;
    }

    // The popup open, once it has come in; null when it does not. The power dialog opens as the
    // user opens it, by choosing an action on its card: only then does it have its words.
    static QQuickItem *opened(QQuickItem *screen, QObject *popup)
    {
        if (popup->objectName() == QLatin1String("powerDialog")) {
            QQuickItem *card = findItem(screen, QStringLiteral("powerCard"));
            auto *model = card ? card->property("model").value<QObject *>() : nullptr;
            if (!model)
                return nullptr;
            QMetaObject::invokeMethod(model, "ask", Q_ARG(QString, QStringLiteral("shutDown")));
        } else {
            QMetaObject::invokeMethod(popup, "open");
        }
        return QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 3000) ? popupItem(popup)
                                                                                             : nullptr;
    }

    static void closed(QObject *popup)
    {
        QMetaObject::invokeMethod(popup, "close");
        (void)QTest::qWaitFor([popup] { return !popup->property("visible").toBool(); }, 3000);
    }

    QQuickItem *shownScreen() { return more->property("current").value<QQuickItem *>(); }

    // The screen shown, in every look: as it comes, with words typed into its fields, and with
    // each of its popups opened in each look (an open popup keeps the palette it opened with).
    QStringList faintOnScreen(const QString &name)
    {
        QQuickItem *screen = shownScreen();
        const auto whole = [this] { return window->contentItem(); };
        QStringList faults = faintInEveryLook(whole, name);

        QList<QQuickItem *> fields;
        findFields(screen, fields);
        for (QQuickItem *field : fields)
            field->setProperty("text", QStringLiteral("Typed words"));
        if (!fields.isEmpty())
            faults << faintInEveryLook(whole, name + "-typed");
        for (QQuickItem *field : fields)
            field->setProperty("text", QString());

        QList<QObject *> popups;
        findPopups(screen, popups);
        QObject *last = nullptr;
        const auto popupShown = [&last, screen](QObject *popup) {
            return [&last, screen, popup] {
                if (last)
                    closed(last);
                last = popup;
                return opened(screen, popup);
            };
        };
        for (QObject *popup : popups)
            faults << faintInEveryLook(popupShown(popup), name + "-" + popup->objectName());
        if (last)
            closed(last);
        return faults;
    }

    // Until the stack's push has ended and the screen has what it shows first.
    void settleScreen()
    {
        QTRY_VERIFY(!findItem(more, QStringLiteral("stackViews"))->property("busy").toBool());
        // A screen whose computer never answers stays on its spinner.
        (void)QTest::qWaitFor([this] { return !shownItem(window.get(), QStringLiteral("loadingSpinner")); }, 5000);
        QTest::qWait(300); // replies applied, rows laid out
    }

private slots:
    void initTestCase()
    {
        QDir().mkpath(QStringLiteral(KX_SCREENSHOT_DIR));
        QVERIFY2(!looks().isEmpty(), "this part wears no look");
        lightDesktop = QGuiApplication::palette();
        QVERIFY(start());
        QCOMPARE(pair(), QStringLiteral("value"));
        openWindow("import Kestrel.App\nMain { width: 390; height: 844 }");
        QTRY_VERIFY(shownItem(window.get(), QStringLiteral("mainTabs")));
        click(shownItem(window.get(), QStringLiteral("tab4")));
        more = shownItem(window.get(), QStringLiteral("tabPage4"));
        QVERIFY(more);
    }

    // Back to More's first screen.
    void cleanup()
    {
        QMetaObject::invokeMethod(more, "back");
        QTRY_COMPARE(more->property("depth").toInt(), 1);
        settleScreen();
    }

    void cleanupTestCase()
    {
        stopViews();
        QGuiApplication::setPalette(lightDesktop);
    }

    void everyScreenIsReadable_data()
    {
        QTest::addColumn<QString>("id");
        for (const QString &id : ScreenTable::ids())
            QTest::newRow(qPrintable(id)) << id;
    }

    void everyScreenIsReadable()
    {
        QFETCH(QString, id);
        QVERIFY(QMetaObject::invokeMethod(more, "open", Q_ARG(QVariant, id), Q_ARG(QVariant, QVariant())));
        settleScreen();
        QStringList faults = faintOnScreen(id);
        // The trackpad's motion mode, with its own sheet.
        if (QObject *trackpad = modelOf(shownScreen(), "TrackpadScreenModel")) {
            trackpad->setProperty("mode", QStringLiteral("motion"));
            QTRY_VERIFY(shownItem(window.get(), QStringLiteral("motionPadView")));
            faults << faintOnScreen(id + "-motion");
        }
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 faint texts, the first:\n").arg(faults.size())
                            + faults.mid(0, 25).join('\n')));
    }

    // More's own list, the first screen of its stack, with its navigation title.
    void moreIsReadable()
    {
        settleScreen();
        QCOMPARE(shownTexts(more, QStringLiteral("screenTitle")), QStringList{"More"});
        const QStringList faults = faintOnScreen(QStringLiteral("more-first"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 25).join('\n')));
    }
};

QTEST_MAIN(LookContrastTest)
#include "tst_look_contrast.moc"
