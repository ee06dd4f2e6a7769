// The deliveries page's models against the test computer: every parcels method through the
// list's one call (a recorder in its place notes each method, its parameters and time-out), the
// list's notices and search, the add sheet, and a detail page following the list by id.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeUrlOpener.h"
#include "support/RecordingHaptics.h"

#include "areas/ParcelsArea.h"
#include "parcels/AddParcelSheetModel.h"
#include "parcels/ParcelDetailModel.h"
#include "parcels/ParcelsScreenModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

using peer::Fault;
using peer::Outcome;

namespace {

struct Sent
{
    QString method;
    QJsonObject params;
    double timeout = 0;
};

QStringList idsOf(const ParcelsScreenModel::Parcels &parcels)
{
    QStringList ids;
    for (const auto &parcel : parcels)
        ids.append(parcel->id);
    return ids;
}

// The rows the page draws, as "kind id".
QStringList rowsOf(const KeyedListModel *rows)
{
    QStringList shown;
    for (int row = 0; row < rows->rowCount(); ++row)
        shown.append((rows->get(row).value("kind").toString() + ' ' + rows->get(row).value("id").toString()).trimmed());
    return shown;
}

} // namespace

class ParcelsScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::unique_ptr<ParcelsScreenModel> list;
    QList<Sent> sent;

    peer::ParcelsArea &area() { return computer->area<peer::ParcelsArea>(); }

    // Every call of `model` is recorded, then sent on to the computer.
    void record(ParcelsScreenModel &model)
    {
        model.setCall([this](QString method, JSONObject params, double timeout, CancelToken cancel) {
            sent.append({method, JSONValue(params).toQJson().toObject(), timeout});
            return LinkClient::shared().call<ParcelsDTO>(method, params, timeout, cancel);
        });
    }

    void load()
    {
        QVERIFY(testsupport::await(list->call("parcels.get", {}, 12)));
        QVERIFY(list->hasData());
    }

    // Runs the event loop until `done` holds (at most 5 seconds).
    static bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, 5000); }

    void setParcels(const QJsonArray &parcels) { area().parcels.insert("parcels", parcels); }

    static QJsonObject parcel(const QString &id, const QString &title, bool archived, const QString &carrier = "UPS",
                              const QString &number = "1Z999AA10123456784")
    {
        return {{"id", id},
                {"number", number},
                {"carrier", carrier},
                {"title", title},
                {"status", "transit"},
                {"statusTitle", "In transit"},
                {"statusText", "On its way between depots"},
                {"events", QJsonArray{QJsonObject{{"when", "Pending"}, {"text", "Left the depot"}}}},
                {"archived", archived}};
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        sent.clear();
        list = std::make_unique<ParcelsScreenModel>();
        record(*list);
    }

    void cleanup()
    {
        list.reset();
        computer->release();
        stop();
    }

    void methodsAndTimeouts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<double>("timeout");
        QTest::newRow("appearing") << "load"
                                   << "parcels.get" << QJsonObject{} << 12.0;
        QTest::newRow("get is always 12 s") << "get at 99 s"
                                            << "parcels.get" << QJsonObject{} << 12.0;
        QTest::newRow("pulled down") << "refresh"
                                     << "parcels.refresh" << QJsonObject{} << 180.0;
        QTest::newRow("turn on") << "turnOn"
                                 << "parcels.online" << QJsonObject{{"on", true}} << 30.0;
        QTest::newRow("add") << "add"
                             << "parcels.add"
                             << QJsonObject{{"number", " rr 123 "}, {"title", ""}, {"carrier", "other"}} << 60.0;
        QTest::newRow("check now") << "check"
                                   << "parcels.refresh" << QJsonObject{{"id", "pc-1"}} << 120.0;
        QTest::newRow("archive") << "archive"
                                 << "parcels.archive" << QJsonObject{{"id", "pc-1"}} << 30.0;
        QTest::newRow("rename") << "rename"
                                << "parcels.rename" << QJsonObject{{"id", "pc-1"}, {"title", " New "}} << 30.0;
        QTest::newRow("delete") << "remove"
                                << "parcels.remove" << QJsonObject{{"id", "pc-1"}} << 30.0;
    }

    // Each action sends one method, with its parameters as the computer reads them and its
    // time-out; the answer becomes the list.
    void methodsAndTimeouts()
    {
        QFETCH(QString, action);
        QFETCH(QString, method);
        QFETCH(QJsonObject, params);
        QFETCH(double, timeout);
        load();
        sent.clear();
        computer->clearRecords();
        AddParcelSheetModel sheet;
        sheet.setList(list.get());
        ParcelDetailModel detail;
        detail.setList(list.get());
        detail.setParcelId("pc-1");

        if (action == "load")
            list->load();
        else if (action == "get at 99 s")
            list->call("parcels.get", {}, 99);
        else if (action == "refresh")
            list->refresh();
        else if (action == "turnOn")
            list->turnOn();
        else if (action == "add") {
            sheet.setNumber(" rr 123 ");
            sheet.add();
        } else if (action == "check")
            detail.refresh();
        else if (action == "archive")
            detail.toggleArchive();
        else if (action == "rename") {
            detail.startRename();
            detail.setNewName(" New ");
            detail.saveRename();
        } else
            detail.remove();

        QVERIFY(waitFor([&] { return callsOf(method) == 1; }));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, method);
        QCOMPARE(sent.first().timeout, timeout);
        QCOMPARE(computer->calls(method).first().params, params);
        QCOMPARE(computer->calls().size(), 1);
        QVERIFY(waitFor([&] { return !list->refreshing() && !detail.busy() && !sheet.busy(); }));
    }

    // A late answer overwrites a newer one: replies are applied in the order they arrive.
    void repliesApplyInArrivalOrder()
    {
        load();
        computer->fault("parcels.refresh", Fault::hold());
        list->refresh();
        QVERIFY(waitFor([&] { return computer->heldAnswers() == 1; }));
        setParcels({parcel("p-new", "Newer", false)});
        load();
        QCOMPARE(idsOf(list->active()), QStringList{"p-new"});
        computer->release("parcels.refresh");
        QVERIFY(waitFor([&] { return !list->refreshing(); }));
        QCOMPARE(idsOf(list->active()), (QStringList{"pc-1", "pc-2", "pc-3"}));
    }

    // Before any answer only the spinner; a first load that fails shows its text above the
    // empty state; a success clears the text.
    void notices()
    {
        QVERIFY(list->spinnerShown());
        QVERIFY(!list->emptyShown());
        QVERIFY(!list->optInShown());
        QVERIFY(!list->hasProblem());

        computer->answer("parcels.get", Outcome::refusal(QString("The parcel list is being rebuilt.")));
        QVERIFY(!testsupport::await(list->call("parcels.get", {}, 12)));
        QCOMPARE(list->problem(), "The parcel list is being rebuilt.");
        QVERIFY(!list->spinnerShown());
        QVERIFY(list->emptyShown());
        QVERIFY(!list->hasData());

        computer->handle("parcels.get", [this](const peer::Call &) { return Outcome::success(area().parcels); });
        load();
        QVERIFY(!list->hasProblem());
        QVERIFY(!list->emptyShown());
    }

    // A failure keeps the list that was there; the link's own text shows.
    void aFailureKeepsTheList()
    {
        load();
        computer->answer("parcels.refresh", Outcome::refusal(QString("The carriers cannot be reached.")));
        list->refresh();
        QVERIFY(waitFor([&] { return list->hasProblem(); }));
        QCOMPARE(list->problem(), "The carriers cannot be reached.");
        QCOMPARE(idsOf(list->active()), (QStringList{"pc-1", "pc-2", "pc-3"}));
    }

    // All archived: no empty state, the folded header with its count; the opt-in card only
    // while the computer does not check online, gone once "Turn on" succeeds.
    void deliveredAndOptIn()
    {
        area().parcels.insert("online", false);
        setParcels({parcel("a", "One", true), parcel("b", "Two", true)});
        load();
        QVERIFY(list->optInShown());
        QVERIFY(!list->emptyShown());
        QCOMPARE(list->active().size(), 0);
        QCOMPARE(idsOf(list->delivered()), (QStringList{"a", "b"}));
        QCOMPARE(list->deliveredHeader(), "Delivered (2)");
        QVERIFY(!list->showDelivered());
        QCOMPARE(rowsOf(list->rows()), QStringList{"deliveredHeader"});
        list->setShowDelivered(true);
        QCOMPARE(rowsOf(list->rows()), (QStringList{"deliveredHeader", "delivered a", "delivered b"}));
        list->setShowDelivered(false);
        QCOMPARE(rowsOf(list->rows()), QStringList{"deliveredHeader"});

        list->turnOn();
        QVERIFY(waitFor([&] { return list->online(); }));
        QVERIFY(!list->optInShown());
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<QStringList>("delivered");
        QTest::newRow("none") << "" << QStringList{"a", "c"} << QStringList{"b"};
        QTest::newRow("carrier") << "post" << QStringList{"a"} << QStringList{};
        QTest::newRow("part of a number, lower case") << "rr1234" << QStringList{"a"} << QStringList{};
        QTest::newRow("title, any case") << "LAMP" << QStringList{"c"} << QStringList{"b"};
        QTest::newRow("not the status texts") << "depots" << QStringList{} << QStringList{};
        QTest::newRow("not the events") << "depot" << QStringList{} << QStringList{};
        QTest::newRow("not trimmed") << " lamp" << QStringList{"c"} << QStringList{};
        QTest::newRow("a blank is a search") << " " << QStringList{"a", "c"} << QStringList{};
    }

    // Title, number and carrier, case-insensitively; the search text as typed.
    void search()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, active);
        QFETCH(QStringList, delivered);
        setParcels({parcel("a", "Shoes", false, "Australia Post", "RR123456785AU"), parcel("b", "Lamp", true, "UPS"),
                    parcel("c", "Old lamp", false, "UPS")});
        load();
        list->setSearch(search);
        QCOMPARE(idsOf(list->active()), active);
        QCOMPARE(idsOf(list->delivered()), delivered);
        QCOMPARE(list->emptyShown(), active.isEmpty() && delivered.isEmpty());
    }

    // A keystroke that leaves the same parcels signals nothing to the view; one that narrows
    // them does.
    void aSearchOfTheSameParcels()
    {
        setParcels({parcel("a", "Shoes", false, "Australia Post", "RR123456785AU"), parcel("b", "Lamp", true, "UPS"),
                    parcel("c", "Old lamp", false, "UPS")});
        load();
        QSignalSpy reset(list->rows(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(list->rows(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(list->rows(), &QAbstractItemModel::dataChanged);
        QSignalSpy shown(list.get(), &ParcelsScreenModel::rowsShown);
        list->setSearch("a");
        QCOMPARE(shown.size(), 1);
        QCOMPARE(reset.size() + removed.size() + changed.size(), 0);
        list->setSearch("lam");
        QCOMPARE(rowsOf(list->rows()), (QStringList{"active c", "deliveredHeader"}));
        QCOMPARE(reset.size() + removed.size(), 1);
    }

    // The row's icon is tinted by the carrier named, green once delivered; a carrier id is no
    // name. Its subtitle is the newest step, else the status text, else the status title.
    void rowLooks()
    {
        QJsonObject byName = parcel("name", "Shoes", false, "Australia Post");
        QJsonObject byId = parcel("id", "Lamp", false, "auspost");
        byId.insert("events", QJsonArray{});
        byId.insert("statusText", "On its way");
        QJsonObject delivered = parcel("done", "Tent", false, "UPS");
        delivered.insert("events", QJsonArray{});
        delivered.remove("statusText");
        delivered.insert("status", "delivered");
        delivered.insert("statusTitle", "Delivered");
        delivered.insert("expected", "Friday");
        setParcels({byName, byId, delivered});
        load();
        const KeyedListModel *rows = list->rows();
        QCOMPARE(rowsOf(rows), (QStringList{"active name", "active id", "active done"}));
        QVariantMap look = rows->get(0);
        QCOMPARE(look.value("carrierColor").value<QColor>(), QColor(0xDC1928));
        QCOMPARE(look.value("delivered").toBool(), false);
        QCOMPARE(look.value("subtitle").toString(), "Left the depot");
        QCOMPARE(look.value("symbol").toString(), "box.truck.fill");
        QCOMPARE(look.value("deliveryLine").toString(), "In transit");
        look = rows->get(1);
        QCOMPARE(look.value("carrierColor").value<QColor>(), QColor(0x2A78D6));
        QCOMPARE(look.value("subtitle").toString(), "On its way");
        look = rows->get(2);
        QCOMPARE(look.value("delivered").toBool(), true);
        QCOMPARE(look.value("subtitle").toString(), "Delivered");
        QCOMPARE(look.value("deliveryLine").toString(), "Delivered");
        QCOMPARE(look.value("symbol").toString(), "checkmark.seal.fill");

        // A reply that changes what a look is worked out from changes the row's look.
        byName.insert("status", "out");
        setParcels({byName, byId, delivered});
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        load();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(rows->get(0).value("deliveryLine").toString(), "Out for delivery");
    }

    // The rows' parcels are the reply's own, not a copy of each, and outlive the reply's list.
    void rowsShareTheReply()
    {
        QList<ParcelDTO> parcels(3);
        for (qsizetype n = 0; n < parcels.size(); ++n)
            parcels[n].id = QStringLiteral("parcel %1").arg(n);
        ParcelsScreenModel::Parcels shared = ParcelsScreenModel::share(parcels);
        QCOMPARE(shared.size(), parcels.size());
        for (qsizetype n = 0; n < parcels.size(); ++n)
            QCOMPARE(shared.at(n).get(), &std::as_const(parcels).at(n));
        parcels = {};
        const ParcelsScreenModel::Narrowed narrowed = ParcelsScreenModel::narrow(std::move(shared), QString());
        QCOMPARE(idsOf(narrowed.active), (QStringList{"parcel 0", "parcel 1", "parcel 2"}));
    }

    // A long list is narrowed on the pool: the search of now is what shows, never one typed
    // before it whose narrowing ends later.
    void aLongListNarrowsElsewhere()
    {
        QJsonArray many;
        for (int n = 0; n < 2 * ParcelsScreenModel::narrowElsewhereFrom; ++n)
            many.append(parcel(QString::number(n), QStringLiteral("Box %1").arg(n), n % 2 == 1));
        setParcels(many);
        int shown = 0;
        QStringList lastShown;
        connect(list.get(), &ParcelsScreenModel::rowsShown, this, [&] {
            ++shown;
            lastShown = idsOf(list->active());
        });
        load();
        QVERIFY(waitFor([&] { return shown > 0; }));
        QCOMPARE(list->active().size() + list->delivered().size(), many.size());
        // The pool is held while both are typed, so neither narrowing can end before it is
        // awaited, and the first ends first.
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore held;
        pool->start([&held] { held.acquire(); });
        const int before = shown;
        list->setSearch("Box 77");
        list->setSearch("Box 777");
        held.release();
        const QStringList searched{"7770", "7772", "7774", "7776", "7778"};
        QVERIFY(waitFor([&] { return lastShown == searched; }));
        pool->waitForDone();
        pool->setMaxThreadCount(threads);
        QCoreApplication::processEvents();
        QCOMPARE(shown, before + 1);
        QCOMPARE(idsOf(list->active()), searched);
        QCOMPARE(idsOf(list->delivered()), (QStringList{"777", "7771", "7773", "7775", "7777", "7779"}));
        QCOMPARE(list->rows()->rowCount(), 6);
    }

    // The page follows its parcel by id through the list: after an archive the reply's copy
    // shows and the parcel has moved to the delivered rows; after a rename the new title;
    // a parcel the computer dropped falls back to the copy it opened with.
    void detailFollowsTheList()
    {
        load();
        ParcelDetailModel detail;
        detail.setList(list.get());
        detail.setParcelId("pc-1");
        QCOMPARE(detail.title(), "Running shoes");
        QCOMPARE(detail.archiveTitle(), "Mark as delivered");

        detail.toggleArchive();
        QVERIFY(detail.busy());
        QVERIFY(waitFor([&] { return !detail.busy(); }));
        QCOMPARE(detail.archiveTitle(), "Move back to Deliveries");
        QVERIFY(idsOf(list->delivered()).contains("pc-1"));
        QVERIFY(!idsOf(list->active()).contains("pc-1"));

        detail.startRename();
        QCOMPARE(detail.newName(), "Running shoes");
        QVERIFY(detail.renaming());
        detail.setNewName("");
        detail.saveRename();
        QVERIFY(!detail.renaming());
        QVERIFY(waitFor([&] { return callsOf("parcels.rename") == 1 && detail.title().isEmpty(); }));

        // The list reloads without the parcel: the page keeps what it opened with.
        setParcels({});
        load();
        detail.appear();
        QCOMPARE(detail.title(), "Running shoes");
    }

    // A removal closes the page when its call ends, also after a failure; the list shows why.
    void deleteClosesAfterAFailure()
    {
        load();
        ParcelDetailModel detail;
        detail.setList(list.get());
        detail.setParcelId("pc-2");
        QSignalSpy closed(&detail, &ParcelDetailModel::closed);
        computer->fault("parcels.remove", Fault::withStatus(500));
        detail.remove();
        QVERIFY(closed.wait(5000));
        QVERIFY(list->hasProblem());
        QVERIFY(list->current("pc-2").has_value());
    }

    // A detail action after Back still reaches the list; nothing touches the gone page.
    void anActionOutlivesItsPage()
    {
        load();
        auto detail = std::make_unique<ParcelDetailModel>();
        detail->setList(list.get());
        detail->setParcelId("pc-3");
        computer->fault("parcels.archive", Fault::delay(150));
        detail->toggleArchive();
        detail.reset();
        QVERIFY(waitFor([&] { return list->current("pc-3") && list->current("pc-3")->archived; }));
    }

    // "Turn on" runs to its end after the page went; the page's load ends with the page.
    void turnOnOutlivesThePage()
    {
        load();
        area().parcels.insert("online", false);
        computer->fault("parcels.online", Fault::delay(150));
        list->turnOn();
        list.reset();
        QVERIFY(waitFor([&] { return area().parcels.value("online").toBool(); }));
    }

    // A step's place and text from the computer are shown without the blanks, tabs and line
    // breaks around them; a place of blanks alone shows no line.
    void stepTextsAreTrimmed_data()
    {
        QTest::addColumn<QJsonValue>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shownPlace");
        QTest::addColumn<QString>("shownText");
        QTest::newRow("leading blanks") << QJsonValue("   leeds depot") << "  Out for delivery"
                                        << "LEEDS DEPOT"
                                        << "Out for delivery";
        QTest::newRow("tabs and breaks around") << QJsonValue("\tManchester hub \n") << "Scanned\n\n"
                                                << "MANCHESTER HUB"
                                                << "Scanned";
        QTest::newRow("blanks inside stay") << QJsonValue("st  albans") << "In  transit"
                                            << "ST  ALBANS"
                                            << "In  transit";
        QTest::newRow("only blanks") << QJsonValue(" \t ") << " "
                                     << ""
                                     << "";
        QTest::newRow("no place") << QJsonValue() << "Ordered"
                                  << ""
                                  << "Ordered";
    }

    void stepTextsAreTrimmed()
    {
        QFETCH(QJsonValue, place);
        QFETCH(QString, text);
        QFETCH(QString, shownPlace);
        QFETCH(QString, shownText);
        QJsonObject step{{"when", "Pending"}, {"text", text}};
        if (!place.isUndefined() && !place.isNull())
            step.insert("place", place);
        QJsonObject shown = parcel("x", "Gift", false);
        shown.insert("events", QJsonArray{step});
        setParcels({shown});
        load();

        ParcelDetailModel detail;
        detail.setList(list.get());
        detail.setParcelId("x");
        const KeyedListModel *steps = detail.steps();
        QCOMPARE(steps->rowCount(), 1);
        QCOMPARE(steps->get(0).value("place").toString(), shownPlace);
        QCOMPARE(steps->get(0).value("text").toString(), shownText);
    }

    // What the page shows of a parcel: steps with their times read, places upper-cased, the
    // notice without steps, the map only online with a place, the link only a web link.
    void detailTexts()
    {
        QJsonObject shown = parcel("x", "Gift", false);
        shown.insert("events",
                     QJsonArray{QJsonObject{{"when", "Pending"}, {"text", "Scanned"}, {"place", "sydney nsw"}},
                                QJsonObject{{"when", "Later"}, {"text", "Ordered"}, {"place", ""}}});
        shown.insert("link", "javascript:alert(1)");
        QJsonObject bare = parcel("y", "Empty", false);
        bare.insert("events", QJsonArray{});
        bare.insert("link", "https://track.example/y");
        bare.insert("problem", "");
        setParcels({shown, bare});
        load();

        ParcelDetailModel detail;
        detail.setList(list.get());
        detail.setParcelId("x");
        const KeyedListModel *steps = detail.steps();
        QCOMPARE(steps->rowCount(), 2);
        QCOMPARE(steps->get(0).value("place").toString(), "SYDNEY NSW");
        QCOMPARE(steps->get(0).value("when").toString(), "Pending");
        QCOMPARE(steps->get(0).value("text").toString(), "Scanned");
        QCOMPARE(steps->get(1).value("place").toString(), "");
        QVERIFY(detail.noStepsText().isEmpty());
        QVERIFY(detail.mapShown());
        QVERIFY(!detail.linkShown());
        QVERIFY(!detail.hasParcelProblem());

        ParcelDetailModel empty;
        empty.setList(list.get());
        empty.setParcelId("y");
        QCOMPARE(empty.noStepsText(), "No steps yet. Pull down to check now.");
        QVERIFY(!empty.mapShown());
        QVERIFY(empty.linkShown());
        QCOMPARE(empty.linkLabel(), "Open on UPS");
        QVERIFY(empty.hasParcelProblem());

        FakeUrlOpener opener;
        empty.openLink();
        detail.openLink();
        QCOMPARE(opener.asked, QList<QUrl>{QUrl("https://track.example/y")});

        area().parcels.insert("online", false);
        load();
        ParcelDetailModel offline;
        offline.setList(list.get());
        offline.setParcelId("x");
        QVERIFY(!offline.mapShown());
        offline.setParcelId("y");
        QCOMPARE(offline.noStepsText(), "Turn on online checking on the Deliveries list to see each step.");
    }

    // The header copies with a light tap and reads "Copied" from then on; the menu's copy is
    // silent and leaves the label.
    void copying()
    {
        load();
        RecordingHaptics haptics;
        ParcelDetailModel detail;
        detail.setList(list.get());
        detail.setParcelId("pc-2");
        QGuiApplication::clipboard()->clear();
        detail.copyNumberQuietly();
        QCOMPARE(QGuiApplication::clipboard()->text(), "1Z999AA10123456784");
        QCOMPARE(detail.numberLabel(), "1Z999AA10123456784");
        QVERIFY(haptics.played.isEmpty());
        detail.copyNumber();
        QCOMPARE(detail.numberLabel(), "Copied");
        QCOMPARE(haptics.played, QList<QString>{"impact:light"});
    }

    // The guess follows the number; a pick holds until the next edit; "Add" from six cleaned
    // characters; at most four others.
    void addSheetGuess()
    {
        AddParcelSheetModel sheet;
        sheet.setList(list.get());
        sheet.setNumber("12-34.5");
        QVERIFY(!sheet.canAdd());
        QVERIFY(!sheet.carrierShown());
        sheet.setNumber("12-34.5 6");
        QVERIFY(sheet.canAdd());

        sheet.setNumber("123456789012");
        QCOMPARE(sheet.carrierLabel(), "DETECTED");
        QCOMPARE(sheet.carrierName(), "Australia Post");
        QCOMPARE(sheet.others(),
                 (QVariantList{QVariantMap{{"id", "aramex"}, {"name", "Aramex"}},
                               QVariantMap{{"id", "fedex"}, {"name", "FedEx"}},
                               QVariantMap{{"id", "tge"}, {"name", "Team Global Express"}}}));
        sheet.pick("fedex");
        QCOMPARE(sheet.carrierLabel(), "YOU PICKED");
        QCOMPARE(sheet.carrierId(), "fedex");
        QCOMPARE(sheet.others().first().toMap().value("id"), "auspost");
        sheet.setNumber("1234567890123");
        QCOMPARE(sheet.carrierLabel(), "DETECTED");

        sheet.setNumber("ZZ-ZZ-ZZ-ZZ-ZZ-ZZ-ZZ");
        QCOMPARE(sheet.carrierLabel(), "COULDN'T TELL");
        QCOMPARE(sheet.carrierMark(), "17");
        QVERIFY(sheet.others().isEmpty());
        QCOMPARE(sheet.carriers().size(), 29);

        sheet.setNumber("RR123456785AU");
        QVERIFY(sheet.origin().startsWith("Sent from "));
        QGuiApplication::clipboard()->setText("  RR 123 456 785 AU \n");
        sheet.paste();
        QCOMPARE(sheet.number(), "RR 123 456 785 AU");
    }

    // An add closes the sheet only when the computer took it; a failed one leaves it as typed.
    // An add whose sheet was closed still reaches the list.
    void addSheetAdds()
    {
        load();
        auto sheet = std::make_unique<AddParcelSheetModel>();
        sheet->setList(list.get());
        QSignalSpy added(sheet.get(), &AddParcelSheetModel::added);
        sheet->setNumber("1z999aa1 0123456784");
        sheet->setTitle("Tent");
        computer->fault("parcels.add", Fault::withStatus(500));
        sheet->add();
        QVERIFY(sheet->busy());
        QVERIFY(waitFor([&] { return !sheet->busy(); }));
        QCOMPARE(added.size(), 0);
        QCOMPARE(sheet->number(), "1z999aa1 0123456784");
        QVERIFY(list->hasProblem());

        sheet->add();
        QVERIFY(added.wait(5000));
        QCOMPARE(computer->calls("parcels.add").last().params,
                 (QJsonObject{{"number", "1z999aa1 0123456784"}, {"title", "Tent"}, {"carrier", "ups"}}));
        QVERIFY(!list->hasProblem());

        const int before = list->active().size();
        computer->fault("parcels.add", Fault::delay(150));
        sheet->setNumber("ABCDEFGH");
        sheet->add();
        sheet.reset();
        QVERIFY(waitFor([&] { return list->active().size() == before + 1; }));
    }
};

QTEST_MAIN(ParcelsScreenTest)
#include "tst_parcels_screen.moc"
