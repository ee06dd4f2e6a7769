// The chat's model against the test computer: sending, the actions, the speaking rule, the
// approval card's condition, the hints, the status rows and hold-to-talk.

#include "support/ClientFixture.h"
#include "support/FakeAudioInput.h"
#include "support/FakeAudioSession.h"
#include "support/FakePermissions.h"
#include "support/FakeSpeechOutputs.h"
#include "support/FakeSpeechRecognizers.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"

#include "areas/AssistantArea.h"
#include "assistant/AssistantModel.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QtTest>

using peer::AssistantArea;

// Drives the chat model against a test computer reached through the client fixture, with speech,
// recognition, microphone, permissions and haptics replaced by fakes. A test usually changes the
// computer's assistant state, calls poll() to bring it to the model, acts on the model, and then
// checks both the model and the calls the computer recorded. Each test gets a freshly started and
// paired computer and a new model, built after the fakes because the model already asks for a
// recognizer in its constructor. Checks that something did not happen rest on a fixed wait, since
// an absence cannot be polled for.
class AssistantModelTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private:
    // A plain member that lives as long as the test object, so cleanup() assigns a fresh one to
    // drop what earlier tests said.
    FakeSpeechOutputs fakes;
    std::unique_ptr<Speaker> speaker;
    // Refers to the speaker above, so it is filled after it and must be emptied before it.
    std::optional<Speaker::Scope> speakerInPlace;
    std::unique_ptr<FakeAudioSession> session;
    std::unique_ptr<FakePermissions> permissions;
    std::unique_ptr<FakeSpeechRecognizers> recognizers;
    std::unique_ptr<FakeAudioInputs> microphones;
    std::unique_ptr<RecordingHaptics> haptics;
    std::unique_ptr<AssistantModel> chat;

    // The computer's own live state, by reference. A change made here reaches the model only with
    // the next answer the model gets.
    AssistantArea &area() { return computer->area<AssistantArea>(); }

    // One poll, and what it brought is on the model.
    void poll()
    {
        // Counted before the reload and compared exactly: a second assistant.get in the meantime
        // would overshoot the number and fail the wait.
        const int before = callsOf("assistant.get");
        chat->state().reload();
        QTRY_COMPARE(callsOf("assistant.get"), before + 1);
        // The call is counted when the computer gets it, before the model has its answer. After a
        // first poll hasState() is already true, so on later polls this pause is what gives the
        // answer time to land.
        QTest::qWait(20);
        QTRY_VERIFY(chat->hasState());
    }

    // Parameters in the order the calls came. Comparing the whole list therefore checks how many
    // calls were made as well as what they carried.
    QList<QJsonObject> params(const QString &method) const
    {
        QList<QJsonObject> all;
        for (const peer::Call &call : computer->calls(method))
            all << call.params;
        return all;
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        session = std::make_unique<FakeAudioSession>();
        permissions = std::make_unique<FakePermissions>();
        recognizers = std::make_unique<FakeSpeechRecognizers>();
        microphones = std::make_unique<FakeAudioInputs>();
        haptics = std::make_unique<RecordingHaptics>();
        // Built on the fake outputs, then put in place before the model exists, so that replies
        // and interruptions go through this speaker.
        speaker = std::make_unique<Speaker>(fakes.outputs());
        speakerInPlace.emplace(*speaker);
        chat = std::make_unique<AssistantModel>();
    }

    void cleanup()
    {
        // The model goes first because it uses everything else, then the scope, then the speaker
        // the scope refers to. The event loop runs once more before the computer is stopped.
        chat.reset();
        speakerInPlace.reset();
        speaker.reset();
        QTest::qWait(20);
        stop();
        fakes = FakeSpeechOutputs();
    }

    void sendingTrimsAndEmptiesTheMatchingDraft_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");      // empty: nothing sent
        QTest::addColumn<QString>("draftAfter");
        QTest::newRow("the field, with spaces") << " hello  "
                                                << " hello  "
                                                << "hello"
                                                << "";
        QTest::newRow("only spaces and breaks") << " \n "
                                                << " \n "
                                                << ""
                                                << " \n ";
        QTest::newRow("dictated, field differs") << "typed"
                                                 << "spoken words"
                                                 << "spoken words"
                                                 << "typed";
        // Both sides trim to "same", so the draft counts as the text that was sent and is emptied,
        // though the raw strings differ.
        QTest::newRow("dictated, same once trimmed") << "same "
                                                     << "\nsame"
                                                     << "same"
                                                     << "";
    }

    void sendingTrimsAndEmptiesTheMatchingDraft()
    {
        QFETCH(QString, draft);
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QFETCH(QString, draftAfter);
        poll();
        chat->setDraft(draft);
        // Speech already under way makes the interruption visible: a real send silences it, while
        // a blank text must leave it running and play no haptic.
        speaker->speak("an earlier reply", false);
        chat->send(text);
        QCOMPARE(chat->draft(), draftAfter);
        if (sent.isEmpty()) {
            QVERIFY(speaker->isSpeaking());
            QVERIFY(haptics->played.isEmpty());
            // Time for a wrongly made call to reach the computer before its absence is checked.
            QTest::qWait(100);
            QVERIFY(computer->calls("assistant.send").isEmpty());
            return;
        }
        QVERIFY(!speaker->isSpeaking());
        QCOMPARE(haptics->played, QList<QString>{"impact:light"});
        QTRY_COMPARE(params("assistant.send"), (QList<QJsonObject>{{{"text", sent}}}));
        // No poll() here: after a send the model has to arrive at busy by itself.
        QTRY_VERIFY(chat->state().value()->busy);
    }

    void busyDisablesTheButtonButNotDictatedText()
    {
        area().state.insert("busy", true);
        poll();
        chat->setDraft("hello");
        QVERIFY(!chat->canSend());
        // send() does not consult canSend(). The button is off while busy, yet text that arrives
        // another way, such as dictation, still goes out.
        chat->send("spoken anyway");
        QTRY_COMPARE(computer->calls("assistant.send").size(), 1);
        area().state.insert("busy", false);
        poll();
        QVERIFY(chat->canSend());
        // Not busy any more, so only the blank draft can be what keeps the button off.
        chat->setDraft(" \n");
        QVERIFY(!chat->canSend());
    }

    void actionsSendTheirParameters()
    {
        area().ask("appr-1", QString("Move the dentist?"));
        poll();
        QVERIFY(chat->showsApproval());
        chat->approve(true);
        QTRY_COMPARE(params("assistant.approve"), (QList<QJsonObject>{{{"id", "appr-1"}, {"allow", true}}}));
        // The card has to go without the test polling again.
        QTRY_VERIFY(!chat->showsApproval());
        chat->stop();
        QTRY_COMPARE(params("assistant.stop"), QList<QJsonObject>{QJsonObject()});
        speaker->speak("a reply", false);
        // Set beforehand so that clear() can be seen to take the question down, in the same step
        // as it silences the reply.
        chat->setConfirmClear(true);
        chat->clear();
        QVERIFY(!chat->confirmClear());
        QVERIFY(!speaker->isSpeaking());
        QTRY_COMPARE(params("assistant.clear"), QList<QJsonObject>{QJsonObject()});
    }

    void theApprovalCardNeedsBoth_data()
    {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QJsonValue>("message");
        QTest::addColumn<bool>("shown");
        QTest::newRow("both") << QJsonValue("a1") << QJsonValue("May I?") << true;
        QTest::newRow("id alone") << QJsonValue("a1") << QJsonValue() << false;
        QTest::newRow("message alone") << QJsonValue() << QJsonValue("May I?") << false;
    }

    void theApprovalCardNeedsBoth()
    {
        QFETCH(QJsonValue, id);
        QFETCH(QJsonValue, message);
        QFETCH(bool, shown);
        // A null stands for a key that is never put into the state, not for a null value sent by
        // the computer.
        if (!id.isNull())
            area().state.insert("approvalID", id);
        if (!message.isNull())
            area().state.insert("approvalMessage", message);
        poll();
        QCOMPARE(chat->showsApproval(), shown);
    }

    void computerUseMovesAtOnceAndOutlivesAPollInFlight()
    {
        area().state.insert("computerUse", false);
        poll();
        // Holds the next answer back for 300 ms, so that the switch is moved while a poll asked
        // for earlier is still out.
        computer->fault("assistant.get", peer::Fault::delay(300));
        chat->state().reload();
        // Two calls: the one from poll() and the held one. Waiting for the second makes sure the
        // poll is in flight before the switch moves.
        QTRY_COMPARE(callsOf("assistant.get"), 2);
        chat->setComputerUse(true);
        // Checked before any answer can have come, so the model must show the new value without
        // waiting for the computer.
        QVERIFY(chat->computerUse());
        QTRY_COMPARE(params("assistant.computerUse"), (QList<QJsonObject>{{{"on", true}}}));
        // Outlasts the 300 ms delay. The older poll has been answered by now and must not have
        // turned the switch back.
        QTest::qWait(400);
        QVERIFY(chat->computerUse());
    }

    void onlyTheNewestReplyIsSpokenAndNeverTheFirst()
    {
        area().reply("already there when the screen opened");
        poll();
        // The first poll notes the id of the last line without saying it; later replies are
        // measured against that id.
        QVERIFY(chat->lastSpokenID());
        QVERIFY(fakes.said.isEmpty());

        // Two replies in one answer: only the last.
        area().reply("first of two");
        area().reply("second of two", {"read_mail"});
        poll();
        // The computer's voice is recorded in area().spoken, the phone's own in fakes.said.
        QTRY_COMPARE(area().spoken, QList<QString>{"second of two"});

        // The user's own line is taken, and nothing said.
        area().addLines({{"user", "thanks"}});
        poll();
        QTest::qWait(50);
        QCOMPARE(area().spoken.size(), 1);

        // The same last id with a longer text says nothing.
        QJsonArray lines = area().state.value("lines").toArray();
        // QJsonArray and QJsonObject are values, so the changed line has to be put back into the
        // array, and the array into the state, before a poll can bring it.
        QJsonObject last = lines.last().toObject();
        last.insert("text", "thanks a lot");
        lines.replace(lines.size() - 1, last);
        area().state.insert("lines", lines);
        poll();

        // Reading aloud off: taken, not said; on again, the older reply stays unsaid.
        speaker->setSpeakReplies(false);
        area().reply("while reading was off");
        poll();
        // The reply's id was taken while reading was off, so turning it on and polling again finds
        // nothing new.
        speaker->setSpeakReplies(true);
        poll();
        QTest::qWait(50);
        QCOMPARE(area().spoken.size(), 1);

        // Without the computer's voice, the phone's.
        area().state.insert("voiceReady", false);
        area().reply("in the phone's voice");
        poll();
        // Exactly one: everything said before this went through the computer's voice.
        QTRY_COMPARE(fakes.said.size(), 1);
        QVERIFY(fakes.said.first().endsWith("in the phone's voice"));
    }

    void theFirstNewLineAfterAnEmptyStartIsNotSpoken()
    {
        poll();
        // An empty conversation leaves no id to measure against. The first line to arrive only
        // sets it, silently, and the line after that is the first one spoken.
        QVERIFY(!chat->lastSpokenID());
        area().reply("the very first reply");
        poll();
        QTest::qWait(50);
        QVERIFY(area().spoken.isEmpty());
        area().reply("the next");
        poll();
        QTRY_COMPARE(area().spoken, QList<QString>{"the next"});
    }

    void hints_data()
    {
        QTest::addColumn<bool>("hasKey");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QString>("computerWord");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString mac = "On your Mac, open Kestrel, go to Home, and add a Claude API key on the Quill card.";
        // An empty computer word leaves the setting unwritten, and the Mac wording is then
        // expected.
        QTest::newRow("no key, Mac") << false << false << ""
                                     << "Quill needs a key" << mac;
        QTest::newRow("no key, lines") << false << true << "Mac"
                                       << "Quill needs a key" << mac;
        QTest::newRow("no key, PC")
            << false << false << "PC"
            << "Halden needs a key"
            << "On your PC, open Kestrel, go to Settings, and add an Anthropic API key under Halden.";
        QTest::newRow("empty") << true << false << "PC"
                               << "Ask Halden anything"
                               << "Your day, your mail, your music, or something to do on the PC. Type below, or hold "
                                  "the microphone and talk.";
        // With a key and at least one line there is no hint, and a missing title or message reads
        // as an empty string.
        QTest::newRow("lines") << true << true << ""
                               << ""
                               << "";
    }

    void hints()
    {
        QFETCH(bool, hasKey);
        QFETCH(bool, lines);
        QFETCH(QString, computerWord);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // Without a name from the computer, the assistant's name in the hint has to follow the
        // computer word: Quill for the Mac, Halden for the PC.
        area().state.remove("name");
        if (!computerWord.isEmpty())
            platform::standardDefaults()->setValue("words.computer", computerWord);
        area().state.insert("hasKey", hasKey);
        if (lines)
            area().reply("hello");
        poll();
        QCOMPARE(chat->hint().value("title").toString(), title);
        QCOMPARE(chat->hint().value("message").toString(), message);
    }

    void statusRowsInTheirOrder()
    {
        QCOMPARE(chat->statusRow(), AssistantModel::NoRow);
        speaker->speak("words", false);
        QCOMPARE(chat->statusRow(), AssistantModel::SpeakingRow);
        QCOMPARE(chat->statusText(), "Speaking");
        area().state.insert("busy", true);
        area().state.insert("activity", "");
        // The speech started above is not stopped by the test, so this shows the busy row taking
        // precedence over the speaking one. An empty activity falls back to "Thinking".
        poll();
        QCOMPARE(chat->statusRow(), AssistantModel::BusyRow);
        QCOMPARE(chat->statusText(), "Thinking");
        chat->holdMicrophone();
        QVERIFY(permissions->answerSpeech(true));
        QVERIFY(permissions->answerMicrophone(true));
        QTRY_COMPARE(chat->statusRow(), AssistantModel::ListeningRow);
        QCOMPARE(chat->statusText(), "Listening");
        // Leaving ends the listening but not the computer's work, so the busy row returns. It also
        // ends the hold, which lets the next holdMicrophone() ask for the permissions anew.
        chat->leave();
        QCOMPARE(chat->statusRow(), AssistantModel::BusyRow);
        // A refusal shows only once not busy.
        chat->holdMicrophone();
        QVERIFY(permissions->answerSpeech(false));
        // The microphone question comes even after speech was refused, so both need an answer
        // before the problem appears.
        QVERIFY(permissions->answerMicrophone(true));
        QTRY_VERIFY(chat->ears()->problem());
        QCOMPARE(chat->statusRow(), AssistantModel::BusyRow);
        area().state.insert("busy", false);
        poll();
        QCOMPARE(chat->statusRow(), AssistantModel::ProblemRow);
        QCOMPARE(chat->statusText(), platform::Dictation::permissionProblem);
    }

    // The chat listens in the phone's own language, else Australian English, else US English.
    void theChatListensInThePhonesLanguageFirst()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Replaces the recognizers from init() with a set that has no French. The model asks for
        // fr_FR, is turned down, gets en_AU and so never asks for en_US.
        FakeSpeechRecognizers english({"en_AU", "en_US"});
        const AssistantModel french;
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave French as the default for later tests.
        QLocale::setDefault(before);
        QCOMPARE(english.asked, (QList<QString>{"fr_FR", "en_AU"}));
    }

    void holdToTalkSendsWhatWasHeard()
    {
        poll();
        chat->holdMicrophone();
        chat->holdMicrophone(); // a move of the finger: still one start
        // The microphone is asked about only after the speech answer, so a single entry proves
        // that the second hold started nothing.
        QCOMPARE(permissions->asked, QList<QString>{"speech"});
        QVERIFY(permissions->answerSpeech(true));
        QVERIFY(permissions->answerMicrophone(true));
        QTRY_VERIFY(chat->ears()->isListening());
        recognizers->offered.first()->recognitions.last()->hear("turn the music down");
        QTRY_COMPARE(chat->statusText(), "turn the music down");
        chat->releaseMicrophone();
        QTRY_COMPARE(params("assistant.send"), (QList<QJsonObject>{{{"text", "turn the music down"}}}));
    }

    // Leaving the chat ends its dictation: what was heard is not sent, whether the finger was still
    // down when the screen went (and lifts later) or the last words were being awaited.
    void leavingTheChatEndsItsDictation_data()
    {
        QTest::addColumn<bool>("released");
        QTest::newRow("held") << false;
        QTest::newRow("awaiting the last words") << true;
    }

    void leavingTheChatEndsItsDictation()
    {
        QFETCH(bool, released);
        // The wait for the last words ends only when the test wakes it, which keeps the "awaiting"
        // case open for as long as needed.
        testsupport::ManualSleeper lastWords;
        chat->ears()->setSleeper(lastWords.sleeper());
        chat->appear();
        poll();
        chat->holdMicrophone();
        QVERIFY(permissions->answerSpeech(true));
        QVERIFY(permissions->answerMicrophone(true));
        QTRY_VERIFY(chat->ears()->isListening());
        recognizers->offered.first()->recognitions.last()->hear("turn the music down");
        QTRY_COMPARE(chat->statusText(), "turn the music down");
        if (released) {
            chat->releaseMicrophone();
            // One sleeper waiting shows that the release has been taken and the dictation has not
            // finished yet.
            QTRY_COMPARE(lastWords.waiting(), 1);
        }
        chat->disappear();
        QVERIFY(!chat->ears()->isListening());
        // The finger lifts after the screen has gone; this late release must not send what was
        // heard.
        if (!released)
            chat->releaseMicrophone();
        // Wakes every wait that is left, including any begun by an earlier wake, so that a
        // dictation still alive would now finish and send.
        while (lastWords.wake())
            QTest::qWait(10);
        // A dictated text would have gone out before this one.
        chat->send("typed");
        QTRY_COMPARE(params("assistant.send").size(), 1);
        // The first call alone could be followed by a stray second one; the pause lets it arrive
        // before the whole list is compared.
        QTest::qWait(100);
        QCOMPARE(params("assistant.send"), (QList<QJsonObject>{{{"text", "typed"}}}));
    }

    void aReleaseBeforeListeningSendsNothing()
    {
        poll();
        chat->holdMicrophone();
        chat->releaseMicrophone();
        // The permission questions stay unanswered, so listening never begins and the release has
        // no words to send.
        QTest::qWait(800);
        QVERIFY(computer->calls("assistant.send").isEmpty());
    }

    // The demo's computer answers by itself.
    void aComputerThatAnswersByItself()
    {
        area().answerAfterMs = 10;
        poll();
        chat->send("hello");
        // Two lines are the user's message and the reply. This waits on the computer's own state;
        // the poll after it brings both to the model.
        QTRY_COMPARE(area().state.value("lines").toArray().size(), 2);
        poll();
        QCOMPARE(chat->lineCount(), 2);
        QVERIFY(!chat->state().value()->busy);
        QCOMPARE(chat->state().value()->lines.last().role, "quill");
    }

    void failuresShowTheirNotice()
    {
        poll();
        // Set up before stop() is called, so that call meets the refusal. Its text has to become
        // the notice word for word, with the warning haptic.
        computer->answer("assistant.stop", peer::Outcome::refusal(QString("The assistant is not running.")));
        chat->stop();
        QTRY_COMPARE(chat->state().notice(), std::optional<QString>("The assistant is not running."));
        QVERIFY(haptics->played.contains("notice:warning"));
    }
};

// No window or QML is used here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(AssistantModelTest)
#include "tst_assistant_model.moc"
