#include "link/LinkCodec.h"

#include "link/CryptoEngine.h"
#include "link/LinkFailure.h"
#include "platform/EngineLibrary.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

const CryptoEngine *cryptoEngine()
{
    return platform::engineTable<CryptoEngine>(cryptoEngineFile, "kx_crypto_engine");
}

namespace {

const unsigned char *bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

void checkKey(QByteArrayView key)
{
    if (key.size() != LinkCodec::keySize)
        throw LinkError(QStringLiteral("The pairing key is the wrong size."));
}

const QString lockedOut = QStringLiteral("The message couldn't be unlocked with this pairing.");

// The engine, ready to draw random bytes; a box can be neither sealed nor opened without it.
const CryptoEngine &crypto()
{
    const CryptoEngine *engine = cryptoEngine();
    if (!engine || !engine->ready())
        throw LinkError(lockedOut);
    return *engine;
}

// Runs the AEAD over `length` bytes from `in` into `out`: sealing writes `tag`, opening checks it.
bool crypt(const CryptoEngine &engine, bool sealing, QByteArrayView key, const unsigned char *nonce,
           QByteArrayView context, const unsigned char *in, qsizetype length, unsigned char *out, unsigned char *tag)
{
    return engine.crypt(sealing, bytes(key), nonce, bytes(context), size_t(context.size()), in, size_t(length), out,
                        tag);
}

} // namespace

QByteArray LinkCodec::seal(QByteArrayView plaintext, QByteArrayView key, QByteArrayView context)
{
    checkKey(key);
    const CryptoEngine &engine = crypto();
    QByteArray box(nonceSize + plaintext.size() + tagSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    engine.randomBytes(out, nonceSize);
    if (!crypt(engine, true, key, out, context, bytes(plaintext), plaintext.size(), out + nonceSize,
               out + nonceSize + plaintext.size()))
        throw LinkError(QStringLiteral("The message couldn't be sealed."));
    return box;
}

void LinkCodec::sealInPlace(QByteArray &box, QByteArrayView key, QByteArrayView context)
{
    checkKey(key);
    const CryptoEngine &engine = crypto();
    if (box.size() < nonceSize)
        throw LinkError(QStringLiteral("The message couldn't be sealed."));
    const qsizetype length = box.size() - nonceSize;
    box.resize(box.size() + tagSize);
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    engine.randomBytes(out, nonceSize);
    // Both ciphers seal a text over itself.
    unsigned char *text = out + nonceSize;
    if (!crypt(engine, true, key, out, context, text, length, text, text + length))
        throw LinkError(QStringLiteral("The message couldn't be sealed."));
}

namespace {

const CryptoEngine &checkOpenable(QByteArrayView box, QByteArrayView key)
{
    checkKey(key);
    if (box.size() < LinkCodec::nonceSize + LinkCodec::tagSize)
        throw LinkError(QStringLiteral("The message is too short to be genuine."));
    return crypto();
}

} // namespace

QByteArray LinkCodec::open(QByteArrayView box, QByteArrayView key, QByteArrayView context)
{
    const CryptoEngine &engine = checkOpenable(box, key);
    const qsizetype length = box.size() - nonceSize - tagSize;
    QByteArray plaintext(length, Qt::Uninitialized);
    unsigned char tag[tagSize];
    std::copy_n(bytes(box) + nonceSize + length, tagSize, tag);
    if (!crypt(engine, false, key, bytes(box), context, bytes(box) + nonceSize, length,
               reinterpret_cast<unsigned char *>(plaintext.data()), tag))
        throw LinkError(lockedOut);
    return plaintext;
}

QByteArray LinkCodec::open(QByteArray &&box, QByteArrayView key, QByteArrayView context)
{
    QByteArray taken = std::exchange(box, QByteArray());
    if (!taken.isDetached())
        return open(QByteArrayView(taken), key, context);
    const CryptoEngine &engine = checkOpenable(taken, key);
    const qsizetype length = taken.size() - nonceSize - tagSize;
    unsigned char tag[tagSize];
    std::copy_n(bytes(taken) + nonceSize + length, tagSize, tag);
    // Both ciphers open a text over itself; OpenSSL checks the tag only after, so a box that fails
    // is dropped with the bytes it left.
    auto *text = reinterpret_cast<unsigned char *>(taken.data()) + nonceSize;
    if (!crypt(engine, false, key, bytes(taken), context, text, length, text, tag))
        throw LinkError(lockedOut);
    taken.truncate(nonceSize + length);
    taken.remove(0, nonceSize); // moves where the array starts, copies nothing
    return taken;
}
