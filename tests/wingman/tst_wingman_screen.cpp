// The conversation coach's model against the test computer: the stored settings, the requests
// and what each sends, the one busy flag, the ask conversation, copying a line and the
// screenshots' race.

#include "support/ClientFixture.h"
#include "support/FakePickedItem.h"
#include "support/ManualSleeper.h"
#include "support/Png.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"

#include "areas/WingmanArea.h"
#include "link/LinkFailure.h"
#include "link/Words.h"
#include "platform/Defaults.h"
#include "wingman/AskTabModel.h"
#include "wingman/BioTabModel.h"
#include "wingman/OpenersTabModel.h"
#include "wingman/PolishTabModel.h"
#include "wingman/ReplyTabModel.h"
#include "wingman/WingmanScreenModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

using peer::Fault;
using peer::Outcome;
using Tab = WingmanScreenModel::Tab;

namespace {

// A picture of one colour: the tests tell pictures apart by their size, so the size is the one
// thing a caller chooses.
QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // QImage leaves the pixels of a new image uninitialised, so they are filled before they are
    // encoded.
    image.fill(Qt::darkCyan);
    return testsupport::pngOf(image);
}

// The screenshot keys of sent parameters described by what they carry: "jpeg WxH" when the value
// is strict base64 without line breaks of a JPEG, else "not a jpeg".
QJsonObject described(QJsonObject params)
{
    // A key that was not sent stays out of the object, so comparing the whole result with an
    // expected object also shows that no unwanted screenshot went along.
    for (const char *key : {"image", "bioImage"}) {
        if (!params.contains(QLatin1String(key)))
            continue;
        const QString text = params.value(QLatin1String(key)).toString();
        // Without the abort option Qt skips characters outside the alphabet and still returns
        // bytes; with it such a text gives a result that tests false. toLatin1 turns characters
        // beyond Latin-1 into question marks, which are refused too.
        const auto base64 = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QImage image;
        // The order matters: the decoded bytes are looked at only after the decoding succeeded,
        // and the picture's size below is read only when the picture loaded. The two bytes are the
        // marker that starts a JPEG stream, so a PNG passed through unchanged is reported as not a
        // jpeg.
        const bool jpeg = base64 && !text.contains(u'\n') && base64.decoded.startsWith("\xff\xd8")
            && image.loadFromData(base64.decoded, "JPEG");
        params.insert(QLatin1String(key),
                      jpeg ? QStringLiteral("jpeg %1x%2").arg(image.width()).arg(image.height())
                           : QStringLiteral("not a jpeg"));
    }
    // The parameters came in by value, so the call recorded by the computer keeps its original
    // texts.
    return params;
}

} // namespace

// Drives the page model and its five tab models without any QML. init starts and pairs a test
// computer; a test then stores its settings, calls makeModel, types through setField, sends with
// advise or ask, and compares the model's state with the calls the computer recorded. Answers
// arrive through the event loop, so tests poll with QTRY macros, and a held fault on the computer
// freezes a request midway where the state during it matters.
class WingmanScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::optional<RecordingHaptics> haptics;
    // The tabs keep a plain pointer to this page, so it is made before they are connected and
    // destroyed after them.
    std::unique_ptr<WingmanScreenModel> model;
    // The page's tabs, each over the page as its view makes it.
    std::unique_ptr<ReplyTabModel> reply;
    std::unique_ptr<OpenersTabModel> openers;
    std::unique_ptr<PolishTabModel> polish;
    std::unique_ptr<BioTabModel> bio;
    std::unique_ptr<AskTabModel> askTab;
    // Stands in for the wait that hides the "copied" banner: a test sees how many waits are open
    // and for how long they asked, and ends one with wake() instead of letting real time pass.
    testsupport::ManualSleeper banner;

    // The computer's side of the coach. Its advice and answer are what the requests return by
    // default, so tests take expected texts from here and edit copies of them to make unusual
    // replies.
    peer::WingmanArea &area() { return computer->area<peer::WingmanArea>(); }

    // Also serves as reopening the screen: a second call in one test throws the old models away
    // and builds new ones that know only what was stored.
    void makeModel()
    {
        // Needed before the assignment below, which would otherwise destroy the old page while the
        // old tabs still point to it.
        dropModel();
        model = std::make_unique<WingmanScreenModel>();
        model->setSleeper(banner.sleeper());
        reply = std::make_unique<ReplyTabModel>();
        openers = std::make_unique<OpenersTabModel>();
        polish = std::make_unique<PolishTabModel>();
        bio = std::make_unique<BioTabModel>();
        askTab = std::make_unique<AskTabModel>();
        // Runs after all five tabs exist, because tabs() hands out the pointers as they are at
        // that moment, null ones included.
        for (WingmanTabModel *tab : tabs())
            tab->setPage(model.get());
    }

    // The tabs go first, since they point to the page. Calling it with nothing made is harmless,
    // as resetting an empty pointer does nothing; cleanup relies on that after a test that already
    // dropped its models.
    void dropModel()
    {
        reply.reset();
        openers.reset();
        polish.reset();
        bio.reset();
        askTab.reset();
        model.reset();
    }

    // Borrowed pointers, valid until the next makeModel or dropModel; all null while no models
    // exist.
    QList<WingmanTabModel *> tabs() const { return {reply.get(), openers.get(), polish.get(), bio.get(), askTab.get()}; }

    // The advice tab on show; none on the ask tab.
    AdviceTabModel *shownTab() const
    {
        // The cases name every tab and there is no default, so a compiler that checks enum
        // switches can point here when a tab is added.
        switch (model->tab()) {
        case Tab::Reply:
            return reply.get();
        case Tab::Openers:
            return openers.get();
        case Tab::Polish:
            return polish.get();
        case Tab::Bio:
            return bio.get();
        case Tab::Ask:
            break;
        }
        return nullptr;
    }

    // The page or the tab that has a field.
    QObject *holderOf(const QString &name) const
    {
        // The page is asked first, so a name that both the page and a tab declared would mean the
        // page's.
        QList<QObject *> holders{model.get()};
        for (WingmanTabModel *tab : tabs())
            holders << tab;
        for (QObject *holder : holders) {
            // Looks for a declared property. Calling setProperty with an unknown name would
            // instead create a dynamic property on the object, and a misspelt field in a test
            // would go unnoticed.
            if (holder->metaObject()->indexOfProperty(qPrintable(name)) >= 0)
                return holder;
        }
        return nullptr;
    }

    // A field typed into, on the page or the tab that has it.
    bool setField(const QString &name, const QVariant &value)
    {
        QObject *holder = holderOf(name);
        // False when nothing declares the field or when the value cannot be converted to the
        // property's type, so a data row with a wrong name fails at its QVERIFY.
        return holder && holder->setProperty(qPrintable(name), value);
    }

    QVariant field(const QString &name) const
    {
        QObject *holder = holderOf(name);
        // An invalid variant for an unknown name, which reads as an empty string or false once
        // converted.
        return holder ? holder->property(qPrintable(name)) : QVariant();
    }

    // The advice button of the tab on show, and Send.
    void advise()
    {
        // On the ask tab there is no advice tab to press. QVERIFY leaves this helper only, with
        // the failure recorded: the calling test goes on to its next line.
        QVERIFY(shownTab());
        shownTab()->advise();
    }
    // Needs an advice tab on show: shownTab() is null on the ask tab, where sendDisabled() is the
    // one to ask.
    bool adviceDisabled() const { return shownTab()->adviceDisabled(); }
    // Presses Send whichever tab is on show, which lets a test try to send a question while the
    // page stands on an advice tab.
    void ask() { askTab->ask(); }
    bool sendDisabled() const { return askTab->sendDisabled(); }

    // The rows of a list, each with its roles by name.
    static QVariantList rowsOf(const KeyedListModel *list)
    {
        // A snapshot: a later change of the list does not alter rows already taken, so tests call
        // it again after each step.
        QVariantList rows;
        for (int row = 0; row < list->rowCount(); ++row)
            rows.append(list->get(row));
        return rows;
    }
    QVariantList conversation() const { return rowsOf(askTab->conversation()); }
    // The lines of the advice on show, read from the page rather than from a tab, since all advice
    // tabs share the page's one result.
    QVariantList ideas() const { return rowsOf(model->lines()); }

    static void store(const QString &key, const QString &value)
    {
        // A null string stores nothing, so the model's default applies, while an empty string is
        // stored as a value of its own. The tones depend on the difference: null gives
        // "smooth,funny,flirty" and "" gives no tones.
        if (!value.isNull())
            platform::standardDefaults()->setValue(key, value);
    }

    // A screenshot picked and prepared.
    void pickShot(QSize size, bool profile = false)
    {
        const auto item = FakePickedItem::photo(pngOf(size));
        if (profile) {
            model->setProfileShot(item);
            QTRY_VERIFY(model->hasProfileShot());
        } else {
            model->setShot(item);
            // The picture is prepared in the background, so this polls. It does not pass early on
            // an older shot, because setShot clears the old one at once, as
            // unusablePicturesStayAbsent checks.
            QTRY_VERIFY(model->hasShot());
        }
    }

    // The advice of the tab on show, asked and answered.
    void adviseAndWait()
    {
        // Counts calls of every method, so the comparison at the end also catches a second request
        // or a repeated try. A test whose call may be tried more than once presses advise() itself
        // instead.
        const qsizetype before = computer->calls().size();
        advise();
        // The flag has to be up as soon as advise() returns; otherwise the wait on the next line
        // would pass before the request had even begun.
        QVERIFY(model->isBusy());
        QTRY_VERIFY(!model->isBusy());
        QCOMPARE(computer->calls().size(), before + 1);
    }

    QString computerWord() const { return Words::computer(); }

private slots:
    void initTestCase() { qRegisterMetaType<Tab>(); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        // A new recorder for each test, so the list of played haptics starts empty and can be
        // compared as a whole.
        haptics.emplace();
    }

    void cleanup()
    {
        // The models go while the recorder and the computer still exist, the reverse of the order
        // in which they were made.
        dropModel();
        haptics.reset();
        stop();
    }

    // The stored name has to match exactly. Anything else, including nothing or an empty text,
    // opens the reply tab.
    void theStoredTabIsRead_data()
    {
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::addColumn<Tab>("tab");
        QTest::newRow("nothing stored") << QString() << Tab::Reply;
        QTest::newRow("openers") << "openers" << Tab::Openers;
        QTest::newRow("ask") << "ask" << Tab::Ask;
        // "polish" is a tab's name and "Polish" is not: the comparison is case-sensitive.
        QTest::newRow("another case") << "Polish" << Tab::Reply;
        QTest::newRow("unknown") << "translate" << Tab::Reply;
        QTest::newRow("empty") << "" << Tab::Reply;
    }

    void theStoredTabIsRead()
    {
        QFETCH(QString, stored);
        QFETCH(Tab, tab);
        store(WingmanScreenModel::tabKey, stored);
        makeModel();
        QCOMPARE(model->tab(), tab);
    }

    void settingsAreStoredAsChosen()
    {
        makeModel();
        model->setTab(Tab::Bio);
        // The mode is chosen by its segment: index 3 is "work", which is what gets stored.
        model->chooseMode(3);
        QCOMPARE(platform::standardDefaults()->value(WingmanScreenModel::tabKey).toString(), "bio");
        QCOMPARE(platform::standardDefaults()->value(WingmanScreenModel::modeKey).toString(), "work");
        // The first model is gone after this, so the values checked below can only have come from
        // the stored settings.
        makeModel();
        QCOMPARE(model->tab(), Tab::Bio);
        QCOMPARE(model->mode(), "work");
        QCOMPARE(model->modeIndex(), 3);
    }

    // Unlike an unknown tab, an unknown mode does not fall back to the first segment: it selects
    // none, which is -1. Only when nothing is stored is segment 0 chosen.
    void modesSelectTheirSegment_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("segment");
        QTest::newRow("nothing stored") << QString() << 0;
        QTest::newRow("friends") << "friends" << 1;
        QTest::newRow("family") << "family" << 2;
        QTest::newRow("work") << "work" << 3;
        QTest::newRow("unknown") << "colleagues" << -1;
        QTest::newRow("another case") << "Work" << -1;
    }

    void modesSelectTheirSegment()
    {
        QFETCH(QString, stored);
        QFETCH(int, segment);
        store(WingmanScreenModel::modeKey, stored);
        makeModel();
        QCOMPARE(model->modeIndex(), segment);
    }

    // Tapping a tone removes every occurrence of it when chosen, else appends it last; the stored
    // text keeps the order of choosing, and nothing in it is trimmed.
    void tonesToggle_data()
    {
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("chosen"); // chips shown chosen, in chip order
        QTest::newRow("the default") << QString() << QStringList() << "smooth,funny,flirty"
                                     << QStringList{"Flirty", "Funny", "Smooth"};
        // Traced: "smooth,funny,flirty" loses smooth and becomes "funny,flirty", then the second
        // tap appends it for "funny,flirty,smooth". The chips keep their own fixed order, so they
        // look the same as before.
        QTest::newRow("smooth off and on again") << QString() << QStringList{"smooth", "smooth"}
                                                 << "funny,flirty,smooth" << QStringList{"Flirty", "Funny", "Smooth"};
        QTest::newRow("a new one goes last")
            << QString() << QStringList{"professional"} << "smooth,funny,flirty,professional"
            << QStringList{"Flirty", "Funny", "Smooth", "Professional"};
        QTest::newRow("every one off") << QString() << QStringList{"flirty", "smooth", "funny"} << "" << QStringList();
        // One tap takes both occurrences of funny and leaves "bold"; removing just the first would
        // leave the chip chosen after it was tapped off.
        QTest::newRow("every occurrence goes")
            << "funny,bold,funny" << QStringList{"funny"} << "bold" << QStringList{"Bold"};
        // Splitting ",,deep," at the commas gives three empty pieces beside deep; the tap writes
        // the list back without them and adds witty at the end.
        QTest::newRow("empty pieces dropped")
            << ",,deep," << QStringList{"witty"} << "deep,witty" << QStringList{"Witty", "Deep"};
        // " funny" with its space is not the tone funny, so the tap counts as choosing: funny is
        // appended, the odd piece stays, and the chip shows chosen because of the new piece.
        QTest::newRow("nothing trimmed") << " funny" << QStringList{"funny"} << " funny,funny" << QStringList{"Funny"};
    }

    void tonesToggle()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, taps);
        QFETCH(QString, after);
        QFETCH(QStringList, chosen);
        store(WingmanScreenModel::tonesKey, stored);
        makeModel();
        for (const QString &tone : taps)
            model->toggleTone(tone);
        QCOMPARE(model->tonesRaw(), after);
        // With no tap nothing has to be written, and the default is not expected in the store, so
        // the stored text is compared only after a tap.
        if (!taps.isEmpty())
            QCOMPARE(platform::standardDefaults()->value(WingmanScreenModel::tonesKey).toString(), after);
        QStringList shown;
        for (const QVariant &chip : model->toneChips()) {
            if (chip.toMap().value("chosen").toBool())
                shown << chip.toMap().value("label").toString();
        }
        QCOMPARE(shown, chosen);
        // One haptic for each tap, whether it chose or removed a tone; rows without taps expect an
        // empty list.
        QCOMPARE(haptics->played, QList<QString>(taps.size(), QStringLiteral("selection")));
    }

    // Every request's parameters as the computer received them: all strings, texts as typed,
    // the screenshots only where they belong, "kind" and "platform" as the tab and mode say.
    void requestsSendTheirParameters_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QString>("mode");  // stored; null: nothing stored
        QTest::addColumn<QString>("tones"); // stored; null: nothing stored
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<bool>("shot");
        QTest::addColumn<bool>("profileShot");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonObject>("params");
        // The mode and tones sent when nothing is stored. The ask rows do not start from it, as a
        // question carries neither.
        const QJsonObject base{{"mode", "dating"}, {"tones", "smooth,funny,flirty"}};
        // Takes the object by value, so base itself stays unchanged, and insert replaces an
        // existing key: a row that gives "mode" as "friends" overrides "dating".
        const auto with = [](QJsonObject object, const QJsonObject &more) {
            for (auto it = more.begin(); it != more.end(); ++it)
                object.insert(it.key(), it.value());
            return object;
        };
        const QVariantMap none;
        // The picked shot is 3200 by 1800 and is expected at 1600 by 900, scaled down with its
        // proportions kept. Empty fields are sent as empty strings rather than left out, while the
        // missing profile shot leaves no "bioImage" key.
        QTest::newRow("reply, only a screenshot")
            << Tab::Reply << QString() << QString() << none << true << false << "wingman.reply"
            << with(base, {{"chat", ""}, {"bio", ""}, {"note", ""}, {"image", "jpeg 1600x900"}});
        QTest::newRow("reply, texts untrimmed, both screenshots")
            << Tab::Reply << QString() << QString()
            << QVariantMap{{"chatText", "  hey\n you? "}, {"bio", " Climber. "}, {"note", "\tkeep it short"}} << true
            << true << "wingman.reply"
            << with(base,
                    {{"chat", "  hey\n you? "},
                     {"bio", " Climber. "},
                     {"note", "\tkeep it short"},
                     {"image", "jpeg 1600x900"},
                     {"bioImage", "jpeg 800x600"}});
        // A shot is picked here but not expected: openers take the profile screenshot only. No
        // text is needed for this request either.
        QTest::newRow("openers, every field empty")
            << Tab::Openers << QString() << QString() << none << true << false << "wingman.openers"
            << with(base, {{"person", ""}, {"bio", ""}, {"moment", ""}, {"mood", ""}, {"kind", "opener"}});
        // The pickup switch changes "kind" from "opener" to "pickup" and nothing else. Of the two
        // shots picked only the profile one is sent, at its own 800 by 600, which needs no
        // scaling.
        QTest::newRow("pick-up lines with the profile screenshot")
            << Tab::Openers << "friends"
            << "bold" << QVariantMap{{"pickup", true}, {"person", "Sam "}, {"bio", "b"}} << true << true
            << "wingman.openers"
            << QJsonObject{{"mode", "friends"}, {"tones", "bold"}, {"person", "Sam "}, {"bio", "b"},
                           {"moment", ""},      {"mood", ""},      {"kind", "pickup"}, {"bioImage", "jpeg 800x600"}};
        // Both shots are picked and neither may be sent: the page holds them for all tabs, and
        // each request takes just what belongs to it.
        QTest::newRow("polish, no screenshots")
            << Tab::Polish << QString() << QString() << QVariantMap{{"draft", " Hi there  "}} << true << true
            << "wingman.polish" << with(base, {{"draft", " Hi there  "}});
        QTest::newRow("bio for dating") << Tab::Bio << QString() << QString() << QVariantMap{{"about", "I bake"}}
                                        << true << true << "wingman.bio"
                                        << with(base, {{"about", "I bake"}, {"platform", "dating profile"}});
        QTest::newRow("bio for friends") << Tab::Bio << "friends" << QString() << QVariantMap{{"about", "x"}} << false
                                         << false << "wingman.bio"
                                         << with(base,
                                                 {{"mode", "friends"}, {"about", "x"}, {"platform", "dating profile"}});
        QTest::newRow("bio for family") << Tab::Bio << "family" << QString() << QVariantMap{{"about", "x"}} << false
                                        << false << "wingman.bio"
                                        << with(base,
                                                {{"mode", "family"}, {"about", "x"}, {"platform", "dating profile"}});
        QTest::newRow("bio for work") << Tab::Bio << "work" << QString() << QVariantMap{{"about", "x"}} << false
                                      << false << "wingman.bio"
                                      << with(base, {{"mode", "work"}, {"about", "x"}, {"platform", "LinkedIn"}});
        // "Work " with its trailing space is not "work", so the platform is the one used for the
        // other modes, yet the mode itself is sent exactly as stored.
        QTest::newRow("an unknown mode is sent as stored")
            << Tab::Bio << "Work " << QString() << QVariantMap{{"about", "x"}} << false << false << "wingman.bio"
            << with(base, {{"mode", "Work "}, {"about", "x"}, {"platform", "dating profile"}});
        QTest::newRow("no tones") << Tab::Polish << QString() << "" << QVariantMap{{"draft", "d"}} << false << false
                                  << "wingman.polish" << with(base, {{"tones", ""}, {"draft", "d"}});
        // Without a tap the stored text is not cleaned up, so the empty piece and the trailing
        // space reach the computer.
        QTest::newRow("tones raw as stored")
            << Tab::Polish << QString() << "funny,,smooth " << QVariantMap{{"draft", "d"}} << false << false
            << "wingman.polish" << with(base, {{"tones", "funny,,smooth "}, {"draft", "d"}});
        // The question is the one text that is trimmed, line breaks included. Mode, tones and the
        // profile shot are absent from the expected object and so must not be sent.
        QTest::newRow("ask, trimmed, with the screenshot")
            << Tab::Ask << QString() << QString() << QVariantMap{{"question", " \n What now?\t\n"}} << true << true
            << "wingman.ask" << QJsonObject{{"message", "What now?"}, {"image", "jpeg 1600x900"}};
        QTest::newRow("ask, only a screenshot")
            << Tab::Ask << QString() << QString() << QVariantMap{{"question", "  "}} << true << false << "wingman.ask"
            << QJsonObject{{"message", ""}, {"image", "jpeg 1600x900"}};
        QTest::newRow("ask, no screenshot") << Tab::Ask << "work"
                                            << "deep" << QVariantMap{{"question", "Hi"}} << false << true
                                            << "wingman.ask" << QJsonObject{{"message", "Hi"}};
    }

    void requestsSendTheirParameters()
    {
        QFETCH(Tab, tab);
        QFETCH(QString, mode);
        QFETCH(QString, tones);
        QFETCH(QVariantMap, fields);
        QFETCH(bool, shot);
        QFETCH(bool, profileShot);
        QFETCH(QString, method);
        QFETCH(QJsonObject, params);
        store(WingmanScreenModel::modeKey, mode);
        store(WingmanScreenModel::tonesKey, tones);
        makeModel();
        model->setTab(tab);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            QVERIFY(setField(it.key(), it.value()));
        // The two shots differ in size, so the described parameters show which one went under
        // which key. This one is larger than what is sent, so the scaling is tested along with it.
        if (shot)
            pickShot({3200, 1800});
        if (profileShot)
            pickShot({800, 600}, true);
        if (tab == Tab::Ask)
            ask();
        else
            advise();
        QTRY_VERIFY(!model->isBusy());
        const QList<peer::Call> calls = computer->calls(method);
        // Checked before first() is used below, which must not be called on an empty list.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(described(calls.first().params), params);
        for (const QJsonValue &value : calls.first().params)
            QVERIFY(value.isString());
    }

    // The advice buttons and Send, disabled as each tab's test says.
    void buttonsAreDisabledByTheirTest_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<bool>("shot");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("reply, nothing") << Tab::Reply << QVariantMap() << false << true;
        // The no-break space at the end counts as blank, like the plain space and the tab.
        QTest::newRow("reply, spaces and tabs")
            << Tab::Reply << QVariantMap{{"chatText", " \t \u00a0"}} << false << true;
        // A line break alone enables the reply button, because the advice tabs treat only spaces
        // and tabs as blank. The question is judged differently: see the ask row with white space
        // and line breaks, which stays disabled.
        QTest::newRow("reply, a line break") << Tab::Reply << QVariantMap{{"chatText", " \n"}} << false << false;
        QTest::newRow("reply, text") << Tab::Reply << QVariantMap{{"chatText", " hi"}} << false << false;
        QTest::newRow("reply, a screenshot") << Tab::Reply << QVariantMap() << true << false;
        // The bio and the note only accompany a reply; without a chat text or a screenshot there
        // is nothing to reply to.
        QTest::newRow("reply, only other fields")
            << Tab::Reply << QVariantMap{{"bio", "b"}, {"note", "n"}} << false << true;
        QTest::newRow("openers, nothing") << Tab::Openers << QVariantMap() << false << false;
        // A screenshot does not help here, since polish does not send one; only the draft enables
        // the button.
        QTest::newRow("polish, nothing") << Tab::Polish << QVariantMap() << true << true;
        QTest::newRow("polish, tabs") << Tab::Polish << QVariantMap{{"draft", "\t\t"}} << false << true;
        QTest::newRow("polish, text") << Tab::Polish << QVariantMap{{"draft", "x"}} << false << false;
        QTest::newRow("bio, spaces") << Tab::Bio << QVariantMap{{"about", "   "}} << false << true;
        QTest::newRow("bio, text") << Tab::Bio << QVariantMap{{"about", "x "}} << false << false;
        QTest::newRow("ask, nothing") << Tab::Ask << QVariantMap() << false << true;
        QTest::newRow("ask, white space and line breaks")
            << Tab::Ask << QVariantMap{{"question", " \n\t\r\n "}} << false << true;
        QTest::newRow("ask, a screenshot") << Tab::Ask << QVariantMap{{"question", "\n"}} << true << false;
        QTest::newRow("ask, a question") << Tab::Ask << QVariantMap{{"question", "\nwhy?"}} << false << false;
    }

    void buttonsAreDisabledByTheirTest()
    {
        QFETCH(Tab, tab);
        QFETCH(QVariantMap, fields);
        QFETCH(bool, shot);
        QFETCH(bool, disabled);
        makeModel();
        model->setTab(tab);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            QVERIFY(setField(it.key(), it.value()));
        if (shot)
            pickShot({400, 300});
        // Read before the press, because the button is also disabled while a request runs and
        // would then read true in every row.
        QCOMPARE(tab == Tab::Ask ? sendDisabled() : adviceDisabled(), disabled);
        // A disabled button sends nothing.
        tab == Tab::Ask ? ask() : advise();
        // Checked straight after the press: an enabled button raises the flag at once, and a
        // disabled one must not raise it at all.
        QCOMPARE(model->isBusy(), !disabled);
        QTRY_VERIFY(!model->isBusy());
        // Counts calls of every method, so it also shows that typing, changing tabs and picking a
        // shot send nothing by themselves.
        QCOMPARE(computer->calls().size(), disabled ? 0 : 1);
    }

    // One busy flag for the screen: while advice is on its way nothing else can be sent, and
    // the button says it is thinking.
    void oneRequestAtATime()
    {
        makeModel();
        setField("chatText", "hi");
        setField("question", "and?");
        // Set before the press, so that the answer is kept back and the checks below see the
        // request still running.
        computer->fault("wingman.reply", Fault::hold());
        // Connected before the request, so it sees both changes of the flag, up and down. The
        // blocked question adds none, hence exactly two at the end.
        QSignalSpy busy(model.get(), &WingmanScreenModel::busyChanged);
        advise();
        QVERIFY(model->isBusy());
        QVERIFY(adviceDisabled());
        QVERIFY(sendDisabled());
        model->setTab(Tab::Ask);
        QVERIFY(sendDisabled());
        // The question is filled in, so nothing but the busy flag stands in the way. The press is
        // dropped, not queued: no call and no entry in the conversation.
        ask();
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QCOMPARE(callsOf("wingman.ask"), 0);
        QCOMPARE(conversation().size(), 0);
        QCOMPARE(computer->release("wingman.reply"), 1);
        QTRY_VERIFY(!model->isBusy());
        QCOMPARE(busy.size(), 2);
        QVERIFY(!sendDisabled());
    }

    // Success and failure: the haptics of each, the failure's text, the earlier result kept.
    void adviceSucceedsAndFails()
    {
        makeModel();
        model->setTab(Tab::Polish);
        setField("draft", "Free Saturday?");
        adviseAndWait();
        QVERIFY(model->hasResult());
        QCOMPARE(model->readText(), area().advice.value("read").toString());
        QCOMPARE(model->interestText(), "7/10");
        QCOMPARE(model->tip(), "Suggest something concrete for the weekend.");
        QCOMPARE(haptics->played, (QList<QString>{"impact:light", "notice:success"}));
        QVERIFY(!model->hasProblem());

        computer->answer("wingman.polish", Outcome::refusal(QStringLiteral("The coach is resting.")));
        adviseAndWait();
        QCOMPARE(model->problem(), "The coach is resting.");
        QVERIFY(model->hasResult());
        QCOMPARE(model->readText(), area().advice.value("read").toString());
        // The first two haptics belong to the successful request above; the failed one adds its
        // own pair, with a warning in place of the success.
        QCOMPARE(haptics->played.mid(2), (QList<QString>{"impact:light", "notice:warning"}));

        // The next request clears the problem as it starts.
        computer->handle("wingman.polish", [this](const peer::Call &) { return Outcome::success(area().advice); });
        computer->fault("wingman.polish", Fault::hold());
        advise();
        QVERIFY(!model->hasProblem());
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QCOMPARE(computer->release("wingman.polish"), 1);
        QTRY_VERIFY(!model->isBusy());

        // The computer unreachable: every try of the call is dropped.
        computer->fault("wingman.polish", Fault::of(Fault::Kind::Drop), -1);
        // Pressed without adviseAndWait, which insists on a single call, and with a long timeout,
        // since the call is tried again before it gives up.
        advise();
        QTRY_VERIFY_WITH_TIMEOUT(!model->isBusy(), 20000);
        QCOMPARE(model->problem(), LinkFailure::unreachable().userText());
    }

    // What the record coder refuses as a whole shows as a reply the phone cannot read; what it
    // takes shows as it came.
    void resultsAsTheyCome_data()
    {
        QTest::addColumn<QString>("path"); // a member of the advice, or of its first line
        QTest::addColumn<QJsonValue>("value"); // undefined: removed
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("interest");
        QTest::addColumn<QString>("why"); // of the first line
        QTest::addColumn<int>("lines");
        const QString why = "Keeps the joke going and invites a reply.";
        // The empty path means no edit at all, so the null value beside it is not used. A null
        // that is to be sent, as for the interest two rows down, comes with a path.
        QTest::newRow("as it is") << "" << QJsonValue() << true << "7/10" << why << 2;
        QTest::newRow("no interest") << "interest" << QJsonValue(QJsonValue::Undefined) << true << "" << why << 2;
        QTest::newRow("interest null") << "interest" << QJsonValue(QJsonValue::Null) << true << "" << why << 2;
        QTest::newRow("empty read") << "read" << QJsonValue("") << true << "7/10" << why << 2;
        QTest::newRow("no lines") << "lines" << QJsonValue(QJsonArray()) << true << "7/10"
                                  << "" << 0;
        QTest::newRow("why absent") << "line.why" << QJsonValue(QJsonValue::Undefined) << true << "7/10"
                                    << "" << 2;
        QTest::newRow("why empty") << "line.why" << QJsonValue("") << true << "7/10"
                                   << "" << 2;
        // The interest may be missing or null, but a number that is not whole spoils the entire
        // advice, not just this field. The same goes for a missing read or tone and for lines that
        // are no list; a missing why is accepted as empty.
        QTest::newRow("interest 7.5") << "interest" << QJsonValue(7.5) << false << ""
                                      << "" << 0;
        QTest::newRow("a line without tone") << "line.tone" << QJsonValue(QJsonValue::Undefined) << false << ""
                                             << "" << 0;
        QTest::newRow("no read") << "read" << QJsonValue(QJsonValue::Undefined) << false << ""
                                 << "" << 0;
        QTest::newRow("lines not a list") << "lines" << QJsonValue("many") << false << ""
                                          << "" << 0;
    }

    void resultsAsTheyCome()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(bool, reads);
        QFETCH(QString, interest);
        QFETCH(QString, why);
        QFETCH(int, lines);
        QJsonObject advice = area().advice;
        // An undefined value stands for leaving the key out, which a reader may treat differently
        // from a null or an empty text.
        const auto edit = [&value](QJsonObject &object, const QString &key) {
            if (value.isUndefined())
                object.remove(key);
            else
                object.insert(key, value);
        };
        // "line.why" means the key "why" of the first line: the prefix is five characters long,
        // hence mid(5). The JSON types hand out copies, so the edited line is put back into the
        // array and the array back into the advice.
        if (path.startsWith("line.")) {
            QJsonArray all = advice.value("lines").toArray();
            QJsonObject first = all.first().toObject();
            edit(first, path.mid(5));
            all.replace(0, first);
            advice.insert("lines", all);
        } else if (!path.isEmpty()) {
            edit(advice, path);
        }
        computer->answer("wingman.openers", Outcome::success(advice));
        makeModel();
        model->setTab(Tab::Openers);
        adviseAndWait();
        QCOMPARE(model->hasResult(), reads);
        QCOMPARE(model->problem(), reads ? QString() : LinkFailure::garbled().userText());
        QVERIFY(reads || model->problem().contains(computerWord()));
        QCOMPARE(model->interestText(), interest);
        QCOMPARE(ideas().size(), lines);
        if (lines > 0) {
            QCOMPARE(ideas().first().toMap().value("why").toString(), why);
            // Rows that edit the first line touch only its why, and the second line is never
            // edited, so these texts are the same in all rows that have lines.
            QCOMPARE(ideas().first().toMap().value("tone").toString(), "Playful");
            QCOMPARE(ideas().at(1).toMap().value("text").toString(), "I'd love to. Saturday at 11?");
        }
    }

    // A long advice shows its first lines while the rest is read, then all of them in order; one
    // that the whole reading refuses (a line far past the first ones, or a reply that is not the
    // call's) ends with the problem and what showed before the request, whatever its head showed.
    void aLongAdviceShowsItsFirstLinesFirst_data()
    {
        QTest::addColumn<int>("brokenLine"); // -1: none
        QTest::addColumn<bool>("otherId");
        QTest::addColumn<bool>("earlier"); // a short advice shown before
        QTest::addColumn<bool>("tabChange"); // to another tab as the head shows
        QTest::addColumn<QList<qsizetype>>("shown"); // the result's lines at each change; -1: none
        const qsizetype all = 20000;
        // Taken from the model, so the expected steps follow if the size of the first part is
        // changed.
        const qsizetype head = WingmanScreenModel::headLines;
        // Two changes: the head alone, then the full list. A -1 in other rows marks a change that
        // left no result.
        QTest::newRow("read whole") << -1 << false << false << false << QList<qsizetype>{head, all};
        QTest::newRow("after an earlier one") << -1 << false << true << false << QList<qsizetype>{head, all};
        QTest::newRow("a far line without text") << 15000 << false << false << false << QList<qsizetype>{head, -1};
        // The head takes the place of the earlier two-line advice, and when the whole is refused
        // that advice returns, hence the 2. Without an earlier one the result goes back to none,
        // the -1 of the row above.
        QTest::newRow("a far line, an earlier one back")
            << 15000 << false << true << false << QList<qsizetype>{head, 2};
        // No change is expected at all: the reply's head must not be shown either, and the earlier
        // advice stays where it is.
        QTest::newRow("another call's reply") << -1 << true << true << false << QList<qsizetype>{};
        // As a late advice does, the whole shows under the new tab; a failure brings back nothing.
        QTest::newRow("a tab change, then the whole") << -1 << false << true << true << QList<qsizetype>{head, -1, all};
        QTest::newRow("a tab change, then a far line") << 15000 << false << true << true << QList<qsizetype>{head, -1};
    }

    void aLongAdviceShowsItsFirstLinesFirst()
    {
        QFETCH(int, brokenLine);
        QFETCH(bool, otherId);
        QFETCH(bool, earlier);
        QFETCH(bool, tabChange);
        QFETCH(QList<qsizetype>, shown);
        makeModel();
        model->setTab(Tab::Openers);
        // Done before the changes are counted, so the earlier advice's own change does not appear
        // in the list.
        if (earlier) {
            adviseAndWait();
            QCOMPARE(model->result()->lines.size(), 2);
        }
        const QJsonArray lines = area().advice.value("lines").toArray();
        QJsonArray many;
        for (int n = 0; n < 20000; ++n) {
            QJsonObject line = lines.at(n % lines.size()).toObject();
            // Each text carries its number, so a lost, doubled or misplaced line would show when
            // rows are compared by index.
            line.insert("text", QStringLiteral("%1 (%2)").arg(line.value("text").toString()).arg(n));
            if (n == brokenLine)
                line.remove("text");
            many.append(line);
        }
        QJsonObject advice = area().advice;
        advice.insert("lines", many);
        computer->answer("wingman.openers", Outcome::success(advice));
        if (otherId)
            computer->fault("wingman.openers", Fault::of(Fault::Kind::OtherId));
        QList<qsizetype> changes;
        // Notes the size of the result at each change. Changing the tab from in here emits the
        // signal again and enters this function a second time, so the size is appended first and
        // the test for exactly one entry keeps the tab from being set twice.
        const QMetaObject::Connection counting =
            connect(model.get(), &WingmanScreenModel::resultChanged, this, [this, &changes, tabChange] {
                changes.append(model->hasResult() ? model->result()->lines.size() : -1);
                if (tabChange && changes.size() == 1)
                    model->setTab(Tab::Polish);
            });
        // The connection's context is the test object, which outlives this function, while the
        // lambda refers to a local list. A guard is used because a failing QCOMPARE returns early
        // and would skip a plain disconnect at the end.
        const auto stopCounting = qScopeGuard([counting] { disconnect(counting); });
        adviseAndWait();
        QCOMPARE(changes, shown);
        const bool reads = brokenLine < 0 && !otherId;
        QCOMPARE(model->problem(), reads ? QString() : LinkFailure::garbled().userText());
        // What the list ends with: everything after a good reading; after a failure the two
        // earlier lines if there were any and the tab stayed; otherwise none.
        const qsizetype rows = reads ? 20000 : earlier && !tabChange ? 2 : 0;
        // Polled, so the rows may reach the list after the busy flag has dropped.
        QTRY_COMPARE(ideas().size(), rows);
        if (reads) {
            // Samples from the start, from further in and from the very end. The source lines
            // alternate, so row 23 repeats the second advice line and row 24 the first.
            for (const int n : {0, 1, 23, 24, 19999})
                QCOMPARE(ideas().at(n).toMap().value("text").toString(),
                         QStringLiteral("%1 (%2)").arg(lines.at(n % 2).toObject().value("text").toString()).arg(n));
        }
    }

    // The demo's advice reads on every advice tab, each tab its own.
    void theDemoAdvisesEveryTab()
    {
        area().adviseDemo();
        makeModel();
        // The fields that the reply, polish and bio buttons require; openers need none. Fields
        // survive a tab change, so they can all be filled before the loop.
        setField("chatText", "hi");
        setField("draft", "coffee?");
        setField("about", "I bake");
        QStringList firstLines;
        for (const Tab tab : {Tab::Reply, Tab::Openers, Tab::Polish, Tab::Bio}) {
            model->setTab(tab);
            adviseAndWait();
            QVERIFY2(model->hasResult(), qPrintable(model->problem()));
            QVERIFY(!ideas().isEmpty());
            firstLines << ideas().first().toMap().value("text").toString();
        }
        // Four tabs give four first lines; any two alike would shrink the list and fail the count.
        firstLines.removeDuplicates();
        QCOMPARE(firstLines.size(), 4);
    }

    // A tab change clears the result and the problem and keeps everything typed, picked and said.
    void aTabChangeClearsTheResult()
    {
        makeModel();
        setField("chatText", "hi");
        setField("draft", "draft");
        setField("pickup", true);
        pickShot({400, 300});
        adviseAndWait();
        QVERIFY(model->hasResult());
        // Connected after the first result arrived, so its one expected signal is the clearing.
        // Setting the tab that is already on show must emit nothing and keep the result.
        QSignalSpy cleared(model.get(), &WingmanScreenModel::resultChanged);
        model->setTab(Tab::Reply); // no change
        QVERIFY(model->hasResult());
        model->setTab(Tab::Polish);
        QVERIFY(!model->hasResult());
        QCOMPARE(cleared.size(), 1);
        computer->fault("wingman.polish", Fault::withStatus(500));
        adviseAndWait();
        QVERIFY(model->hasProblem());
        model->setTab(Tab::Bio);
        QVERIFY(!model->hasProblem());
        QCOMPARE(field("chatText").toString(), "hi");
        QCOMPARE(field("draft").toString(), "draft");
        QVERIFY(field("pickup").toBool());
        QVERIFY(model->hasShot());
    }

    // Advice that lands after a switch to another tab shows there.
    void lateAdviceShowsUnderTheNewTab()
    {
        makeModel();
        setField("chatText", "hi");
        computer->fault("wingman.reply", Fault::hold());
        advise();
        QTRY_COMPARE(computer->heldAnswers(), 1);
        // Changed while the answer is held back, so there is no result to clear yet, and the
        // reply's advice then lands on the openers tab.
        model->setTab(Tab::Openers);
        computer->release("wingman.reply");
        QTRY_VERIFY(!model->isBusy());
        QCOMPARE(model->tab(), Tab::Openers);
        QVERIFY(model->hasResult());
    }

    // The ask conversation: the user's entry at once, the computer's when it answers; a repeat the
    // computer already carried out answers "Done."; a failure keeps the entry, shows its text and
    // retries nothing. No haptics on this path.
    void theAskConversation()
    {
        makeModel();
        model->setTab(Tab::Ask);
        setField("question", "  Should I text first?\n");
        pickShot({400, 300});
        computer->fault("wingman.ask", Fault::hold());
        // Each line is one row more: one insertion of one row at the end, never a reset.
        QSignalSpy inserted(askTab->conversation(), &QAbstractItemModel::rowsInserted);
        // Both spies watch the same list object from before the first entry to after the answer,
        // so a list rebuilt instead of extended would be noticed.
        QSignalSpy reset(askTab->conversation(), &QAbstractItemModel::modelReset);
        ask();
        const auto entry = [](bool me, const QString &text) {
            return QVariant(QVariantMap{{"me", me}, {"text", text}});
        };
        // Compared right after the press while the answer is held: the trimmed question is in the
        // list, the field and the shot are already cleared, and the request still runs.
        QCOMPARE(conversation(), (QVariantList{entry(true, "Should I text first?")}));
        QCOMPARE(field("question").toString(), "");
        QVERIFY(!model->hasShot());
        QVERIFY(model->isBusy());
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QCOMPARE(computer->release("wingman.ask"), 1);
        QTRY_VERIFY(!model->isBusy());
        QCOMPARE(conversation().last(), entry(false, area().answer));
        QCOMPARE(inserted.size(), 2);
        // The signal's arguments are the parent, the first row and the last row. The question
        // gives 0 and 0, the answer 1 and 1: one row each time, always at the end.
        for (int line = 0; line < 2; ++line) {
            QCOMPARE(inserted.at(line).at(1).toInt(), line);
            QCOMPARE(inserted.at(line).at(2).toInt(), line);
        }
        QCOMPARE(reset.size(), 0);

        // No question is typed this time, so the entry shown for the user reads "(screenshot)".
        pickShot({400, 300});
        // The code "duplicate" is what turns this refusal into "Done."; its own text is not shown.
        // The refusal further down carries no such code and becomes the problem.
        computer->answer("wingman.ask",
                         Outcome::refusal(QStringLiteral("That was already done."), QStringLiteral("duplicate")));
        ask();
        QTRY_VERIFY(!model->isBusy());
        QCOMPARE(conversation().mid(2), (QVariantList{entry(true, "(screenshot)"), entry(false, "Done.")}));

        computer->answer("wingman.ask", Outcome::refusal(QStringLiteral("<b>Not now</b>")));
        setField("question", "And then?");
        ask();
        QTRY_VERIFY(!model->isBusy());
        QCOMPARE(model->problem(), "<b>Not now</b>");
        // Two entries from each of the first two questions and only the user's from the refused
        // one make five. Three presses and three calls show that the refusal was not tried again.
        QCOMPARE(conversation().size(), 5);
        QCOMPARE(conversation().last(), entry(true, "And then?"));
        QCOMPARE(callsOf("wingman.ask"), 3);
        QVERIFY(haptics->played.isEmpty());
    }

    // A tapped line goes onto the clipboard as plain text and to the computer; the banner shows
    // and the first tap's wait hides it, also after a second tap; a failing report shows nothing.
    void copyingALine()
    {
        makeModel();
        model->setTab(Tab::Bio);
        setField("about", "I bake");
        adviseAndWait();
        // Leaves out the haptics of the advice request, so the list holds only what copying plays.
        haptics->played.clear();
        // The report to the computer fails on purpose. The line must be on the clipboard all the
        // same, and no problem may appear.
        computer->fault("wingman.picked", Fault::withStatus(500));
        model->copyLine(0);
        QClipboard *clipboard = QGuiApplication::clipboard();
        QCOMPARE(clipboard->text(), "Only if you promise to rate my pancakes honestly.");
        QCOMPARE(clipboard->mimeData()->formats(), QStringList{"text/plain"});
        QCOMPARE(model->copied(), "Copied. Paste it in your chat.");
        QCOMPARE(haptics->played, QList<QString>{"notice:success"});
        QTRY_COMPARE(banner.waiting(), 1);
        model->copyLine(1);
        QCOMPARE(clipboard->text(), "I'd love to. Saturday at 11?");
        // The second tap opens a wait of its own without ending the first, so two are open, both
        // asked for 1600 milliseconds.
        QTRY_COMPARE(banner.waiting(), 2);
        QCOMPARE(banner.asked(), (QList<std::chrono::milliseconds>(2, std::chrono::milliseconds(1600))));
        QVERIFY(banner.wake());
        QTRY_COMPARE(model->copied(), QString());
        QTRY_COMPARE(callsOf("wingman.picked"), 2);
        const QList<peer::Call> picked = computer->calls("wingman.picked");
        QCOMPARE(picked.first().params, (QJsonObject{{"text", "Only if you promise to rate my pancakes honestly."}}));
        QCOMPARE(picked.last().params, (QJsonObject{{"text", "I'd love to. Saturday at 11?"}}));
        // A problem that must not appear cannot be polled for, so the test gives it a moment to
        // show up before checking.
        QTest::qWait(100);
        QVERIFY(!model->hasProblem());
        // The second tap's wait ends too, with the banner already hidden.
        QVERIFY(banner.wake());
        QTRY_COMPARE(banner.waiting(), 0);
        QCOMPARE(model->copied(), QString());
    }

    // The newest pick wins over an older one still loading.
    void theNewestPickWins()
    {
        makeModel();
        testsupport::ManualSleeper first, second;
        const auto older = FakePickedItem::photo(pngOf({300, 200}));
        // The gate holds the item's loading until the test wakes it, so the test decides which of
        // the two pictures finishes first.
        older->gate = &first;
        const auto newer = FakePickedItem::photo(pngOf({500, 400}));
        newer->gate = &second;
        model->setShot(older);
        model->setShot(newer);
        // The newer picture is let through first and shows. The older one is released only
        // afterwards, when it must no longer replace it; the different sizes tell them apart.
        QTRY_COMPARE(second.waiting(), 1);
        QVERIFY(second.wake());
        QTRY_VERIFY(model->hasShot());
        QCOMPARE(model->shotImage().size(), QSize(500, 400));
        QTRY_COMPARE(first.waiting(), 1);
        QVERIFY(first.wake());
        QTest::qWait(200);
        QCOMPARE(model->shotImage().size(), QSize(500, 400));
    }

    // A load still running when Send clears the selection stays cleared and is not sent next.
    void aClearedSelectionStaysCleared()
    {
        makeModel();
        model->setTab(Tab::Ask);
        testsupport::ManualSleeper gate;
        const auto item = FakePickedItem::photo(pngOf({300, 200}));
        item->gate = &gate;
        model->setShot(item);
        setField("question", "first");
        // Sent while the picture is still held at its gate: the question goes out without an
        // image, and sending gives up the selection.
        ask();
        QTRY_VERIFY(!model->isBusy());
        // The load is still waiting although its selection is gone. Letting it finish now is the
        // case under test: its picture must neither show nor travel with the second question.
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(gate.wake());
        QTest::qWait(200);
        QVERIFY(!model->hasShot());
        setField("question", "second");
        ask();
        QTRY_VERIFY(!model->isBusy());
        const QList<peer::Call> calls = computer->calls("wingman.ask");
        QCOMPARE(calls.size(), 2);
        QVERIFY(!calls.first().params.contains("image"));
        QVERIFY(!calls.last().params.contains("image"));
    }

    // A selection changed while its picture is still being prepared on the pool: the picture
    // that comes after is dropped (the item hands its bytes over at once, so the change falls
    // inside the preparation).
    void aPictureOfAnEarlierSelectionIsDropped()
    {
        makeModel();
        // The event loop does not run between these four calls, so the first selection of each
        // well is replaced or cleared before its picture can be handed back.
        model->setShot(FakePickedItem::photo(pngOf({3200, 1800})));
        model->setShot(nullptr);
        model->setProfileShot(FakePickedItem::photo(pngOf({3200, 1800})));
        model->setProfileShot(FakePickedItem::photo(pngOf({640, 480})));
        QTRY_VERIFY(model->hasProfileShot());
        QTest::qWait(300);
        QVERIFY(!model->hasShot());
        advise(); // "chat" is empty, so only a screenshot could enable it
        QVERIFY(!model->isBusy());
        model->setTab(Tab::Openers);
        // Openers can be asked for without any text, so the request goes out and its parameters
        // show which profile picture was kept. The earlier one, 3200 by 1800, would have arrived
        // in another size than 640 by 480.
        advise();
        QTRY_VERIFY(!model->isBusy());
        QCOMPARE(described(computer->calls("wingman.openers").first().params).value("bioImage").toString(),
                 "jpeg 640x480");
    }

    // A picture that cannot be loaded or decoded leaves the well empty, without a word.
    void unusablePicturesStayAbsent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fails");
        QTest::newRow("cannot be loaded") << pngOf({300, 200}) << true;
        QTest::newRow("not a picture") << QByteArray("<b>x</b>") << false;
        // A PNG's signature and header chunk take 33 bytes, so the first 60 still look like a
        // picture with a known size, but the pixels are not all there.
        QTest::newRow("cut short") << pngOf({300, 200}).left(60) << false;
    }

    void unusablePicturesStayAbsent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fails);
        makeModel();
        // Starts from a good shot, so the test also sees that picking an unusable one removes the
        // old one rather than leaving it in place.
        pickShot({400, 300});
        const auto item = FakePickedItem::photo(bytes);
        item->fails = fails;
        QSignalSpy shots(model.get(), &WingmanScreenModel::shotsChanged);
        model->setShot(item);
        QVERIFY(!model->hasShot());
        QTest::qWait(300);
        // The single change is the clearing at the moment of picking. The failed load adds no
        // second one, as the well is already empty.
        QCOMPARE(shots.size(), 1);
        QVERIFY(!model->hasShot());
        QVERIFY(!model->hasProblem());
    }

    // A picked file over the link's 32 MiB is refused, and says so; a device that gives without end
    // is refused once it has given that much. At the limit, a picture is taken. The next picture
    // picked takes the refusal away.
    void picturesOverTheLinksCapAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        // The size the file is stretched to. Zero means there is no file to make and the path is
        // used as it stands.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a byte over") << "big.png" << wingman::largestPick + 1 << true;
        // Five times two to the thirtieth, 5 GiB. The cast comes before the shift because the
        // result does not fit in a 32-bit int.
        QTest::newRow("gigabytes") << "huge.png" << (qint64(5) << 30) << true;
        QTest::newRow("a device without end") << "/dev/zero" << qint64(0) << true;
        QTest::newRow("exactly the cap") << "full.png" << wingman::largestPick << false;
    }

    void picturesOverTheLinksCapAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(qint64, size);
        QFETCH(bool, refused);
        // Removed with its contents when the test function ends, so the file is there for as long
        // as the model may read it.
        QTemporaryDir folder;
        QString path = file;
        if (size > 0) {
            // A picture, then nothing up to the size: the file is sparse, and a picture reader
            // stops at the picture's end.
            QFile picture(folder.filePath(file));
            QVERIFY(picture.open(QIODevice::WriteOnly));
            QVERIFY(picture.write(pngOf({300, 200})) > 0);
            // Growing the file keeps the picture at its start. The file is closed at the end of
            // this block, before the model opens it by its path.
            QVERIFY(picture.resize(size));
            path = picture.fileName();
        }
        makeModel();
        // The model's own function, which takes a file's address; the test's pickShot further down
        // hands over a ready item instead.
        model->pickShot(QUrl::fromLocalFile(path));
        if (refused) {
            QTRY_COMPARE(model->problem(), WingmanScreenModel::tooLargeText);
            QVERIFY(!model->hasShot());
            // A picture of ordinary size: once it has been taken, the refusal's text has to be
            // gone.
            pickShot({400, 300});
            QCOMPARE(model->problem(), QString());
        } else {
            QTRY_VERIFY(model->hasShot());
            QCOMPARE(model->shotImage().size(), QSize(300, 200));
            QCOMPARE(model->problem(), QString());
        }
    }

    // Requests outlive the screen; what they bring back then is dropped.
    void aResultAfterTheScreenWentIsDropped()
    {
        makeModel();
        setField("chatText", "hi");
        computer->fault("wingman.reply", Fault::hold());
        advise();
        QTRY_COMPARE(computer->heldAnswers(), 1);
        // The request is still held by the computer when the page and its tabs are destroyed, so
        // its answer arrives with nobody left to show it to.
        dropModel();
        // One answer is let go, so the request was not withdrawn along with the screen.
        QCOMPARE(computer->release("wingman.reply"), 1);
        QTest::qWait(300);
        QCOMPARE(callsOf("wingman.reply"), 1);
        // Only the press was felt: a late success must not play its haptic once the screen has
        // gone.
        QCOMPARE(haptics->played, QList<QString>{"impact:light"});
    }
};

QTEST_MAIN(WingmanScreenTest)
#include "tst_wingman_screen.moc"
