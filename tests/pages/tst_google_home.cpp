// The smart-home page's models: the kind table, the rooms, the cards' levels, and every action
// against the test computer.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/RecordingHaptics.h"

#include "areas/PagesArea.h"
#include "pages/DeviceCardModel.h"
#include "pages/GoogleHomeScreenModel.h"
#include "pages/HomeKind.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

using peer::Fault;
using peer::GoogleHomePart;

namespace {

// The name repeats the id and the kind is fixed, because theRoomsOrder varies the room alone and
// tells devices apart by id.
HomeDeviceDTO device(const QString &id, const QString &room)
{
    HomeDeviceDTO made;
    made.id = id;
    made.name = id;
    made.room = room;
    made.kind = QStringLiteral("light");
    return made;
}

// Flattens the buttons into one string each, such as "Heat→mode:heat", so a single list comparison
// covers titles, actions, order and count.
QStringList titlesAndActions(const HomeKind &kind)
{
    QStringList out;
    for (const HomeKind::Button &button : kind.buttons)
        out << button.title + QStringLiteral("→") + button.action;
    return out;
}

} // namespace

// Tests shape the board on the test computer through home(), bring it over with a refresh of the
// model's feed, then act on the model and compare three things: the board the feed now holds, the
// calls the computer recorded and the haptics played. Where a reply would blur what the page did
// by itself, the test holds "ghome.do" first. The kind, level and room order tests need no board
// from the computer.
class GoogleHomeTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    RecordingHaptics haptics;
    // Held by pointer so that a test can close the page midway, as anActionOutlivesItsPage does;
    // the second reset in cleanup() is then a no-op.
    std::unique_ptr<GoogleHomeScreenModel> model;

    // A reference to the computer's own state. A change made through it reaches the model with the
    // next board that is fetched, not before.
    GoogleHomePart &home() { return computer->area<peer::PagesArea>().googleHome; }

    // The feed must already hold a board, since its value is dereferenced unchecked. The reference
    // points into that board, so read it at once and call again after a refresh or a reply. With
    // two devices of one id the first is returned.
    const HomeDeviceDTO &shown(const QString &id) const
    {
        for (const HomeDeviceDTO &one : model->feed().value()->devices)
            if (one.id == id)
                return one;
        // Aborts the whole run rather than failing one test: there is no device to return a
        // reference to.
        qFatal("no such device");
    }

    // Sets a field of the test computer's device `id`.
    void setOnComputer(const QString &id, const QString &key, const QJsonValue &value)
    {
        // toArray() gives a copy, so the edits below reach the board only through the insert at
        // the end.
        QJsonArray devices = home().board.value("devices").toArray();
        // Iterating a non-const QJsonArray yields a reference proxy by value, so assigning to
        // `slot` writes into the array. Declared as a QJsonValue, it would change a temporary and
        // the edit would be lost.
        for (auto slot : devices) {
            QJsonObject one = slot.toObject();
            if (one.value("id").toString() == id)
                one.insert(key, value);
            slot = one;
        }
        home().board.insert("devices", devices);
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        model = std::make_unique<GoogleHomeScreenModel>();
        // The recorder lives as long as the test object, across tests and data rows, and several
        // tests compare its entire list, so it has to start empty.
        haptics.played.clear();
    }

    void cleanup()
    {
        // The page goes before the held replies are let go, so none of them can update a model
        // while the test is being taken down.
        model.reset();
        // Some tests end with replies still held, five of them in whatTheControlsSend.
        computer->release();
        stop();
    }

    // The nine known kinds come first, then spellings that must miss the table. The level column
    // is filled for kinds without a slider too: they expect 60.
    void theKindTable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("slider"); // label from...to unit, or empty
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("swatches");
        const QStringList onOff{"On→on", "Off→off", "Check→check"};
        const QStringList player{"On→on", "Off→off", "Pause→pause", "Play→resume"};
        QTest::newRow("light") << "light"
                               << "lightbulb.fill" << onOff << "Brightness 1...100 %" << 60.0 << true;
        QTest::newRow("plug") << "plug"
                              << "poweroutlet.type.i.fill" << onOff << "" << 60.0 << false;
        QTest::newRow("fan") << "fan"
                             << "fan.fill" << onOff << "" << 60.0 << false;
        // The part after the colon is a value, not part of the action's name: whatTheControlsSend
        // expects "mode:heat" to go out as action "mode" with value "heat".
        QTest::newRow("thermostat") << "thermostat"
                                    << "thermometer.medium"
                                    << QStringList{"Heat→mode:heat", "Cool→mode:cool", "Off→off", "Check→check"}
                                    << "Set to 16...30 °" << 22.0 << false;
        QTest::newRow("tv") << "tv"
                            << "tv.fill" << player << "Volume 0...100 %" << 30.0 << false;
        QTest::newRow("speaker") << "speaker"
                                 << "hifispeaker.fill" << player << "Volume 0...100 %" << 30.0 << false;
        QTest::newRow("blinds") << "blinds"
                                << "blinds.horizontal.closed" << QStringList{"Open→open", "Close→close", "Check→check"}
                                << "Open by 0...100 %" << 50.0 << false;
        QTest::newRow("vacuum") << "vacuum"
                                << "fan.ceiling.fill"
                                << QStringList{"Start→start", "Stop→stop", "Dock→dock", "Check→check"} << "" << 60.0
                                << false;
        QTest::newRow("sensor") << "sensor"
                                << "sensor.fill" << QStringList{"Check→check"} << "" << 60.0 << false;
        const QStringList run{"Run→run"};
        // From here on each row expects the fallback look, sparkles with a single Run button.
        // Matching is exact: letter case counts, a trailing space is not trimmed, and an unknown
        // or empty kind still gets a usable card.
        QTest::newRow("Light") << "Light"
                               << "sparkles" << run << "" << 60.0 << false;
        QTest::newRow("LIGHT") << "LIGHT"
                               << "sparkles" << run << "" << 60.0 << false;
        QTest::newRow("light with a space") << "light "
                                            << "sparkles" << run << "" << 60.0 << false;
        QTest::newRow("empty") << ""
                               << "sparkles" << run << "" << 60.0 << false;
        QTest::newRow("robot") << "robot"
                               << "sparkles" << run << "" << 60.0 << false;
    }

    void theKindTable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, symbol);
        QFETCH(QStringList, buttons);
        QFETCH(QString, slider);
        QFETCH(double, level);
        QFETCH(bool, swatches);
        const HomeKind look = HomeKind::of(kind);
        QCOMPARE(look.symbol, symbol);
        QCOMPARE(titlesAndActions(look), buttons);
        // A kind without a slider gives a null string, which compares equal to the "" in the rows.
        // For the light the pieces join to "Brightness 1...100 %".
        const QString shownSlider = look.slider ? QStringLiteral("%1 %2...%3 %4")
                                                      .arg(look.slider->label)
                                                      .arg(look.slider->from)
                                                      .arg(look.slider->to)
                                                      .arg(look.slider->unit)
                                                : QString();
        QCOMPARE(shownSlider, slider);
        QCOMPARE(look.defaultLevel, level);
        QCOMPARE(look.hasSwatches, swatches);

        // The same kind through the card, which has to agree with the table. Its button count is
        // enough here, as the titles and actions were compared above.
        DeviceCardModel card;
        card.setKind(kind);
        QCOMPARE(card.symbol(), symbol);
        QCOMPARE(card.buttons().size(), buttons.size());
        QCOMPARE(card.swatches().size(), swatches ? 8 : 0);
    }

    // The names matter beyond display: a swatch's name is the value sent with a colour action, as
    // "warm white" is in whatTheControlsSend.
    void theSwatches()
    {
        QStringList names;
        for (const HomeKind::Swatch &swatch : HomeKind::swatches())
            names << swatch.name;
        QCOMPARE(names, (QStringList{"warm white", "cool white", "red", "orange", "green", "blue", "purple", "pink"}));
        QCOMPARE(HomeKind::swatches().first().color, QColor::fromRgbF(1, 0.8f, 0.55f));
    }

    // The slider and its value text from the device's level, or the kind's default.
    void aCardsLevel_data()
    {
        // The slider is clamped to both ends of its range, while the text is raised to the lower
        // end but not capped at the upper one. An invalid QVariant stands for a device that
        // reports no level.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("level");
        QTest::addColumn<double>("slider");
        QTest::addColumn<QString>("text");
        QTest::newRow("thermostat, none") << "thermostat" << QVariant() << 22.0 << "22°";
        QTest::newRow("tv, none") << "tv" << QVariant() << 30.0 << "30%";
        QTest::newRow("blinds, none") << "blinds" << QVariant() << 50.0 << "50%";
        QTest::newRow("light, none") << "light" << QVariant() << 60.0 << "60%";
        // The light's range starts at 1, so a level of 0 is lifted to 1 in the slider and the text
        // alike.
        QTest::newRow("light at 0") << "light" << QVariant(0.0) << 1.0 << "1%";
        // The slider stops at 100, yet the text still tells the reported 120.
        QTest::newRow("blinds at 120") << "blinds" << QVariant(120.0) << 100.0 << "120%";
        // The text drops the fraction instead of rounding, 21.5 to "21°", while the slider keeps
        // it.
        QTest::newRow("thermostat at 21.5") << "thermostat" << QVariant(21.5) << 21.5 << "21°";
        // A number too large for a 64-bit integer has no whole-number text, so a dash takes its
        // place; converting it regardless would be undefined behaviour in C++.
        QTest::newRow("light at 1e300") << "light" << QVariant(1e300) << 100.0 << "–%";
        QTest::newRow("light at 2^63") << "light" << QVariant(9223372036854775808.0) << 100.0 << "–%";
        // 2^63 - 1024 is the largest double below 2^63, so it still converts and is written out in
        // full. With the row above it pins the limit from both sides.
        QTest::newRow("light just under 2^63")
            << "light" << QVariant(9223372036854774784.0) << 100.0 << "9223372036854774784%";
        // Far below the range there is no dash: the level is raised to 16 before it becomes text.
        QTest::newRow("thermostat at -1e300") << "thermostat" << QVariant(-1e300) << 16.0 << "16°";
    }

    void aCardsLevel()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, level);
        QFETCH(double, slider);
        QFETCH(QString, text);
        DeviceCardModel card;
        card.setKind(kind);
        card.setDeviceLevel(level);
        // Setting the device's level does not move the card. It stays at -1, not yet taken, until
        // appear() picks the device's level or the kind's default.
        QCOMPARE(card.level(), -1.0);
        card.appear();
        QCOMPARE(card.sliderValue(), slider);
        QCOMPARE(card.valueText(), text);
    }

    // The rooms in order, and the devices as the page lists them: room after room, each room's
    // in board order.
    void theRoomsOrder_data()
    {
        QTest::addColumn<QStringList>("rooms"); // of the devices, in board order
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QStringList>("listed"); // the devices' ids
        QTest::newRow("Kitchen, Hall, Kitchen") << QStringList{"Kitchen", "Hall", "Kitchen"}
                                                << QStringList{"Kitchen", "Hall"} << QStringList{"d0", "d2", "d1"};
        // An empty room name is a section like the others and keeps the place where it first
        // occurs.
        QTest::newRow("an empty room") << QStringList{"Hall", "", "Hall", ""} << QStringList{"Hall", ""}
                                       << QStringList{"d0", "d2", "d1", "d3"};
        QTest::newRow("letter case counts")
            << QStringList{"kitchen", "Kitchen"} << QStringList{"kitchen", "Kitchen"} << QStringList{"d0", "d1"};
        QTest::newRow("no sorting") << QStringList{"Zed", "Attic", "Zed"} << QStringList{"Zed", "Attic"}
                                    << QStringList{"d0", "d2", "d1"};
        QTest::newRow("room after room") << QStringList{"Hall", "Hall", "Kitchen"} << QStringList{"Hall", "Kitchen"}
                                         << QStringList{"d0", "d1", "d2"};
        // A takes d0 and d4, B takes d1 and d3, C takes d2: sections follow first occurrence, and
        // devices keep board order inside each.
        QTest::newRow("three rooms, back and forth")
            << QStringList{"A", "B", "C", "B", "A"} << QStringList{"A", "B", "C"}
            << QStringList{"d0", "d4", "d1", "d3", "d2"};
        QTest::newRow("runs of a room, back again")
            << QStringList{"A", "A", "B", "B", "A", "A"} << QStringList{"A", "B"}
            << QStringList{"d0", "d1", "d4", "d5", "d2", "d3"};
        QTest::newRow("none") << QStringList{} << QStringList{} << QStringList{};
    }

    void theRoomsOrder()
    {
        QFETCH(QStringList, rooms);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, listed);
        HomeBoardDTO board;
        // The id carries the board position, so the expected lists can be read as positions: "d4"
        // is the fifth device.
        for (qsizetype i = 0; i < rooms.size(); ++i)
            board.devices.append(device(QStringLiteral("d%1").arg(i), rooms.at(i)));
        QCOMPARE(GoogleHomeScreenModel::roomsOf(board), sections);
        QStringList ids;
        for (const HomeDeviceDTO &shown : GoogleHomeScreenModel::groupedByRoom(board))
            ids << shown.id;
        QCOMPARE(ids, listed);
        // A board that comes room after room is the list itself: its rows are not copied.
        QStringList boardOrder;
        for (const HomeDeviceDTO &device : board.devices)
            boardOrder << device.id;
        // QList shares its storage between copies, so equal data pointers mean that nothing was
        // copied. The check works both ways: the pointers must match exactly when the grouped
        // order is the board's own, as for Hall, Hall, Kitchen, and differ when rows had to move.
        QCOMPARE(GoogleHomeScreenModel::groupedByRoom(board).constData() == board.devices.constData(),
                 listed == boardOrder);
    }

    // An action on a device shows it busy before any reply; the card's level, moved by the user,
    // stays through the reply and the boards after it, and the card's row is never replaced.
    void anActionMarksBusyAtOnceAndTheLevelSurvives()
    {
        testsupport::await(model->feed().refresh());
        QCOMPARE(model->rooms(), (QStringList{"Living room", "Hall", "Kitchen", "Bedroom"}));
        QVERIFY(!shown("d-lamp").busy);
        DeviceCardModel card;
        card.setKind(shown("d-lamp").kind);
        card.setDeviceLevel(*shown("d-lamp").level);
        card.appear();
        QCOMPARE(card.level(), 40.0);
        // The spies start after the first load, so its own row changes don't count. A reset or a
        // removal from here on would mean that a card's row was replaced, and the user's level
        // with it.
        QSignalSpy reset(model->devices(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(model->devices(), &QAbstractItemModel::rowsRemoved);

        // With the reply held, the busy mark checked below can come only from the action itself.
        computer->fault("ghome.do", Fault::hold());
        // Moving the card sends nothing; the level goes out when it is handed to the page's model
        // on the next line.
        card.setLevel(55);
        model->setLevel("d-lamp", card.level());
        QVERIFY(shown("d-lamp").busy);
        QCOMPARE(haptics.played, QList<QString>{"impact:light"});
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QCOMPARE(computer->calls("ghome.do").first().params,
                 (QJsonObject{{"action", "level"}, {"id", "d-lamp"}, {"value", 55}}));
        // A poll that was already under way cannot undo the mark.
        QCOMPARE(computer->release("ghome.do"), 1);
        // The reply brings the computer's board with the new level. The device is still marked
        // busy there until finishBusy() is called below.
        QTRY_COMPARE(*shown("d-lamp").level, 55.0);
        QVERIFY(shown("d-lamp").busy);

        // The next board clears the mark and reports another level: the card keeps the user's.
        home().finishBusy();
        setOnComputer("d-lamp", "level", 70);
        testsupport::await(model->feed().refresh());
        QVERIFY(!shown("d-lamp").busy);
        QCOMPARE(*shown("d-lamp").level, 70.0);
        // Hands the card the new level of 70 and shows it again, as a page would. A card that has
        // already taken a level keeps it, so the 55 stands.
        card.setDeviceLevel(*shown("d-lamp").level);
        card.appear();
        QCOMPARE(card.level(), 55.0);
        QCOMPARE(card.valueText(), "55%");
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);
    }

    // What each control sends; quick actions carry no id and mark nothing busy.
    void whatTheControlsSend()
    {
        testsupport::await(model->feed().refresh());
        // The -1 keeps the hold in force for all five calls below, so no reply changes the board
        // between them.
        computer->fault("ghome.do", Fault::hold(), -1);
        // A copy, not a reference, so that it can show whether quick() touched the board.
        const HomeBoardDTO before = *model->feed().value();
        model->quick("allOff");
        QCOMPARE(*model->feed().value(), before);
        model->press("d-therm", "mode:heat");
        model->press("d-therm", "off");
        model->setColour("d-lamp", "warm white");
        model->press("d-robot", "dock");
        QTRY_COMPARE(computer->heldAnswers(), 5);
        QList<QJsonObject> sent;
        for (const peer::Call &call : computer->calls("ghome.do"))
            sent << call.params;
        // Keys that do not apply are left out rather than sent empty: "allOff" has no id, and
        // "off" and "dock" have no value. The list also fixes the order of sending.
        QCOMPARE(sent,
                 (QList<QJsonObject>{
                     {{"action", "allOff"}},
                     {{"action", "mode"}, {"id", "d-therm"}, {"value", "heat"}},
                     {{"action", "off"}, {"id", "d-therm"}},
                     {{"action", "colour"}, {"id", "d-lamp"}, {"value", "warm white"}},
                     {{"action", "dock"}, {"id", "d-robot"}},
                 }));
        QCOMPARE(haptics.played.count("impact:light"), 5);
    }

    // Two devices of one id: both cards show, and the busy mark goes on the first.
    void twoDevicesOfOneId()
    {
        // Appends a copy of the first device, d-lamp, so the twins sit at the two ends of the
        // board.
        QJsonArray devices = home().board.value("devices").toArray();
        devices.append(devices.at(0));
        home().board.insert("devices", devices);
        testsupport::await(model->feed().refresh());
        QCOMPARE(model->devices()->rowCount(), devices.size());
        computer->fault("ghome.do", Fault::hold());
        model->press("d-lamp", "on");
        // No event loop runs between the press and these checks, so the held board cannot be
        // swapped out under this reference.
        const auto &board = model->feed().value()->devices;
        QVERIFY(board.first().busy);
        QVERIFY(!board.last().busy);
        QCOMPARE(board.last().id, board.first().id);
    }

    // The action goes through when the page closes before its reply; the reply has nowhere to go.
    void anActionOutlivesItsPage()
    {
        testsupport::await(model->feed().refresh());
        computer->fault("ghome.do", Fault::hold());
        model->press("d-tv", "pause");
        QTRY_COMPARE(computer->heldAnswers(), 1);
        model.reset();
        // A count of 1 shows that the request was still waiting: closing the page did not cancel
        // it.
        QCOMPARE(computer->release("ghome.do"), 1);
        // The computer carried it out; the reply went nowhere.
        QTest::qWait(200);
        // Still one call after the wait, so the closed page led to no second attempt.
        QCOMPARE(callsOf("ghome.do"), 1);
        const QJsonArray devices = home().board.value("devices").toArray();
        QCOMPARE(devices.at(1).toObject().value("reply").toString(), "Paused");
    }

    // A refused action: its text as the feed's notice, a warning, and a fresh board.
    void aRefusedAction()
    {
        testsupport::await(model->feed().refresh());
        // Forgets the first refresh, so the single "ghome.get" expected at the end is the one that
        // follows the refusal.
        computer->clearRecords();
        // The id is on no device, yet the action is still sent and the light tap played; the
        // refusal comes from the computer, and the warning after it.
        model->press("d-gone", "on");
        QTRY_VERIFY(model->feed().notice().has_value());
        QCOMPARE(*model->feed().notice(), "That device isn't on the board any more.");
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "notice:warning"}));
        QTRY_COMPARE(callsOf("ghome.get"), 1);
    }

    void theHints()
    {
        home().board = QJsonObject{{"connected", false}, {"devices", QJsonArray()}};
        // Before the first board arrives the connection is unknown, and that must not show as "not
        // connected".
        QVERIFY(!model->connectHintShown());
        testsupport::await(model->feed().refresh());
        QVERIFY(model->connectHintShown());
        QVERIFY(model->emptyHintShown());
        QCOMPARE(model->connectHint(),
                 "On your Mac, open full-screen Quill, go to Home and press Connect Google Home.");
        QCOMPARE(model->emptyHint(), "Add them on the Mac: full-screen Quill, Home, Edit.");
        // The stored word is read each time a hint is asked for, so the change shows without a
        // refresh or a new model.
        platform::standardDefaults()->setValue(QStringLiteral("words.computer"), QStringLiteral("PC"));
        QCOMPARE(model->connectHint(), "On your PC, open full-screen Quill, go to Home and press Connect Google Home.");
        QCOMPARE(model->emptyHint(), "Add them on the PC: full-screen Quill, Home, Edit.");
        QVERIFY(model->rooms().isEmpty());
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output is included below, after the class
// it refers to.
QTEST_MAIN(GoogleHomeTest)
#include "tst_google_home.moc"
