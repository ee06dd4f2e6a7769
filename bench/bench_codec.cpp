#include "link/LinkCodec.h"
#include "link/SealingContext.h"
#include "support/RatioReporter.h"

#include <sodium.h>

namespace {

const QByteArray key(32, '\x2a');
const QByteArray context = SealingContext::request("bench-device");

QByteArray plaintext(benchmark::State &state)
{
    return QByteArray(state.range(0), 'p');
}

void seal(benchmark::State &state)
{
    const QByteArray text = plaintext(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(LinkCodec::seal(text, key, context));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The same work done with libsodium alone: a fresh nonce, then the AEAD call into one buffer.
void sealBaseline(benchmark::State &state)
{
    const QByteArray text = plaintext(state);
    QByteArray box(12 + text.size() + 16, Qt::Uninitialized);
    for (auto _ : state) {
        auto *out = reinterpret_cast<unsigned char *>(box.data());
        randombytes_buf(out, 12);
        unsigned long long length = 0;
        crypto_aead_chacha20poly1305_ietf_encrypt(
            out + 12, &length, reinterpret_cast<const unsigned char *>(text.data()), size_t(text.size()),
            reinterpret_cast<const unsigned char *>(context.data()), size_t(context.size()), nullptr, out,
            reinterpret_cast<const unsigned char *>(key.data()));
        benchmark::DoNotOptimize(box.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void open(benchmark::State &state)
{
    const QByteArray box = LinkCodec::seal(plaintext(state), key, context);
    for (auto _ : state)
        benchmark::DoNotOptimize(LinkCodec::open(box, key, context));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void openBaseline(benchmark::State &state)
{
    const QByteArray box = LinkCodec::seal(plaintext(state), key, context);
    QByteArray text(box.size() - 28, Qt::Uninitialized);
    const auto *in = reinterpret_cast<const unsigned char *>(box.data());
    for (auto _ : state) {
        unsigned long long length = 0;
        const int status = crypto_aead_chacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char *>(text.data()), &length, nullptr, in + 12, size_t(box.size() - 12),
            reinterpret_cast<const unsigned char *>(context.data()), size_t(context.size()), in,
            reinterpret_cast<const unsigned char *>(key.data()));
        benchmark::DoNotOptimize(status);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (const int64_t size : {1 << 10, 64 << 10, 350 << 10, 1 << 20})
        b->Arg(size);
}

} // namespace

BENCHMARK(seal)->Name("seal")->Apply(sizes);
BENCHMARK(sealBaseline)->Name("seal.baseline")->Apply(sizes);
BENCHMARK(open)->Name("open")->Apply(sizes);
BENCHMARK(openBaseline)->Name("open.baseline")->Apply(sizes);

KX_BENCHMARK_MAIN()
