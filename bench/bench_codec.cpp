// Sealing and opening a request's bytes, paired in alternating rounds with the same work done
// with libsodium alone.

#include "link/LinkCodec.h"
#include "link/SealingContext.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include <sodium.h>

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

void seal(benchmark::State &state)
{
    const QByteArray text = plaintext(state);
    const bench::Call ours = [&] { return !LinkCodec::seal(text, key, context).isEmpty(); };
    // The bare work: a fresh nonce, then the AEAD call into one buffer.
    QByteArray box(12 + text.size() + 16, Qt::Uninitialized);
    const bench::Call bare = [&] {
        auto *out = reinterpret_cast<unsigned char *>(box.data());
        randombytes_buf(out, 12);
        unsigned long long length = 0;
        crypto_aead_chacha20poly1305_ietf_encrypt(out + 12, &length, bytes(text), size_t(text.size()), bytes(context),
                                                  size_t(context.size()), nullptr, out, bytes(key));
        return length == size_t(text.size()) + 16;
    };
    bench::runPaired(state, ours, bare);
}

void open(benchmark::State &state)
{
    const QByteArray box = LinkCodec::seal(plaintext(state), key, context);
    const bench::Call ours = [&] { return !LinkCodec::open(box, key, context).isEmpty(); };
    QByteArray text(box.size() - 28, Qt::Uninitialized);
    const bench::Call bare = [&] {
        unsigned long long length = 0;
        return crypto_aead_chacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(text.data()), &length,
                                                         nullptr, bytes(box) + 12, size_t(box.size() - 12),
                                                         bytes(context), size_t(context.size()), bytes(box), bytes(key))
            == 0;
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
