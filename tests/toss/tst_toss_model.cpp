/*
 * Accepts and declines offers through TossModel, and checks that the inbox has lost the offer once
 * the call ends, with no refresh in between. The model's accept reaches the receiver put in place
 * by the Scope, so the file is looked for in that receiver's library. init() leaves the computer's
 * three offers loaded.
 */
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/RecordingHaptics.h"

#include "areas/TossArea.h"
#include "toss/TossModel.h"
#include "toss/TossReceiver.h"

#include <QtTest>

namespace {

// Reads the inbox's value directly, so a refresh must have ended first.
QStringList offerIds(Feed<TossInboxDTO> &inbox)
{
    QStringList ids;
    for (const TossOfferDTO &offer : inbox.value()->offers)
        ids << offer.id;
    return ids;
}

} // namespace

class TossModelTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        // Files left by an earlier run would upset the library's count.
        QVERIFY(QDir(TossReceiver::folder()).removeRecursively());
        receiver.emplace();
        inPlace.emplace(*receiver);
        model = std::make_unique<TossModel>();
        testsupport::await(model->inbox().refresh());
        QCOMPARE(offerIds(model->inbox()), (QStringList{"of-1", "of-2", "of-3"}));
        QCOMPARE(model->offers()->rowCount(), 3);
    }

    void cleanup()
    {
        // Taken down in the reverse of init(): the Scope refers to the receiver and has to go
        // before it.
        model.reset();
        inPlace.reset();
        receiver.reset();
        stop();
    }

    void anAcceptedOfferLeavesTheListAtOnce()
    {
        computer->area<peer::TossArea>().offer(QJsonObject{{"id", "of-4"}, {"name", "new.txt"}, {"kind", "file"}},
                                               "new");
        testsupport::await(model->inbox().refresh());
        const TossOfferDTO offer = model->inbox().value()->offers.last();
        testsupport::await(model->accept(offer));
        QCOMPARE(offerIds(model->inbox()), (QStringList{"of-1", "of-2", "of-3"}));
        QCOMPARE(receiver->library().size(), 1);
        QCOMPARE(QFileInfo(receiver->library().first()).fileName(), "new.txt");
    }

    void aDeclinedOfferLeavesTheListAtOnce()
    {
        const TossOfferDTO offer = model->inbox().value()->offers.first();
        testsupport::await(model->decline(offer));
        QCOMPARE(offerIds(model->inbox()), (QStringList{"of-2", "of-3"}));
        // The list model must follow the feed, not only the feed's value.
        QCOMPARE(model->offers()->rowCount(), 2);
    }

private:
    RecordingHaptics haptics;
    std::optional<TossReceiver> receiver;
    std::optional<TossReceiver::Scope> inPlace;
    std::unique_ptr<TossModel> model;
};

QTEST_GUILESS_MAIN(TossModelTest)
#include "tst_toss_model.moc"
