// Sealing and opening a request's bytes, paired in alternating rounds with the same work done
// with OpenSSL's AEAD alone (the library the codec seals with); and the strict base64 decoding of
// a piece's text (wire::fromBase64Into, into a kept buffer as a download decodes) beside
// libsodium's decoder of the same text into a buffer of its own ("base64_decode": the argument
// is the decoded size; "MBps" is ours in decoded bytes per second).

#include "link/LinkCodec.h"
#include "link/SealingContext.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"
#include "wire/Record.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>

namespace {

const QByteArray key(32, '\x2a');
const QByteArray context = SealingContext::request("bench-device");

QByteArray plaintext(benchmark::State &state)
{
    return QByteArray(state.range(0), 'p');
}

const auto *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// ChaCha20-Poly1305 over `length` bytes on a context kept from call to call, the cipher fetched once.
bool bareCrypt(bool sealing, const unsigned char *nonce, const unsigned char *in, int length, unsigned char *out,
               unsigned char *tag)
{
    static EVP_CIPHER *const cipher = EVP_CIPHER_fetch(nullptr, "ChaCha20-Poly1305", nullptr);
    static EVP_CIPHER_CTX *const box = EVP_CIPHER_CTX_new();
    int written = 0;
    return EVP_CipherInit_ex2(box, cipher, bytes(key), nonce, sealing ? 1 : 0, nullptr) == 1
        && EVP_CipherUpdate(box, nullptr, &written, bytes(context), int(context.size())) == 1
        && EVP_CipherUpdate(box, out, &written, in, length) == 1
        && (sealing || EVP_CIPHER_CTX_ctrl(box, EVP_CTRL_AEAD_SET_TAG, 16, tag) == 1)
        && EVP_CipherFinal_ex(box, out + length, &written) == 1
        && (!sealing || EVP_CIPHER_CTX_ctrl(box, EVP_CTRL_AEAD_GET_TAG, 16, tag) == 1);
}

void seal(benchmark::State &state)
{
    const QByteArray text = plaintext(state);
    const bench::Call ours = [&] { return !LinkCodec::seal(text, key, context).isEmpty(); };
    // The bare work: a fresh nonce, then the AEAD call into one buffer.
    QByteArray box(12 + text.size() + 16, Qt::Uninitialized);
    const bench::Call bare = [&] {
        auto *out = reinterpret_cast<unsigned char *>(box.data());
        randombytes_buf(out, 12);
        return bareCrypt(true, out, bytes(text), int(text.size()), out + 12, out + 12 + text.size());
    };
    bench::runPaired(state, ours, bare);
}

void open(benchmark::State &state)
{
    const QByteArray box = LinkCodec::seal(plaintext(state), key, context);
    const bench::Call ours = [&] { return !LinkCodec::open(box, key, context).isEmpty(); };
    QByteArray text(box.size() - 28, Qt::Uninitialized);
    const bench::Call bare = [&] {
        unsigned char tag[16];
        std::copy_n(bytes(box) + box.size() - 16, 16, tag);
        return bareCrypt(false, bytes(box), bytes(box) + 12, int(text.size()),
                         reinterpret_cast<unsigned char *>(text.data()), tag);
    };
    bench::runPaired(state, ours, bare);
}

void base64Decode(benchmark::State &state)
{
    QByteArray bytes(state.range(0), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 131 + (i >> 9));
    const QByteArray text = bytes.toBase64();
    QByteArray into;
    const bench::Call ours = [&] {
        return wire::fromBase64Into(QByteArrayView(text), into) && into.size() == bytes.size();
    };
    QByteArray bare(bytes.size(), Qt::Uninitialized);
    const bench::Call baseline = [&] {
        size_t length = 0;
        return sodium_base642bin(reinterpret_cast<unsigned char *>(bare.data()), size_t(bare.size()), text.constData(),
                                 size_t(text.size()), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL)
            == 0
            && length == size_t(bytes.size());
    };
    bench::runPaired(state, ours, baseline);
    state.counters["MBps"] = double(bytes.size()) / state.counters["us"];
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (const int64_t size : {1 << 10, 64 << 10, 350 << 10, 1 << 20, 2 << 20, 4 << 20, 8 << 20})
        b->Arg(size);
}

} // namespace

// Rounds of about 20 ms each side.
BENCHMARK(seal)->Name("seal")->Apply(sizes)->Iterations(30);
BENCHMARK(open)->Name("open")->Apply(sizes)->Iterations(30);
BENCHMARK(base64Decode)->Name("base64_decode")->Apply(sizes)->Iterations(30);

KX_BENCHMARK_MAIN()
