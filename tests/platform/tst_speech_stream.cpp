#include "platform/SpeechStream.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Samples counting up from 0, put `piece` at a time on a thread of their own, then the end. It
// stops the stream when it goes, so a failed test never waits for it.
class Writer
{
public:
    Writer(platform::SpeechStream &speech, int samples, int piece)
        : m_speech(speech), m_thread([this, &speech, samples, piece] {
            speech.begin(22050);
            std::vector<qint16> counting(static_cast<size_t>(samples));
            for (int i = 0; i < samples; ++i)
                counting[size_t(i)] = qint16(i);
            bool refused = false;
            for (int at = 0; at < samples && !refused; at += piece)
                refused = !speech.put(counting.data() + at, std::min(piece, samples - at));
            m_refused = refused;
            speech.end();
            m_done = true;
        })
    {
    }
    ~Writer()
    {
        m_speech.stop();
        m_thread.join();
    }

    bool done() const { return m_done; }
    bool refused() const { return m_refused; }

private:
    platform::SpeechStream &m_speech;
    std::atomic<bool> m_done = false;
    std::atomic<bool> m_refused = false;
    std::thread m_thread;
};

bool countsFromZero(const QByteArray &bytes, int samples)
{
    if (bytes.size() != samples * 2)
        return false;
    const auto *values = reinterpret_cast<const qint16 *>(bytes.constData());
    for (int i = 0; i < samples; ++i)
        if (values[i] != qint16(i))
            return false;
    return true;
}

} // namespace

// The stream between a synthesis and its player: everything put comes out once, in order, and
// the stream never holds more than its capacity; a full one holds its writer until the player
// takes or stops.
class SpeechStreamTest : public QObject
{
    Q_OBJECT

private slots:
    void everySampleComesOutOnceInOrder_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("taken");
        QTest::newRow("small pieces, small takes") << 64 << 5 << 6;
        QTest::newRow("pieces the size of the stream") << 64 << 32 << 64;
        QTest::newRow("pieces larger than the stream") << 64 << 100 << 10;
        QTest::newRow("takes of odd sizes") << 30 << 7 << 9;
        QTest::newRow("takes larger than the stream") << 16 << 3 << 1000;
    }

    void everySampleComesOutOnceInOrder()
    {
        QFETCH(int, capacity);
        QFETCH(int, piece);
        QFETCH(int, taken);
        constexpr int samples = 5000;
        platform::SpeechStream speech(capacity);
        QByteArray heard;
        qsizetype fullest = 0;
        {
            const Writer writer(speech, samples, piece);
            while (!speech.atEnd()) {
                fullest = std::max(fullest, speech.available());
                const QByteArray got = speech.take(taken);
                QVERIFY(got.size() % 2 == 0 && got.size() <= taken);
                heard += got;
            }
            QVERIFY(!writer.refused());
        }
        QVERIFY(countsFromZero(heard, samples));
        QVERIFY2(fullest <= capacity, qPrintable(QString::number(fullest)));
        QCOMPARE(speech.rate(), 22050);
    }

    void aFullStreamHoldsItsWriterUntilThereIsRoom()
    {
        platform::SpeechStream speech(8);
        const Writer writer(speech, 10, 10);
        QTRY_COMPARE(speech.available(), 8);
        QVERIFY(!writer.done());
        QCOMPARE(speech.take(4).size(), 4);
        QTRY_COMPARE(speech.available(), 8);
        QVERIFY(!writer.done());
        QCOMPARE(speech.take(8).size(), 8);
        QTRY_VERIFY(writer.done());
        QCOMPARE(speech.take(8).size(), 8);
        QVERIFY(speech.atEnd());
        QVERIFY(!writer.refused());
    }

    void aStopReleasesAWaitingWriterAndRefusesTheRest()
    {
        platform::SpeechStream speech(8);
        {
            const Writer writer(speech, 1000, 10);
            QTRY_COMPARE(speech.available(), 8);
            speech.stop();
            QTRY_VERIFY(writer.done());
            QVERIFY(writer.refused());
        }
        QVERIFY(speech.ended());
        const qint16 more[] = {1, 2};
        QVERIFY(!speech.put(more, 2));
        QCOMPARE(speech.available(), 8);
    }

    // The player never waits: an empty stream gives nothing, and it is at its end only when the
    // synthesis ended and everything was taken.
    void atItsEndOnlyOnceEndedAndEmpty()
    {
        platform::SpeechStream speech(64);
        QCOMPARE(speech.take(64), QByteArray());
        QVERIFY(!speech.atEnd());
        const qint16 samples[] = {7, 8, 9};
        QVERIFY(speech.put(samples, 3));
        speech.end();
        QVERIFY(speech.ended());
        QVERIFY(!speech.atEnd());
        QCOMPARE(speech.take(3).size(), 2);
        QCOMPARE(speech.take(64).size(), 4);
        QVERIFY(speech.atEnd());
    }
};

QTEST_GUILESS_MAIN(SpeechStreamTest)
#include "tst_speech_stream.moc"
