// The away mode page's model against the test computer: the two states, the confirmation and
// the one action.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/RecordingHaptics.h"

#include "areas/PagesArea.h"
#include "pages/TapInScreenModel.h"
#include "platform/Defaults.h"

#include <QSignalSpy>
#include <QtTest>

using peer::Fault;
using peer::Outcome;

class TapInScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::unique_ptr<TapInScreenModel> model;

    QJsonObject &tapIn() { return computer->area<peer::PagesArea>().tapIn.tapIn; }

    void load()
    {
        testsupport::await(model->feed().refresh());
        QVERIFY(model->hasRecord());
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        model = std::make_unique<TapInScreenModel>();
    }

    void cleanup()
    {
        model.reset();
        platform::standardDefaults()->remove(QStringLiteral("words.computer"));
        computer->release();
        stop();
    }

    void theTwoStates_data()
    {
        QTest::addColumn<bool>("away");
        QTest::addColumn<QStringList>("shown"); // word, symbol, accent
        QTest::newRow("home") << false << QStringList{"Home", "house.fill", "good"};
        QTest::newRow("away") << true << QStringList{"Away", "lock.fill", "ember"};
    }

    // The state text is never shown; the detail is, verbatim, also when empty.
    void theTwoStates()
    {
        QFETCH(bool, away);
        QFETCH(QStringList, shown);
        tapIn().insert("away", away);
        tapIn().insert("state", "<b>weird</b>");
        tapIn().insert("detail", "");
        load();
        QCOMPARE(model->isAway(), away);
        QCOMPARE((QStringList{model->stateWord(), model->symbol(), model->accent()}), shown);
        QCOMPARE(model->detail(), QString());
        tapIn().insert("detail", "  Back at 6 <i>pm</i>  ");
        testsupport::await(model->feed().refresh());
        QCOMPARE(model->detail(), "  Back at 6 <i>pm</i>  ");

        // The lock button asks only at home.
        model->askToLock();
        QCOMPARE(model->isConfirming(), !away);
    }

    // The button only asks; "Cancel" sends nothing; "Lock it" sends one "tapin.leave" with no
    // parameters after a success tap, and its reply turns the page to Away.
    void lockingAsksFirst()
    {
        RecordingHaptics haptics;
        load();
        QSignalSpy confirms(model.get(), &TapInScreenModel::confirmChanged);
        model->askToLock();
        QVERIFY(model->isConfirming());
        model->dismiss();
        QVERIFY(!model->isConfirming());
        QCOMPARE(confirms.count(), 2);
        QTest::qWait(100);
        QCOMPARE(callsOf("tapin.leave"), 0);
        QVERIFY(haptics.played.isEmpty());

        model->askToLock();
        model->lock();
        QVERIFY(!model->isConfirming());
        QCOMPARE(haptics.played, QList<QString>{"notice:success"});
        QTRY_VERIFY(model->isAway());
        QCOMPARE(model->stateWord(), "Away");
        const QList<peer::Call> calls = computer->calls("tapin.leave");
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().params, QJsonObject());
        QCOMPARE(callsOf("tapin.get"), 1); // the reply is the record
    }

    void noRecordNoQuestion()
    {
        model->askToLock();
        QVERIFY(!model->isConfirming());
        QVERIFY(!model->hasRecord());
    }

    // A failed lock: the notice, a warning after the success tap, and the state read again.
    void aFailedLock()
    {
        RecordingHaptics haptics;
        load();
        computer->answer("tapin.leave", Outcome::refusal(QStringLiteral("Away mode is off on this Mac.")));
        model->askToLock();
        model->lock();
        QTRY_COMPARE(model->feed().notice(), "Away mode is off on this Mac.");
        QCOMPARE(haptics.played, (QList<QString>{"notice:success", "notice:warning"}));
        QTRY_COMPARE(callsOf("tapin.get"), 2);
        QVERIFY(!model->isAway());
    }

    void theComputerWord_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("texts"); // button, question, note
        QTest::newRow("none stored") << QString()
                                     << QStringList{
                                            "Lock the Mac now", "Put the Mac into Away mode?",
                                            "Unlocking is only ever done at the Mac: with your tag, your face or your "
                                            "password."};
        QTest::newRow("PC") << "PC"
                            << QStringList{"Lock the PC now", "Put the PC into Away mode?",
                                           "Unlocking is only ever done at the PC: with your tag, your face or your "
                                           "password."};
    }

    void theComputerWord()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, texts);
        if (!word.isEmpty())
            platform::standardDefaults()->setValue(QStringLiteral("words.computer"), word);
        QCOMPARE((QStringList{model->lockText(), model->question(), model->note()}), texts);
    }

    // "Lock it" as the page closes still locks the computer; the reply finds nothing to write into.
    void anActionOutlivesItsPage()
    {
        load();
        computer->fault("tapin.leave", Fault::hold());
        model->askToLock();
        model->lock();
        model.reset();
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QVERIFY(tapIn().value("away").toBool());
        computer->release("tapin.leave");
        letExchangesEnd();
        QCOMPARE(callsOf("tapin.leave"), 1);
        QCOMPARE(callsOf("tapin.get"), 1);
    }
};

QTEST_GUILESS_MAIN(TapInScreenTest)
#include "tst_tapin_screen.moc"
