// The translator page in real QML, offscreen, opened through the screen table against the test
// computer: English to Spanish on this machine's apertium, Hebrew through the computer, a
// conversation, a photo's lines and the phrasebook, a megabyte's result in it too; its screenshots
// are left in the build folder.

#include "support/FakePickedItem.h"
#include "support/Png.h"
#include "support/RecordingHaptics.h"
#include "support/ViewFixture.h"

#include "kit/AppLook.h"
#include "platform/Defaults.h"
#include "translate/EntryPreview.h"
#include "translate/PhoneTranslator.h"
#include "translate/PhotoTabModel.h"
#include "translate/TalkTabModel.h"
#include "translate/TextTabModel.h"
#include "translate/TranslateLanguages.h"
#include "translate/TranslateScreenModel.h"
#include "wire/Record.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPainter>
#include <QQmlIncubationController>
#include <QtTest>

#include <algorithm>

#include "KestrelModules.h"

using testsupport::findItem;
using testsupport::shownItem;
using testsupport::shownTexts;

namespace {

QImage menuPicture()
{
    QImage image(900, 420, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xEE, 0xDD));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(60);
    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    painter.drawText(60, 140, QStringLiteral("The black cat"));
    painter.drawText(60, 280, QStringLiteral("Good morning"));
    return image;
}

} // namespace

class TranslateViewTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    std::unique_ptr<RecordingHaptics> haptics;
    std::unique_ptr<PhoneTranslator> translator;
    std::unique_ptr<PhoneTranslator::Scope> translatorInPlace;

    TranslateScreenModel *model() const
    {
        QQuickItem *screen = shownItem(window.get(), "translateScreen");
        return screen ? screen->property("model").value<TranslateScreenModel *>() : nullptr;
    }

    void open()
    {
        ViewFixture::open(QStringLiteral("translate"), 1200);
        QTRY_VERIFY(model());
    }

    void chooseTab(const QString &label)
    {
        for (QQuickItem *item : testsupport::everyItem(shownItem(window.get(), "tabPicker"))) {
            if (item->objectName() == "segment" && findItem(item, "segmentText")
                && findItem(item, "segmentText")->property("text").toString() == label) {
                testsupport::click(item);
                return;
            }
        }
        QFAIL(qPrintable("no tab " + label));
    }

    void save(const QString &name)
    {
        QTest::qWait(400); // the stack's push and the tab's layout
        ViewFixture::save(name);
    }

    // Holds a talk button, is heard saying `words` and lets go; the turn is added.
    void talk(const QString &button, const QString &locale, const QString &words)
    {
        std::shared_ptr<FakeSpeechRecognizer> &recognizer = backends.recognizers.offered[locale];
        if (!recognizer)
            recognizer = std::make_shared<FakeSpeechRecognizer>();
        const qsizetype turns = shownTexts(root(), "bubbleDetail").size();
        QQuickItem *held = shownItem(window.get(), button);
        QVERIFY(held);
        const QPoint centre = held->mapToScene(QPointF(held->width() / 2, held->height() / 2)).toPoint();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
        QVERIFY(backends.permissions.answerSpeech(true));
        QVERIFY(backends.permissions.answerMicrophone(true));
        QTRY_VERIFY(shownItem(window.get(), "hearing"));
        QCOMPARE(shownTexts(root(), "hearing"), QStringList{"Listening…"});
        recognizer->recognitions.last()->hear(words);
        QTRY_COMPARE(shownTexts(root(), "hearing"), QStringList{words});
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE_WITH_TIMEOUT(shownTexts(root(), "bubbleDetail").size(), turns + 1, 20000);
    }

    // Hebrew typed and translated into Japanese by the computer, which answers every text with
    // `result`: the result shown, with its reading in Latin letters, which is returned.
    QString showJapanese(const QString &result)
    {
        computer->handle(QStringLiteral("translate.online"), [result](const peer::Call &call) {
            QJsonArray answers;
            for (qsizetype n = call.params.value(QStringLiteral("texts")).toArray().size(); n > 0; --n)
                answers.append(result);
            return peer::Outcome::success(answers);
        });
        platform::standardDefaults()->setValue(TranslateLanguages::fromKey, "he");
        platform::standardDefaults()->setValue(TranslateLanguages::toKey, "ja");
        open();
        if (QTest::currentTestFailed())
            return {};
        findItem(root(), "inputField")->setProperty("text", "שלום, מה שלומך?");
        // A megabyte is read in Latin letters in seconds.
        if (!QTest::qWaitFor([&] { return shownItem(window.get(), "outputRomanized") != nullptr; }, 120000))
            return {};
        return shownTexts(root(), "outputText") == QStringList{result} ? shownTexts(root(), "outputRomanized").value(0)
                                                                       : QString();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void init()
    {
        for (const QString &key : {TranslateScreenModel::tabKey, TranslateLanguages::fromKey, TranslateLanguages::toKey,
                                   PhoneTranslator::key})
            platform::standardDefaults()->remove(key);
        renewBackends();
        haptics = std::make_unique<RecordingHaptics>();
        translator = std::make_unique<PhoneTranslator>();
        translatorInPlace = std::make_unique<PhoneTranslator::Scope>(*translator);
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }

    void cleanup()
    {
        stopViews();
        translatorInPlace.reset();
        translator.reset();
        haptics.reset();
    }

    // A first start: the Text tab, Detect and Japanese, the swap off.
    void firstStart()
    {
        open();
        QCOMPARE(shownTexts(root(), "languageChoice"), (QStringList{"Detect", "Japanese"}));
        QCOMPARE(shownItem(window.get(), "swapButton")->isEnabled(), false);
        QVERIFY(shownItem(window.get(), "textTab"));
        QCOMPARE(shownTexts(root(), "cardTitle"), (QStringList{"Detect language", "Japanese"}));
        QCOMPARE(shownItem(window.get(), "resultButtons")->isEnabled(), false);
        QVERIFY(!shownItem(window.get(), "shareButton"));
        QVERIFY(!shownItem(window.get(), "translateProblem"));
    }

    // The page's first frame shows the bar and the tab strip; the tab it opens on and the lines
    // under it come after that frame, even with nothing incubating them between frames, and a tab
    // tapped is made in the tap's own turn, so the tap's frame shows it.
    void theOpeningTabComesAfterTheFirstFrame()
    {
        platform::standardDefaults()->setValue(TranslateScreenModel::tabKey, QStringLiteral("phrasebook"));
        translator->record(QStringLiteral("Good morning"), QStringLiteral("Buenos días"), QStringLiteral("en"),
                           QStringLiteral("es"));
        translator->toggleSaved(translator->history().first());
        QQmlIncubationController held; // incubates nothing unless asked
        openWindow("import QtQuick\nWindow { width: 390; height: 844; visible: true }", 1200);
        engine->setIncubationController(&held);
        window->setColor(LookStore::pageColor());
        QString problem;
        stack = testsupport::showStack(*engine, *window, QStringLiteral("translate"), &problem);
        QVERIFY2(stack, qPrintable(problem));
        QVERIFY(model());
        QVERIFY(findItem(root(), "tabPicker"));
        QVERIFY(findItem(root(), "fromPicker"));
        QVERIFY(!findItem(root(), "savedTab"));
        QVERIFY(!findItem(root(), "footnote"));

        int frames = 0;
        bool tabInFirstFrame = false;
        QObject watching;
        connect(window.get(), &QQuickWindow::frameSwapped, &watching, [&] {
            if (frames++ == 0)
                tabInFirstFrame = findItem(root(), "savedTab") != nullptr;
        });
        QTRY_VERIFY(shownItem(window.get(), "savedTab"));
        QVERIFY(frames > 0);
        QVERIFY(!tabInFirstFrame);
        QCOMPARE(held.incubatingObjectCount(), 0);
        QTRY_COMPARE(shownTexts(root(), "entryResult"), QStringList{"Buenos días"});
        QVERIFY(shownItem(window.get(), "footnote"));

        QVERIFY(!findItem(root(), "textTab"));
        chooseTab("Text");
        QCOMPARE(model()->tab(), TranslateScreenModel::Tab::Text);
        QVERIFY(shownItem(window.get(), "textTab"));
        QVERIFY(!shownItem(window.get(), "savedTab"));
    }

    // A picker's list of every language is made at its first tap: a language chosen there is the
    // page's, and the picker shows its name; "From" lists Detect first.
    void aLanguageChosenFromItsList()
    {
        open();
        QVERIFY(!findItem(root(), "language_es"));
        testsupport::click(shownItem(window.get(), "toPicker"));
        QTRY_VERIFY(shownItem(window.get(), "language_es"));
        QVERIFY(!shownItem(window.get(), "language_auto"));
        QCOMPARE(shownTexts(root(), "language_es"), QStringList{"Spanish"});
        testsupport::click(shownItem(window.get(), "language_es"));
        QTRY_COMPARE(model()->to(), "es");
        QTRY_COMPARE(shownTexts(root(), "languageChoice"), (QStringList{"Detect", "Spanish"}));

        testsupport::click(shownItem(window.get(), "fromPicker"));
        QTRY_VERIFY(shownItem(window.get(), "language_auto"));
        QCOMPARE(shownTexts(root(), "language_auto"), QStringList{"Detect"});
        testsupport::click(shownItem(window.get(), "language_en"));
        QTRY_COMPARE(model()->from(), "en");
        QTRY_COMPARE(shownTexts(root(), "languageChoice"), (QStringList{"English", "Spanish"}));
        QVERIFY(shownItem(window.get(), "swapButton")->isEnabled());
    }

    // A new user's first translation, into the Japanese of a first start, which this machine
    // cannot do: the line under the tabs says what it can do instead. Then the Photo tab before
    // any pick, its button's long label inside the window at both sides. In each look.
    void aFirstTranslationAndAFirstPhoto_data() { testsupport::addLookRows(); }

    void aFirstTranslationAndAFirstPhoto()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        open();
        findItem(root(), "inputField")->setProperty("text", "Good morning, where is the station?");
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "translateProblem"), 20000);
        QCOMPARE(shownTexts(root(), "translateProblem"),
                 QStringList{"Japanese isn't available on this device. From English it translates into Spanish."});
        save(QStringLiteral("translate-first-%1.png").arg(look));

        chooseTab("Photo");
        QTRY_VERIFY(shownItem(window.get(), "photoTab"));
        save(QStringLiteral("translate-photo-first-%1.png").arg(look));
        QQuickItem *button = shownItem(window.get(), "pickPhoto");
        QQuickItem *label = findItem(button, "wideButtonText");
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), "Pick a photo of a sign, menu or page");
        const QRectF drawn = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
        const QRectF room = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY2(room.left() >= 0 && room.right() <= window->width() && room.contains(drawn),
                 qPrintable(QStringLiteral("the label spans %1 to %2 in a button from %3 to %4")
                                .arg(drawn.left())
                                .arg(drawn.right())
                                .arg(room.left())
                                .arg(room.right())));
    }

    // Every tab with content, in each look: typed English into Spanish, then into Hebrew through
    // the computer, a conversation, a photo's lines and the phrasebook with its flashcard.
    void everyTab_data() { testsupport::addLookRows(); }

    void everyTab()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        platform::standardDefaults()->setValue(TranslateLanguages::fromKey, "en");
        platform::standardDefaults()->setValue(TranslateLanguages::toKey, "es");
        translator->record("Hello world", "שלום עולם", "en", "he");
        translator->toggleSaved(translator->history().first());
        translator->record("<b>Thanks</b>", "<i>Gracias</i>", "en", "es");
        open();

        // Text, on this machine.
        findItem(root(), "inputField")->setProperty("text", "The black cat sleeps in the house.");
        QTRY_VERIFY_WITH_TIMEOUT(shownTexts(root(), "outputText") != QStringList{" "}, 20000);
        const QString spanish = shownTexts(root(), "outputText").value(0);
        QVERIFY2(spanish.contains("gato"), qPrintable(spanish));
        QCOMPARE(shownTexts(root(), "cardTitle"), (QStringList{"English", "Spanish"}));
        QVERIFY(shownItem(window.get(), "resultButtons")->isEnabled());
        QVERIFY(shownItem(window.get(), "shareButton"));
        QVERIFY(computer->calls("translate.online").isEmpty());
        save(QStringLiteral("translate-text-%1.png").arg(look));

        // Hebrew, through the computer, at once.
        model()->setTo("he");
        QTRY_COMPARE_WITH_TIMEOUT(computer->calls("translate.online").size(), 1, 20000);
        QTRY_VERIFY(shownTexts(root(), "outputText").value(0).startsWith("[he] "));
        QCOMPARE(computer->calls("translate.online").first().params.value("from").toString(), "en");
        QCOMPARE(shownTexts(root(), "cardTitle"), (QStringList{"English", "Hebrew"}));
        save(QStringLiteral("translate-hebrew-%1.png").arg(look));

        // Talk, English and Spanish.
        model()->setTo("es");
        chooseTab("Talk");
        QTRY_VERIFY(shownItem(window.get(), "talkTab"));
        QVERIFY(shownItem(window.get(), "talkHint"));
        QCOMPARE(shownTexts(root(), "talkLanguage"), (QStringList{"English", "Spanish"}));
        talk("talkMine", "en_US", "Where is the station?");
        talk("talkTheirs", "es_ES", "La estación está cerca.");
        QVERIFY(!shownItem(window.get(), "talkHint"));
        QCOMPARE(shownTexts(root(), "bubbleDetail"), (QStringList{"Where is the station?", "La estación está cerca."}));
        QTRY_VERIFY(!shownItem(window.get(), "hearing"));
        save(QStringLiteral("translate-talk-%1.png").arg(look));

        // Photo.
        chooseTab("Photo");
        QTRY_VERIFY(shownItem(window.get(), "photoTab"));
        auto *photo = model()->photoTab();
        photo->readPhoto(FakePickedItem::photo(testsupport::pngOf(menuPicture())));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "photoLines"), 30000);
        QTRY_COMPARE(shownTexts(root(), "lineRead").size(), 2); // made as the lazy list places itself
        QVERIFY(shownItem(window.get(), "photoPicture"));
        save(QStringLiteral("translate-photo-%1.png").arg(look));

        // Saved: the flashcard shown, a recent entry starred.
        chooseTab("Saved");
        QTRY_VERIFY(shownItem(window.get(), "savedTab"));
        QCOMPARE(shownTexts(root(), "cardSource"), QStringList{"Hello world"});
        testsupport::click(shownItem(window.get(), "showOrHear"));
        QTRY_COMPARE(shownTexts(root(), "cardResult"), QStringList{"שלום עולם"});
        QVERIFY(!shownTexts(root(), "cardRomanized").value(0).isEmpty());
        QVERIFY(shownTexts(root(), "entrySource").contains("<b>Thanks</b>"));
        save(QStringLiteral("translate-saved-%1.png").arg(look));
    }

    // A conversation of 20,000 turns: the Talk tab makes only the turns near the screen, and
    // scrolled to its end it shows the last one.
    void aLongConversationIsDrawnLazily()
    {
        constexpr int rows = 20000;
        open();
        chooseTab("Talk");
        QTRY_VERIFY(shownItem(window.get(), "talkTab"));
        QList<TalkTabModel::Turn> turns;
        for (int i = 0; i < rows; ++i)
            turns.append({i, i % 2 == 0, QStringLiteral("Said %1").arg(i), QStringLiteral("Turn %1").arg(i)});
        model()->talkTab()->turns()->setRows(turns);
        QTRY_VERIFY(!testsupport::itemsNamed(root(), "bubble").isEmpty());
        QTest::qWait(100);
        QVERIFY2(testsupport::itemsNamed(root(), "bubble").size() < 60,
                 qPrintable(QString::number(testsupport::itemsNamed(root(), "bubble").size())));

        QVERIFY(testsupport::scrollToEnd(findItem(root(), "translateScroller")));
        const QString last = QStringLiteral("Turn %1").arg(rows - 1);
        QTRY_VERIFY(std::ranges::any_of(testsupport::itemsNamed(root(), "bubbleText"), [&](QQuickItem *text) {
            return text->property("text").toString() == last && testsupport::onScreen(text);
        }));
        QVERIFY(testsupport::itemsNamed(root(), "bubble").size() < 60);
        save(QStringLiteral("translate-talk-long.png"));
    }

    // A photo of 20,000 lines: the Photo tab makes only the lines near the screen, and scrolled
    // to its end it shows the last one with its translation.
    void aPhotoOfManyLines()
    {
        constexpr int rows = 20000;
        open();
        chooseTab("Photo");
        QTRY_VERIFY(shownItem(window.get(), "photoTab"));
        QList<PhotoTabModel::Line> lines;
        for (int i = 0; i < rows; ++i)
            lines.append({QStringLiteral("Line %1").arg(i), QStringLiteral("Línea %1").arg(i)});
        model()->photoTab()->showLines(lines);
        QTRY_VERIFY_WITH_TIMEOUT(!testsupport::itemsNamed(root(), "photoLine").isEmpty(), 20000);
        QVERIFY(shownItem(window.get(), "photoLines"));
        QTest::qWait(100);
        QVERIFY2(testsupport::itemsNamed(root(), "photoLine").size() < 60,
                 qPrintable(QString::number(testsupport::itemsNamed(root(), "photoLine").size())));

        QVERIFY(testsupport::scrollToEnd(findItem(root(), "translateScroller")));
        const auto lastShown = [&] {
            for (QQuickItem *line : testsupport::itemsNamed(root(), "photoLine"))
                if (testsupport::onScreen(line)
                    && findItem(line, "lineRead")->property("text").toString()
                        == QStringLiteral("Line %1").arg(rows - 1))
                    return findItem(line, "lineTranslated")->property("text").toString()
                        == QStringLiteral("Línea %1").arg(rows - 1);
            return false;
        };
        QTRY_VERIFY(lastShown());
        QVERIFY(testsupport::itemsNamed(root(), "photoLine").size() < 60);
        QVERIFY(shownItem(window.get(), "copyAll"));
        save(QStringLiteral("translate-photo-many.png"));
    }

    // 20,000 saved entries: the Saved card makes only the rows near the screen, its count says
    // them all, and scrolled to its end the page shows the last one; a star there lets it go.
    // (everyTab shows the card in each look.)
    void aLongPhrasebook()
    {
        AppLook::shared().setBackground(QStringLiteral("quill"));
        constexpr int rows = 20000;
        QList<PhoneTranslation> history;
        for (int i = 0; i < rows; ++i) {
            PhoneTranslation entry;
            entry.id = QUuid::createUuid();
            entry.source = QStringLiteral("Phrase %1").arg(i);
            entry.result = QStringLiteral("Frase %1").arg(i);
            entry.from = QStringLiteral("en");
            entry.to = QStringLiteral("es");
            entry.date = 1.8e9 - i;
            entry.saved = true;
            history.append(entry);
        }
        translatorInPlace.reset();
        translator.reset();
        platform::standardDefaults()->setValue(PhoneTranslator::key, wire::encode(history));
        translator = std::make_unique<PhoneTranslator>();
        translatorInPlace = std::make_unique<PhoneTranslator::Scope>(*translator);
        QCOMPARE(translator->history().size(), rows);
        open();
        chooseTab("Saved");
        QTRY_VERIFY(shownItem(window.get(), "savedTab"));
        QTRY_VERIFY_WITH_TIMEOUT(!testsupport::itemsNamed(root(), "entryRow").isEmpty(), 20000);
        QTRY_COMPARE(findItem(root(), "savedCard")->property("trailing").toString(), QString::number(rows));
        QCOMPARE(shownTexts(root(), "cardSource"), QStringList{"Phrase 0"});
        QTest::qWait(100);
        QVERIFY2(testsupport::itemsNamed(root(), "entryRow").size() < 60,
                 qPrintable(QString::number(testsupport::itemsNamed(root(), "entryRow").size())));

        QVERIFY(testsupport::scrollToEnd(findItem(root(), "translateScroller")));
        const QString last = QStringLiteral("Frase %1").arg(rows - 1);
        const auto lastRow = [&]() -> QQuickItem * {
            for (QQuickItem *row : testsupport::itemsNamed(root(), "entryRow")) {
                if (findItem(row, "entryResult")->property("text").toString() == last && testsupport::onScreen(row))
                    return row;
            }
            return nullptr;
        };
        QTRY_VERIFY(lastRow());
        QVERIFY(testsupport::itemsNamed(root(), "entryRow").size() < 60);
        save(QStringLiteral("translate-saved-many.png"));

        testsupport::click(findItem(lastRow(), "entryStar"));
        QTRY_COMPARE(findItem(root(), "savedCard")->property("trailing").toString(), QString::number(rows - 1));
        QVERIFY(!translator->history().last().saved);
        QTRY_VERIFY(shownTexts(findItem(root(), "recentCard"), "entryResult").contains(last));
    }

    // A Japanese result of a usual length, in each look: the result and its reading in Latin
    // letters under it.
    // A megabyte pasted into the field goes to the page whole and shows in pieces in the
    // field's place, with a word on it; clear brings the field back.
    void aLongPasteIsShownInPieces_data() { testsupport::addLookRows(); }

    void aLongPasteIsShownInPieces()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        platform::standardDefaults()->setValue(TranslateLanguages::fromKey, "en");
        platform::standardDefaults()->setValue(TranslateLanguages::toKey, "es");
        open();
        const QString line = QStringLiteral("The quarterly figures are attached; the second table has the split. ");
        const QString pasted = line.repeated(int((1 << 20) / line.size()) + 1);
        QGuiApplication::clipboard()->setText(pasted);
        QQuickItem *field = shownItem(window.get(), "inputField");
        QVERIFY(field);
        testsupport::click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keySequence(window.get(), QKeySequence::Paste);
        QTRY_VERIFY(shownItem(window.get(), "longInput"));
        QCOMPARE(model()->textTab()->input(), pasted);
        QVERIFY(!shownItem(window.get(), "inputField"));
        QCOMPARE(field->property("text").toString(), "");
        const auto pieces = [&] { return testsupport::itemsNamed(findItem(root(), "longInputText"), "longTextPiece"); };
        QTRY_VERIFY(!pieces().isEmpty());
        QVERIFY2(pieces().size() < 12, qPrintable(QString::number(pieces().size())));
        QCOMPARE(pieces().first()->property("text").toString(),
                 pasted.left(pieces().first()->property("text").toString().size()));
        QVERIFY(shownItem(window.get(), "longInputNote"));
        save(QStringLiteral("translate-long-input-%1.png").arg(look));

        testsupport::click(shownItem(window.get(), "clearButton"));
        QTRY_VERIFY(shownItem(window.get(), "inputField"));
        QVERIFY(!shownItem(window.get(), "longInput"));
        QCOMPARE(model()->textTab()->input(), "");
    }

    void aJapaneseResult_data() { testsupport::addLookRows(); }

    void aJapaneseResult()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        const QString japanese = QStringLiteral("四半期の数字を添付しました。二つ目の表には地域別の内訳があります。");
        const QString latin = showJapanese(japanese);
        QVERIFY2(latin.contains("shi") && !latin.contains(u'の'), qPrintable(latin));
        save(QStringLiteral("translate-japanese-%1.png").arg(look));

        // A mouse drag over the result selects from where it began, and the copy key copies it; its
        // reading is only shown.
        const auto drag = [&](const char *name) {
            QQuickItem *text = findItem(root(), name);
            const QPoint from = text->mapToScene(QPointF(2, 4)).toPoint();
            const QPoint to = text->mapToScene(QPointF(text->width() / 2, 4)).toPoint();
            QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
            QTest::mouseMove(window.get(), to);
            QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
            return text->property("selectedText").toString();
        };
        const QString selected = drag("outputText");
        QVERIFY2(selected.size() > 3 && japanese.startsWith(selected) && selected != japanese, qPrintable(selected));
        QTest::keySequence(window.get(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
        QCOMPARE(drag("outputRomanized"), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    }

    // A result of more than a megabyte and its reading: each drawn in pieces made only near the
    // page's view, and the page scrolls to the end of both; in the phrasebook its row shows its
    // start and its flashcard the whole, in pieces.
    void aLongResultIsDrawnInPieces()
    {
        const QString sentence = QStringLiteral("四半期の数字を添付しました。二つ目の表には地域別の内訳があります。");
        const QString japanese = sentence.repeated(int((1 << 20) / (3 * sentence.size())) + 1);
        QVERIFY(japanese.toUtf8().size() >= 1 << 20);
        QVERIFY(!showJapanese(japanese).isEmpty());
        // The reading of the start shows first, and the whole one replaces it when it is done.
        QString latin;
        QTRY_VERIFY_WITH_TIMEOUT((latin = shownTexts(root(), "outputRomanized").value(0)).size() > japanese.size(),
                                 120000);

        const auto pieces = [&](const char *view) {
            return testsupport::itemsNamed(findItem(root(), view), "longTextPiece");
        };
        // The piece of `view` that ends its text, when on screen.
        const auto endShown = [&](const char *view, const QString &text) {
            return std::ranges::any_of(pieces(view), [&](QQuickItem *piece) {
                return piece->property("start").toInt() + piece->property("text").toString().size() == text.size()
                    && testsupport::onScreen(piece);
            });
        };
        QTRY_VERIFY(!pieces("outputText").isEmpty());
        QVERIFY2(pieces("outputText").size() + pieces("outputRomanized").size() < 12,
                 qPrintable(
                     QStringLiteral("%1 + %2").arg(pieces("outputText").size()).arg(pieces("outputRomanized").size())));

        QQuickItem *page = findItem(root(), "translateScroller");
        QVERIFY(testsupport::scrollToEnd(page));
        QTRY_VERIFY(endShown("outputRomanized", latin));
        QVERIFY(testsupport::onScreen(shownItem(window.get(), "resultButtons")));
        QVERIFY(pieces("outputText").size() + pieces("outputRomanized").size() < 12);

        // The result's end: the page moved until the result ends at the foot of its view.
        QQuickItem *result = findItem(root(), "outputText");
        for (int tries = 0; tries < 50 && !endShown("outputText", japanese); ++tries) {
            const QPointF foot = result->mapToItem(page->property("contentItem").value<QQuickItem *>(),
                                                   QPointF(0, result->height()));
            page->setProperty("contentY", foot.y() - page->height() / 2);
            QTest::qWait(20);
        }
        QVERIFY(endShown("outputText", japanese));
        QVERIFY(pieces("outputText").size() + pieces("outputRomanized").size() < 12);
        save(QStringLiteral("translate-japanese-long.png"));

        // The phrasebook's row shows the entry's start; starred, its flashcard shows it whole, in
        // pieces made near the page's view.
        page->setProperty("contentY", page->property("originY"));
        QTRY_VERIFY(testsupport::onScreen(shownItem(window.get(), "tabPicker")));
        chooseTab("Saved");
        QTRY_VERIFY(shownItem(window.get(), "savedTab"));
        QCOMPARE(shownTexts(root(), "entryResult"), QStringList{EntryPreview::of(japanese)});
        QVERIFY(shownTexts(root(), "entryResult").value(0).size() <= EntryPreview::longest + 2);
        testsupport::click(shownItem(window.get(), "entryStar"));
        QTRY_COMPARE(shownTexts(root(), "cardSource"), QStringList{"שלום, מה שלומך?"});
        testsupport::click(shownItem(window.get(), "showOrHear"));
        // A megabyte's reading is worked out again for the card, which a loaded sanitizer build takes a while over.
        QTRY_COMPARE_WITH_TIMEOUT(shownTexts(root(), "cardResult"), QStringList{japanese}, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(shownTexts(root(), "cardRomanized"), QStringList{latin}, 30000);
        QTRY_VERIFY(!pieces("cardResult").isEmpty());
        const auto cardPieces = [&] { return pieces("cardResult").size() + pieces("cardRomanized").size(); };
        QVERIFY2(cardPieces() < 12, qPrintable(QString::number(cardPieces())));
        QCOMPARE(shownTexts(root(), "entryResult"), QStringList{EntryPreview::of(japanese)});
        save(QStringLiteral("translate-saved-long.png"));
    }
};

QTEST_MAIN(TranslateViewTest)
#include "tst_translate_view.moc"
