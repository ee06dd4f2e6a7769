/*
 * Checks the codec's sealed boxes against libsodium's ChaCha20-Poly1305, which serves as the
 * reference for both sealing and opening. A box is a 12-byte nonce, the ciphertext and a 16-byte
 * tag, so it is 28 bytes longer than its text. The helpers build and open reference boxes and turn
 * a LinkError into its message, which lets a test compare outcomes as strings. The tests then take
 * the same kinds of box through plain opening and sealing, work in the caller's own bytes, and
 * opening in parts, with lengths chosen around the points where the codec changes its way of
 * working.
 */
#include "link/LinkCodec.h"
#include "link/LinkFailure.h"
#include "link/SealingContext.h"

#include <QtTest>

#include <sodium.h>

#include <optional>

namespace {

// Exactly the key length the codec accepts; the tests for wrong sizes use 31 and 33 bytes, and 0
// when sealing.
const QByteArray key32 = QByteArray(32, '\x07');

QString openError(const QByteArray &box, const QByteArray &key, const QByteArray &context)
{
    // Returns the failure's words, or "opened", which matches none of the messages below. The
    // opened text is dropped, so a test that cares about the content has to call open() itself.
    try {
        LinkCodec::open(box, key, context);
    } catch (const LinkError &error) {
        return error.message();
    }
    return QStringLiteral("opened");
}

// A box libsodium's own AEAD seals: nonce | ciphertext | tag.
QByteArray sodiumBox(const QByteArray &plaintext, const QByteArray &context, quint8 seed)
{
    QByteArray box(LinkCodec::nonceSize + plaintext.size() + LinkCodec::tagSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    // The nonce follows from the seed, so the same arguments give the same box on every run. Seed
    // 9 gives 9 * 31 = 279, which is 23 in a byte, so the nonce runs from 23 to 34. It must be in
    // place before the call below, which reads it from the start of the box.
    for (int i = 0; i < LinkCodec::nonceSize; ++i)
        out[i] = static_cast<unsigned char>(seed * 31 + i);
    // The detached form takes separate places for ciphertext and tag: the text goes right after
    // the nonce and the tag right after the text, which gives the codec's layout without a second
    // copy.
    crypto_aead_chacha20poly1305_ietf_encrypt_detached(
        out + LinkCodec::nonceSize, out + LinkCodec::nonceSize + plaintext.size(), nullptr,
        reinterpret_cast<const unsigned char *>(plaintext.constData()), size_t(plaintext.size()),
        reinterpret_cast<const unsigned char *>(context.constData()), size_t(context.size()), nullptr, out,
        reinterpret_cast<const unsigned char *>(key32.constData()));
    return box;
}

// What libsodium's AEAD opens `box` to, or nothing when its tag does not hold.
std::optional<QByteArray> sodiumOpened(const QByteArray &box, const QByteArray &context)
{
    // Needs a box of at least 28 bytes; a shorter one would make this length negative. A box of
    // exactly 28 gives 0, an empty text.
    const qsizetype length = box.size() - LinkCodec::nonceSize - LinkCodec::tagSize;
    QByteArray plaintext(length, Qt::Uninitialized);
    const auto *in = reinterpret_cast<const unsigned char *>(box.constData());
    // A result other than 0 means the tag does not match the nonce, ciphertext, context and key,
    // and whatever is in the buffer is then dropped.
    if (crypto_aead_chacha20poly1305_ietf_decrypt_detached(
            reinterpret_cast<unsigned char *>(plaintext.data()), nullptr, in + LinkCodec::nonceSize, size_t(length),
            in + LinkCodec::nonceSize + length, reinterpret_cast<const unsigned char *>(context.constData()),
            size_t(context.size()), in, reinterpret_cast<const unsigned char *>(key32.constData()))
        != 0)
        return std::nullopt;
    return plaintext;
}

QByteArray patterned(qsizetype length, int step)
{
    QByteArray text(length, Qt::Uninitialized);
    // The i / 253 term keeps the bytes from repeating every 256. With step 13, byte 256 would be
    // 3328, or 0 in a byte, the same as byte 0; the extra 1 makes it differ. Blocks opened in the
    // wrong place therefore show up in the comparison.
    for (qsizetype i = 0; i < length; ++i)
        text[i] = char(i * step + i / 253);
    return text;
}

// What opening `box` in parts gives: its text, or the failure's words.
QString partedError(QByteArray box, const QByteArray &context, qsizetype partBytes, int helpers)
{
    try {
        // The box came in by value, so moving it on leaves the caller's array as it was, even
        // though openInParts() may work in the bytes it is given.
        LinkCodec::openInParts(std::move(box), key32, context, partBytes, helpers);
    } catch (const LinkError &error) {
        return error.message();
    }
    return QStringLiteral("opened");
}

// The exact wording shows which check stopped a message. A changed byte, another key and another
// context all end in the same "locked" text, so a caller cannot tell them apart.
const QString tooShort = QStringLiteral("The message is too short to be genuine.");
const QString wrongSize = QStringLiteral("The pairing key is the wrong size.");
const QString locked = QStringLiteral("The message couldn't be unlocked with this pairing.");

} // namespace

class LinkCodecTest : public QObject
{
    Q_OBJECT

private slots:
    // RFC 8439 section 2.8.2: the box is nonce | ciphertext | tag of that vector.
    void opensTheRfcVector()
    {
        QByteArray key;
        // Counts from 0x80 to 0x9f inclusive, which gives the 32 bytes of the key.
        for (int i = 0x80; i <= 0x9f; ++i)
            key.append(char(i));
        const QByteArray nonce = QByteArray::fromHex("070000004041424344454647");
        const QByteArray aad = QByteArray::fromHex("50515253c0c1c2c3c4c5c6c7");
        const QByteArray plaintext = "Ladies and Gentlemen of the class of '99: If I could offer you only one "
                                     "tip for the future, sunscreen would be it.";
        const QByteArray ciphertext = QByteArray::fromHex(
            "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92728b"
            "1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc"
            "3ff4def08e4b7a9de576d26586cec64b6116");
        const QByteArray tag = QByteArray::fromHex("1ae10b594f09e26a7e902ecbd0600691");

        // libsodium itself gives the vector with that nonce ...
        QByteArray sealed(plaintext.size() + 16, Qt::Uninitialized);
        unsigned long long length = 0;
        crypto_aead_chacha20poly1305_ietf_encrypt(
            reinterpret_cast<unsigned char *>(sealed.data()), &length,
            reinterpret_cast<const unsigned char *>(plaintext.data()), size_t(plaintext.size()),
            reinterpret_cast<const unsigned char *>(aad.data()), size_t(aad.size()), nullptr,
            reinterpret_cast<const unsigned char *>(nonce.data()), reinterpret_cast<const unsigned char *>(key.data()));
        // The combined call writes the tag straight after the ciphertext, hence the joined
        // comparison. Checking libsodium first shows that the constants above are copied
        // correctly, so a failure in the next comparison points at the codec.
        QCOMPARE(sealed, ciphertext + tag);
        // ... and the codec opens it laid out as a box.
        QCOMPARE(LinkCodec::open(nonce + ciphertext + tag, key, aad), plaintext);
    }

    // Boxes of every length the ciphers handle in their own ways (under a block, a block, runs of
    // the wide vector paths, both sides of the length where the codec changes library) read the
    // same as libsodium's, both ways, with and without a context.
    void agreesWithLibsodium_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("context");
        // Each length gets one row with this context and one without, 32 rows in all. The row
        // names must say which is which, or a failing row could not be told from its twin.
        const QByteArray context = SealingContext::reply("phone-1");
        for (const int length :
             {0, 1, 15, 16, 63, 64, 65, 255, 256, 511, 513, 4095, 4096, 4097, (64 << 10) + 7, (1 << 20) + 3}) {
            QTest::addRow("%d bytes", length) << length << context;
            QTest::addRow("%d bytes, no context", length) << length << QByteArray();
        }
    }

    void agreesWithLibsodium()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, context);
        QByteArray plaintext(length, Qt::Uninitialized);
        // The shifted term changes the pattern every 256 bytes: byte 256 is 131 * 256, or 0 in a
        // byte, plus 1, so it differs from byte 0.
        for (int i = 0; i < length; ++i)
            plaintext[i] = char(i * 131 + (i >> 8));
        const auto *key = reinterpret_cast<const unsigned char *>(key32.constData());
        const auto *aad = reinterpret_cast<const unsigned char *>(context.constData());

        // First direction: the codec seals and libsodium opens. The combined call wants ciphertext
        // and tag as one run, so it gets everything after the 12-byte nonce.
        const QByteArray box = LinkCodec::seal(plaintext, key32, context);
        QCOMPARE(box.size(), length + 28);
        QByteArray opened(length, Qt::Uninitialized);
        unsigned long long openedLength = 0;
        const auto *boxBytes = reinterpret_cast<const unsigned char *>(box.constData());
        QCOMPARE(crypto_aead_chacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(opened.data()),
                                                           &openedLength, nullptr, boxBytes + 12,
                                                           size_t(box.size() - 12), aad, size_t(context.size()),
                                                           boxBytes, key),
                 0);
        QCOMPARE(opened, plaintext);

        QByteArray theirs(length + 28, Qt::Uninitialized);
        auto *out = reinterpret_cast<unsigned char *>(theirs.data());
        // Second direction: libsodium seals under a random nonce, which the codec can learn only
        // from the front of the box.
        randombytes_buf(out, 12);
        unsigned long long sealedLength = 0;
        crypto_aead_chacha20poly1305_ietf_encrypt(out + 12, &sealedLength,
                                                  reinterpret_cast<const unsigned char *>(plaintext.constData()),
                                                  size_t(length), aad, size_t(context.size()), nullptr, out, key);
        QCOMPARE(LinkCodec::open(theirs, key32, context), plaintext);
        // Flips the top bit of the tag's last byte, so a tag comparison that stopped early or
        // ignored that bit would be caught here.
        theirs[theirs.size() - 1] = char(theirs.back() ^ 0x80);
        QCOMPARE(openError(theirs, key32, context), locked);
    }

    void sealsAndOpens()
    {
        const QByteArray context = SealingContext::request("phone-1");
        const QByteArray box = LinkCodec::seal("hello", key32, context);
        QCOMPARE(box.size(), 5 + 28);
        QCOMPARE(LinkCodec::open(box, key32, context), QByteArray("hello"));

        // An empty text is valid and still gets a nonce and a tag, so its box is 28 bytes and
        // opens to an empty array.
        const QByteArray empty = LinkCodec::seal({}, key32, context);
        QCOMPARE(empty.size(), 28);
        QCOMPARE(LinkCodec::open(empty, key32, context), QByteArray());

        const QByteArray again = LinkCodec::seal("hello", key32, context);
        // Same text, key and context, yet the boxes must differ: a nonce used twice under one key
        // would give the same bytes and break the cipher's secrecy.
        QVERIFY(again != box);
        QCOMPARE(LinkCodec::open(again, key32, context), QByteArray("hello"));
    }

    // A box nothing else holds is opened in its own bytes, by either cipher (the wide one from
    // 4 KiB); one that is shared is opened into new bytes and stays as it was.
    void opensInItsOwnBytes_data()
    {
        QTest::addColumn<int>("length");
        for (const int length : {0, 5, 4095, 4096, 100000})
            QTest::addRow("%d bytes", length) << length;
    }

    void opensInItsOwnBytes()
    {
        QFETCH(int, length);
        QByteArray plaintext(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            plaintext[i] = char(i * 7 + i / 251);
        const QByteArray context = SealingContext::reply("phone-1");
        const QByteArray box = LinkCodec::seal(plaintext, key32, context);

        // Built from pointer and size, which copies the bytes, so this array has a single holder.
        // A plain assignment from box would share its bytes and take the other path.
        QByteArray owned(box.constData(), box.size());
        const char *start = owned.constData();
        const QByteArray opened = LinkCodec::open(std::move(owned), key32, context);
        QCOMPARE(opened, plaintext);
        QVERIFY(owned.isEmpty());
        // The text must begin 12 bytes into the old buffer, which shows it was opened where it lay
        // and not shifted to the front. An empty result need not point into the buffer, so length
        // 0 is left out.
        if (length > 0)
            QCOMPARE(opened.constData(), start + LinkCodec::nonceSize);

        QByteArray shared = box;
        QCOMPARE(LinkCodec::open(std::move(shared), key32, context), plaintext);
        // Opening the same box once more proves that the shared call before it left the sealed
        // bytes unchanged.
        QCOMPARE(LinkCodec::open(box, key32, context), plaintext);

        // Again a copy with one holder, so the failure is tried on the path that works in the
        // box's own bytes.
        QByteArray tampered(box.constData(), box.size());
        tampered[tampered.size() - 1] = char(tampered.back() ^ 0x01);
        try {
            LinkCodec::open(std::move(tampered), key32, context);
            QFAIL("a tampered box opened");
        } catch (const LinkError &error) {
            QCOMPARE(error.message(), locked);
        }
        QVERIFY(tampered.isEmpty()); // nothing unchecked is left behind
    }

    // A text written after the nonce's room is sealed where it lies, by either cipher, into the
    // box seal() makes; room for the tag keeps it in its bytes. An array shared with another
    // holder is sealed in a copy of its own, and the other holder's bytes stay as they were.
    void sealsInItsOwnBytes_data()
    {
        QTest::addColumn<int>("length");
        for (const int length : {0, 5, 4095, 4096, 100000})
            QTest::addRow("%d bytes", length) << length;
    }

    void sealsInItsOwnBytes()
    {
        QFETCH(int, length);
        QByteArray plaintext(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            plaintext[i] = char(i * 11 + i / 253);
        const QByteArray context = SealingContext::request("phone-1");

        // Reserves the whole box before writing anything: for 5 bytes of text that is 12 + 5 + 16
        // = 33, of which 17 are filled here. Without the reserve, adding the tag could move the
        // array and the address check below would fail. The 12 leading bytes are only room, and
        // their content is not set.
        const auto written = [&] {
            QByteArray text;
            text.reserve(LinkCodec::nonceSize + length + LinkCodec::tagSize);
            text.resize(LinkCodec::nonceSize);
            text += plaintext;
            return text;
        };
        QByteArray owned = written();
        const char *ownedStart = owned.constData();
        LinkCodec::sealInPlace(owned, key32, context);
        QCOMPARE(owned.size(), length + 28);
        // An unchanged address means that sealing did not reallocate.
        QCOMPARE(owned.constData(), ownedStart);
        QCOMPARE(LinkCodec::open(owned, key32, context), plaintext);
        // The same box as libsodium's under its nonce.
        QByteArray theirs(length + 16, Qt::Uninitialized);
        // Seals the same text under the nonce found in the finished box, then compares everything
        // after that nonce, so both the ciphertext and the tag have to agree.
        unsigned long long sealedLength = 0;
        crypto_aead_chacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char *>(theirs.data()), &sealedLength,
                                                  reinterpret_cast<const unsigned char *>(plaintext.constData()),
                                                  size_t(length),
                                                  reinterpret_cast<const unsigned char *>(context.constData()),
                                                  size_t(context.size()), nullptr,
                                                  reinterpret_cast<const unsigned char *>(owned.constData()),
                                                  reinterpret_cast<const unsigned char *>(key32.constData()));
        QCOMPARE(owned.sliced(LinkCodec::nonceSize), theirs);

        QByteArray box = written();
        const char *start = box.constData();
        // From here two arrays share the same bytes. Sealing must detach box first; otherwise the
        // plaintext that other holds would turn into ciphertext.
        const QByteArray other = box;
        LinkCodec::sealInPlace(box, key32, context);
        QCOMPARE(LinkCodec::open(box, key32, context), plaintext);
        QCOMPARE(other.constData(), start);
        QCOMPARE(other.sliced(LinkCodec::nonceSize), plaintext);
    }

    void sealingInPlaceNeedsTheRoomAndAWholeKey()
    {
        // One byte less than the nonce needs, under a valid key, so the room is the only thing
        // that can be refused.
        QByteArray short_(LinkCodec::nonceSize - 1, 'n');
        try {
            LinkCodec::sealInPlace(short_, key32, "c");
            QFAIL("sealed without the nonce's room");
        } catch (const LinkError &error) {
            QCOMPARE(error.message(), QStringLiteral("The message couldn't be sealed."));
        }
        // Exactly the nonce's room with no text after it, which is long enough, so here only the
        // 31-byte key is at fault.
        QByteArray room(LinkCodec::nonceSize, 'n');
        try {
            LinkCodec::sealInPlace(room, QByteArray(31, 'k'), "c");
            QFAIL("sealed under a short key");
        } catch (const LinkError &error) {
            QCOMPARE(error.message(), wrongSize);
        }
    }

    void checksInOrder_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("error");
        // A box that opens under key32 and "ctx", so each row built on it fails because of its key
        // alone.
        const QByteArray good = LinkCodec::seal("x", key32, "ctx");
        // The shortest possible box is 28 bytes. At 27 the length check answers; at 28 the box
        // passes that check and fails on its tag instead.
        QTest::newRow("27 bytes") << QByteArray(27, 'a') << key32 << tooShort;
        QTest::newRow("28 bytes with a bad tag") << QByteArray(28, 'a') << key32 << locked;
        QTest::newRow("31-byte key") << good << QByteArray(31, 'k') << wrongSize;
        QTest::newRow("33-byte key") << good << QByteArray(33, 'k') << wrongSize;
        // Both the box and the key are wrong here, and the key's message has to win.
        QTest::newRow("key checked before length") << QByteArray(3, 'a') << QByteArray(31, 'k') << wrongSize;
        QTest::newRow("other key") << good << QByteArray(32, 'o') << locked;
    }

    void checksInOrder()
    {
        QFETCH(QByteArray, box);
        QFETCH(QByteArray, key);
        QFETCH(QString, error);
        QCOMPARE(openError(box, key, "ctx"), error);
    }

    void sealingNeedsAWholeKey()
    {
        for (const int size : {0, 31, 33}) {
            try {
                LinkCodec::seal("x", QByteArray(size, 'k'), "ctx");
                QFAIL("sealed with a bad key");
            } catch (const LinkError &e) {
                QCOMPARE(e.message(), wrongSize);
            }
        }
    }

    void anyFlippedByteFails()
    {
        const QByteArray box = LinkCodec::seal("some plaintext", key32, "ctx");
        // The text has 14 bytes, so the box has 42: bytes 0 to 11 are the nonce, 12 to 25 the
        // ciphertext and 26 to 41 the tag. Each round starts from the intact box, so exactly one
        // byte differs.
        for (qsizetype i = 0; i < box.size(); ++i) {
            QByteArray bad = box;
            bad[i] = char(bad[i] ^ 0x01);
            QCOMPARE(openError(bad, key32, "ctx"), locked);
        }
    }

    // Opened in parts, a box gives what libsodium's AEAD gives it, for texts that end inside a
    // block, on one, inside a part and on one, whether the parts go to helpers or not; any byte
    // changed at a part's edge, in the nonce or in the tag, or another context, and it does not open.
    void opensInPartsAsTheAeadDoes_data()
    {
        QTest::addColumn<qsizetype>("partBytes");
        QTest::addColumn<int>("helpers");
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<QByteArray>("context");
        const QByteArray reply = SealingContext::reply("phone-1");
        // The part sizes are whole multiples of the cipher's 64-byte block. Lengths sit on and
        // beside those edges: 9000 bytes in parts of 4096, for example, are two full parts and 808
        // bytes. Odd lengths go without a context and even ones with it, so both cases are covered
        // without doubling the rows.
        for (const qsizetype part : {qsizetype(64), qsizetype(128), qsizetype(4096)})
            for (const int helpers : {0, 3})
                for (const qsizetype length : {0, 1, 63, 64, 65, 127, 128, 129, 255, 256, 257, 1000, 4096, 9000})
                    QTest::addRow("%lld-byte parts, %d helpers, %lld bytes", qlonglong(part), helpers,
                                  qlonglong(length))
                        << part << helpers << length << (length % 2 ? QByteArray() : reply);
    }

    void opensInPartsAsTheAeadDoes()
    {
        QFETCH(qsizetype, partBytes);
        QFETCH(int, helpers);
        QFETCH(qsizetype, length);
        QFETCH(QByteArray, context);
        const QByteArray plaintext = patterned(length, 13);
        const QByteArray box = sodiumBox(plaintext, context, quint8(length));
        // Makes sure that the reference box opens under libsodium before the codec is judged by
        // it. The seed is the length cut to one byte, so 1000 becomes 232.
        QCOMPARE(sodiumOpened(box, context), std::optional<QByteArray>(plaintext));

        // A copy with one holder, so the parts can be opened in its own bytes; the address check
        // below depends on that.
        QByteArray owned(box.constData(), box.size());
        const char *start = owned.constData();
        const QByteArray opened = LinkCodec::openInParts(std::move(owned), key32, context, partBytes, helpers);
        QCOMPARE(opened, plaintext);
        QVERIFY(owned.isEmpty());
        if (length > 0)
            QCOMPARE(opened.constData(), start + LinkCodec::nonceSize);
        // A box shared with another holder leaves the holder's bytes sealed.
        QByteArray shared = box;
        QCOMPARE(LinkCodec::openInParts(QByteArray(shared), key32, context, partBytes, helpers), plaintext);
        QCOMPARE(shared, box);

        const qsizetype text = LinkCodec::nonceSize;
        // First and last byte of the nonce, then last and first byte of the tag. The places inside
        // the text are added next.
        QList<qsizetype> changed = {0, LinkCodec::nonceSize - 1, box.size() - 1, box.size() - LinkCodec::tagSize};
        // Takes the first text byte, both sides of the first part's edge and the last text byte,
        // skipping those the text does not reach. With 65 bytes in parts of 64 these are 0, 63, 64
        // and 64 again, and the repeat only tests one place twice. An empty text adds none.
        for (const qsizetype at : {qsizetype(0), partBytes - 1, partBytes, length - 1})
            if (at >= 0 && at < length)
                changed << text + at;
        for (const qsizetype at : changed) {
            QByteArray bad(box.constData(), box.size());
            bad[at] = char(bad[at] ^ 0x20);
            // libsodium has to refuse the changed box as well, so the codec is held to the
            // reference and not just to its own message.
            QVERIFY(!sodiumOpened(bad, context));
            QCOMPARE(partedError(bad, context, partBytes, helpers), locked);
        }
        QCOMPARE(partedError(box, context + 'x', partBytes, helpers), locked);
        // The intact box still opens at the end, so the refusals above come from the changes made
        // to it.
        QCOMPARE(partedError(box, context, partBytes, helpers), QStringLiteral("opened"));
    }

    // A long box goes to the parts by itself: open() gives what libsodium's AEAD gives on either side
    // of the length they start at, and a byte changed deep inside fails it.
    void opensALongBoxInParts_data()
    {
        QTest::addColumn<qsizetype>("length");
        // One byte under the switch to parts, exactly on it, and well past it with 65 bytes more,
        // which is one cipher block and a byte, so the text does not end on a block edge.
        for (const qsizetype length :
             {LinkCodec::openedInPartsFrom - 1, LinkCodec::openedInPartsFrom, 3 * LinkCodec::openedInPartsFrom + 65})
            QTest::addRow("%lld bytes", qlonglong(length)) << length;
    }

    void opensALongBoxInParts()
    {
        QFETCH(qsizetype, length);
        const QByteArray context = SealingContext::reply("phone-1");
        const QByteArray plaintext = patterned(length, 5);
        const QByteArray box = sodiumBox(plaintext, context, 9);
        // The temporary has no other holder, while the next line passes a box that the test keeps,
        // so both ways of taking the bytes are tried at each length.
        QCOMPARE(LinkCodec::open(QByteArray(box.constData(), box.size()), key32, context), plaintext);
        QCOMPARE(LinkCodec::open(box, key32, context), plaintext);
        for (const qsizetype at : {LinkCodec::nonceSize + length / 2, LinkCodec::nonceSize + length - 1}) {
            QByteArray bad(box.constData(), box.size());
            bad[at] = char(bad[at] ^ 0x01);
            QCOMPARE(openError(bad, key32, context), locked);
            try {
                // The same damaged box a second time, now handed over for opening in its own
                // bytes. The call before took it by const reference and left it as it was.
                LinkCodec::open(std::move(bad), key32, context);
                QFAIL("a tampered box opened");
            } catch (const LinkError &error) {
                QCOMPARE(error.message(), locked);
            }
        }
    }

    void contextBindsDirectionAndDevice()
    {
        // The context is not carried in the box, which has room only for nonce, text and tag. The
        // opener has to supply the same direction and device, or the tag does not match: a request
        // cannot pass as a reply, nor one phone's message as another's.
        const QByteArray box = LinkCodec::seal("x", key32, SealingContext::request("phone-1"));
        QCOMPARE(openError(box, key32, SealingContext::reply("phone-1")), locked);
        QCOMPARE(openError(box, key32, SealingContext::request("phone-2")), locked);
        QCOMPARE(openError(box, key32, SealingContext::request("phone-1")), QStringLiteral("opened"));
    }
};

QTEST_GUILESS_MAIN(LinkCodecTest)
#include "tst_link_codec.moc"
