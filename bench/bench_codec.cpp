// Sealing and opening a request's bytes, paired in alternating rounds with the same work done
// with OpenSSL's AEAD alone (the library the codec seals with).

#include "link/LinkCodec.h"
#include "link/SealingContext.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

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

void sizes(benchmark::internal::Benchmark *b)
{
    for (const int64_t size : {1 << 10, 64 << 10, 350 << 10, 1 << 20})
        b->Arg(size);
}

} // namespace

// Rounds of about 20 ms each side.
BENCHMARK(seal)->Name("seal")->Apply(sizes)->Iterations(30);
BENCHMARK(open)->Name("open")->Apply(sizes)->Iterations(30);

KX_BENCHMARK_MAIN()
