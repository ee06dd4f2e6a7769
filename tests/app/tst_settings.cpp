// The settings screen's strip and the models of its tabs.

#include "support/FakeSpeechOutputs.h"
#include "support/MemorySecretStore.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"

#include "app/SettingsModels.h"
#include "assistant/Speaker.h"
#include "client/LinkClient.h"
#include "kit/AppLook.h"
#include "platform/Defaults.h"
#include "sensors/HealthSync.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Checks the models behind the settings screen without any view: the strip of tabs and the
// general, assistant, data and update models. A test usually puts words or switches into the
// defaults, makes a model, and compares its properties, its signals and what the defaults hold
// afterwards. The models are handed no client, speaker or health sync; the tests put those in
// place through scope objects, which have to exist before the model does. store leaves out a null
// value, so a row with a null text tests the unset key and not an empty one.
void store(const QString &key, const QString &value)
{
    if (!value.isNull())
        platform::standardDefaults()->setValue(key, value);
}

// One field of every entry, in their order.
QStringList each(const QList<ScreenEntry> &entries, QString ScreenEntry::*field)
{
    // The member pointer picks the field, so the same loop gives the ids for &ScreenEntry::id and
    // the titles for &ScreenEntry::title.
    QStringList values;
    for (const ScreenEntry &entry : entries)
        values << entry.*field;
    return values;
}

// Reads the defaults directly and not through a model, so a test sees what was really written and
// not what a model remembers.
QVariant stored(const QString &key)
{
    return platform::standardDefaults()->value(key);
}

// A health sync that reports a failure.
class FailingHealth : public HealthSync
{
public:
    using HealthSync::setProblem;

private:
    // Puts this object in place as the health sync for as long as it lives. As a member of the
    // derived class it is made after the HealthSync base is complete and ends before that base is
    // destroyed.
    const Scope m_scope{*this};
};

// A bundle whose entries are whatever the test gives.
class GivenBundle : public UpdateSettingsModel
{
public:
    // Both values stay QVariants on their way to the base, so a row can give a missing entry or
    // one of the wrong type.
    GivenBundle(const QVariant &version, const QVariant &build) : UpdateSettingsModel(version, build) {}
};

} // namespace

// The order of the members matters. The speaker is built on the outputs of speech and its scope on
// the speaker, and since members are destroyed in reverse, each goes before what it refers to. The
// speech objects last for the whole run, while init and cleanup renew the client for every test.
class SettingsTest : public QObject
{
    Q_OBJECT

    FakeSpeechOutputs speech;
    Speaker speaker{speech.outputs()};
    const Speaker::Scope speakerInPlace{speaker};
    std::unique_ptr<LinkClient> client;
    // Optional, so that the scope can be ended and made again with each client. It stands after
    // client, so it also ends first when the fixture itself is destroyed.
    std::optional<LinkClient::Scope> inPlace;

private slots:
    void init()
    {
        testsupport::clearDefaults();
        client = std::make_unique<LinkClient>(std::make_shared<MemorySecretStore>());
        inPlace.emplace(*client);
        // The look is one object shared by the whole process, so a background or accent chosen in
        // one test would still hold in the next. Both are set back by hand.
        AppLook::shared().setBackground(QStringLiteral("system"));
        AppLook::shared().setAccent(QStringLiteral("indigo"));
        // Cleared a second time, so that the two calls above leave nothing behind: a test starts
        // with empty defaults and a shared look of system and indigo.
        testsupport::clearDefaults();
    }

    void cleanup()
    {
        // The scope refers to the client, so it has to end before the client is destroyed.
        inPlace.reset();
        client.reset();
    }

    void strip_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("assistant");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("computerSymbol");
        // A null text, which store leaves out, so the key stays unset.
        const QString none;
        QTest::newRow("nothing stored") << none << none
                                        << QStringList{"General", "Quill", "Mac", "Pages", "Data", "Updates"}
                                        << "desktopcomputer";
        QTest::newRow("PC") << "PC" << none << QStringList{"General", "Halden", "PC", "Pages", "Data", "Updates"}
                            << "pc";
        QTest::newRow("named") << "PC"
                               << "Wren" << QStringList{"General", "Wren", "PC", "Pages", "Data", "Updates"} << "pc";
        // A word other than PC is shown as it stands, but changes nothing else: the assistant is
        // still Quill and the symbol still desktopcomputer.
        QTest::newRow("another word") << "Linux" << none
                                      << QStringList{"General", "Quill", "Linux", "Pages", "Data", "Updates"}
                                      << "desktopcomputer";
    }

    void strip()
    {
        QFETCH(QString, computer);
        QFETCH(QString, assistant);
        QFETCH(QStringList, titles);
        QFETCH(QString, computerSymbol);
        store("words.computer", computer);
        store("words.assistant", assistant);
        // Made only after both words are stored, so the entries are built from this row's words.
        const SettingsModel settings;
        // The ids stay the same whatever the words are. In the PC row the tab with the id quill is
        // titled Halden and the one with the id mac is titled PC.
        QCOMPARE(settings.tabs(), (QStringList{"general", "quill", "mac", "pages", "data", "updates"}));
        QCOMPARE(each(settings.entries(), &ScreenEntry::id), settings.tabs());
        QCOMPARE(each(settings.entries(), &ScreenEntry::title), titles);
        QCOMPARE(each(settings.entries(), &ScreenEntry::symbol),
                 (QStringList{"gearshape", "circle.hexagongrid.circle", computerSymbol, "square.grid.2x2",
                              "heart.text.square", "arrow.triangle.2.circlepath"}));
    }

    void everyTapPlaysTheHapticOnce()
    {
        // Has to exist before the first tap, as the list compared below counts from there.
        RecordingHaptics haptics;
        SettingsModel settings;
        QSignalSpy changed(&settings, &SettingsModel::tabChanged);
        QCOMPARE(settings.tab(), QStringLiteral("general"));
        settings.choose(QStringLiteral("data"));
        QCOMPARE(settings.tab(), QStringLiteral("data"));
        QCOMPARE(settings.view(), QUrl("qrc:/qt/qml/Kestrel/App/DataSettings.qml"));
        // The chosen tab again: the haptic, and nothing else.
        settings.choose(QStringLiteral("data"));
        // Two taps on data, but one change: the first moved the tab from general, the second found
        // it there already.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "impact:light"}));
        // An id that is no tab is ignored altogether: no third haptic, and the tab stays at data.
        settings.choose(QStringLiteral("nothing"));
        QCOMPARE(haptics.played.size(), 2);
        QCOMPARE(settings.tab(), QStringLiteral("data"));
        // A new screen starts at General: the tab is never stored.
        QCOMPARE(SettingsModel().tab(), QStringLiteral("general"));
    }

    void quillLook_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("nextBackground");
        QTest::addColumn<QString>("nextAccent");
        // Turning the look on sets two things, the background to quill and the accent to cyan,
        // whatever they were before.
        QTest::newRow("on from white and red") << "white"
                                               << "red" << true << "quill"
                                               << "cyan";
        // Turning it off sets the background to system and leaves the accent alone, so the cyan
        // that came with the look stays.
        QTest::newRow("off keeps the accent") << "quill"
                                              << "cyan" << false << "system"
                                              << "cyan";
        QTest::newRow("off keeps another accent") << "quill"
                                                  << "red" << false << "system"
                                                  << "red";
    }

    void quillLook()
    {
        QFETCH(QString, background);
        QFETCH(QString, accent);
        QFETCH(bool, on);
        QFETCH(QString, nextBackground);
        QFETCH(QString, nextAccent);
        AppLook::shared().setBackground(background);
        AppLook::shared().setAccent(accent);
        GeneralSettingsModel general;
        // The switch is read from the background alone: quill with a red accent counts as on,
        // white with the same accent as off.
        QCOMPARE(general.quillLook(), background == QLatin1String("quill"));
        general.setQuillLook(on);
        QCOMPARE(stored(AppLook::backgroundKey).toString(), nextBackground);
        QCOMPARE(stored(AppLook::accentKey).toString(), nextAccent);
        QCOMPARE(general.quillLook(), on);
    }

    void theSwitchFollowsTheBackground()
    {
        // The model is made before the look changes, so it has to follow changes that don't come
        // through its own setter.
        GeneralSettingsModel general;
        QSignalSpy changed(&general, &GeneralSettingsModel::changed);
        AppLook::shared().setAccent(QStringLiteral("red"));
        AppLook::shared().setBackground(QStringLiteral("quill"));
        QVERIFY(general.quillLook());
        AppLook::shared().setBackground(QStringLiteral("navy"));
        QVERIFY(!general.quillLook());
        // Setting the background directly turns the switch on or off but leaves the accent red. It
        // is setQuillLook(true) that brings cyan with it.
        QCOMPARE(AppLook::shared().accent(), QStringLiteral("red"));
        // One signal at least for each of the three calls on the shared look. It is a lower bound,
        // so a call that signals more than once passes too.
        QVERIFY(changed.count() >= 3);
    }

    void theNameIsStoredOnEveryKeystroke()
    {
        GeneralSettingsModel general;
        general.setName(QStringLiteral("A"));
        // Read back after each letter, with no step in between that ends the editing.
        QCOMPARE(stored(AppLook::nameKey).toString(), QStringLiteral("A"));
        general.setName(QStringLiteral("Ad"));
        QCOMPARE(stored(AppLook::nameKey).toString(), QStringLiteral("Ad"));
        general.setName(QString());
        // Cleared: an empty text, not a removed key.
        QCOMPARE(stored(AppLook::nameKey), QVariant(QString()));
        QCOMPARE(general.name(), QString());
    }

    void texts_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("assistant");
        QTest::addColumn<QStringList>("texts"); // name note, look footer, speak footer, name, name footer
        const QString none;
        QTest::newRow("nothing stored")
            << none << none
            << QStringList{"Used for the greeting on Today. Leave it empty to use the name from the Mac.",
                           "The dark, glowing look of full-screen Quill on the Mac.",
                           "Quill reads answers out loud on this iPhone.", "Quill",
                           "Change the name, personality and voice on the Mac, in Settings, Quill."};
        // The second text names the look, which is Quill even here, where the assistant goes by
        // Halden in the last three texts.
        QTest::newRow("PC") << "PC" << none
                            << QStringList{
                                   "Used for the greeting on Today. Leave it empty to use the name from the PC.",
                                   "The dark, glowing look of full-screen Quill on the PC.",
                                   "Halden reads answers out loud on this iPhone.", "Halden",
                                   "Change the name, personality and voice on the PC, in Settings, Halden."};
        // The look keeps its fixed name whatever the assistant is called.
        QTest::newRow("named") << "Mac"
                               << "Wren"
                               << QStringList{
                                      "Used for the greeting on Today. Leave it empty to use the name from the Mac.",
                                      "The dark, glowing look of full-screen Quill on the Mac.",
                                      "Wren reads answers out loud on this iPhone.", "Wren",
                                      "Change the name, personality and voice on the Mac, in Settings, Wren."};
    }

    void texts()
    {
        QFETCH(QString, computer);
        QFETCH(QString, assistant);
        QFETCH(QStringList, texts);
        store("words.computer", computer);
        store("words.assistant", assistant);
        const GeneralSettingsModel general;
        const QuillSettingsModel quill;
        QCOMPARE((QStringList{general.nameNote(), general.quillFooter(), quill.speakFooter(), quill.name(),
                              quill.nameFooter()}),
                 texts);
        // The same fallback the models use: with no stored word the computer is called Mac. The
        // two footers below differ in this word alone, so they need no column of their own.
        const QString word = computer.isNull() ? QStringLiteral("Mac") : computer;
        QCOMPARE(DataSettingsModel().footer(),
                 "Steps and sleep go to your " + word
                     + " by themselves whenever you open the app. To stop it, turn Kestrel off in the Health app, "
                       "under Sharing, Apps.");
        QCOMPARE(UpdateSettingsModel().footer(),
                 "Your " + word
                     + " builds and installs new versions of this app by itself whenever its code changes, while the "
                       "iPhone is nearby and unlocked.");
    }

    void speakReplies()
    {
        // Nothing stored: on.
        platform::standardDefaults()->remove(Speaker::speakRepliesKey);
        // The fixture's speaker has lived since the start of the run and was made before the key
        // was removed, so the default can only be seen on a new one.
        auto fresh = std::make_unique<Speaker>(speech.outputs());
        QVERIFY(fresh->speakReplies());
        {
            // Takes the place of the fixture's speaker inside this block, so the model made next
            // works on fresh. The scope ends with the block, while fresh still exists.
            Speaker::Scope freshInPlace(*fresh);
            QuillSettingsModel quill;
            QSignalSpy changed(&quill, &QuillSettingsModel::changed);
            QVERIFY(quill.speakReplies());
            quill.setSpeakReplies(false);
            QCOMPARE(stored(Speaker::speakRepliesKey).toBool(), false);
            QCOMPARE(changed.count(), 1);
            // Stored on every assignment, also one that changes nothing.
            platform::standardDefaults()->remove(Speaker::speakRepliesKey);
            quill.setSpeakReplies(false);
            QCOMPARE(stored(Speaker::speakRepliesKey).toBool(), false);
            // toBool() gives false for a missing key as well, so the line above can't tell whether
            // the value was written again. isValid can.
            QVERIFY(stored(Speaker::speakRepliesKey).isValid());
            QCOMPARE(changed.count(), 1);
        }
        // Another speaker, made from the defaults alone, starts switched off, so the choice
        // outlives the speaker it was made on.
        QVERIFY(!Speaker(speech.outputs()).speakReplies());
    }

    void health()
    {
        // Made before the model, which gets no health sync as an argument and finds this one in
        // place.
        FailingHealth health;
        DataSettingsModel data;
        QSignalSpy changed(&data, &DataSettingsModel::changed);
        // A desktop has no health store, whatever the switch holds.
        QCOMPARE(data.health(), QStringLiteral("Not on this device"));
        QCOMPARE(data.problem(), QString());
        health.setProblem(QStringLiteral("Couldn't ask for Health access: <b>no</b>"));
        QCOMPARE(changed.count(), 1);
        // The tags come through unchanged: the model neither strips nor escapes the text, so a
        // view has to show it as plain text.
        QCOMPARE(data.problem(), QStringLiteral("Couldn't ask for Health access: <b>no</b>"));
        // A problem is told apart from the state: it fills problem() and leaves health() as it
        // was.
        QCOMPARE(data.health(), QStringLiteral("Not on this device"));
        health.setProblem(QString());
        QCOMPARE(data.problem(), QString());
    }

    // What the computer last took, read back from the defaults a launch starts from.
    void lastHealthPush()
    {
        // The default locale holds for the whole process, so it is kept here and put back at the
        // end. The wording compared below, such as 2 hours ago, needs English.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        {
            // In a block of its own, so that this sync is gone before another is made from the
            // stored values.
            FailingHealth none;
            QCOMPARE(DataSettingsModel().lastSync(), "Not yet");
            QCOMPARE(DataSettingsModel().summary(), "");
        }
        // 7230 seconds back, as a count of seconds since the epoch. The extra 30 keep the age
        // clear of the two-hour edge, and the time the test takes only adds to it.
        const double twoHoursAgo = double(QDateTime::currentSecsSinceEpoch() - 2 * 3600 - 30);
        platform::standardDefaults()->setValue(HealthSync::lastSyncKey, twoHoursAgo);
        platform::standardDefaults()->setValue(HealthSync::summaryKey,
                                               QStringLiteral("Sent 3 days of steps and 2 nights of sleep."));
        // Made after both values are stored, since it reads them when it starts, as on a launch.
        FailingHealth health;
        const DataSettingsModel data;
        QCOMPARE(data.lastSync(), "2 hours ago");
        QCOMPARE(data.summary(), "Sent 3 days of steps and 2 nights of sleep.");
        QLocale::setDefault(before);
    }

    void versions_data()
    {
        QTest::addColumn<QVariant>("version");
        QTest::addColumn<QVariant>("build");
        QTest::addColumn<QString>("shownVersion");
        QTest::addColumn<QString>("shownBuild");
        QTest::newRow("both texts") << QVariant("2.3") << QVariant("41") << "2.3"
                                    << "41";
        // An invalid QVariant stands for an entry that isn't there, and is shown as an en dash.
        QTest::newRow("no version") << QVariant() << QVariant("41") << "\u2013"
                                    << "41";
        // The number 41 is not turned into the text 41. An entry of another type counts as missing
        // and gives the dash.
        QTest::newRow("a build that is no text") << QVariant("2.3") << QVariant(41) << "2.3"
                                                 << "\u2013";
    }

    void versions()
    {
        QFETCH(QVariant, version);
        QFETCH(QVariant, build);
        QFETCH(QString, shownVersion);
        QFETCH(QString, shownBuild);
        const GivenBundle bundle(version, build);
        QCOMPARE(bundle.version(), shownVersion);
        QCOMPARE(bundle.build(), shownBuild);
    }

    void theProgramsOwnVersion()
    {
        const UpdateSettingsModel update;
        QCOMPARE(update.version(), QStringLiteral(KX_TEST_VERSION));
        QVERIFY(!update.build().isEmpty());
        // The dash is what a missing build shows, and it isn't empty, so the check above would
        // pass without any build at all.
        QVERIFY(update.build() != QStringLiteral("\u2013"));
    }
};

// The models need no window, so the tests run on a QCoreApplication.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
