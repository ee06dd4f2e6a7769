#include "wire/Record.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KX_BASE64_AVX2 1
#endif

// Decoding takes groups of four digits, "=" or "==" only at the very end: what Qt's decoder takes
// when told to stop at any error, and no more (it tolerates missing padding, the wire does not).
// Decoded straight from the text, as a piece of megabytes is. Trailing bits under the padding are
// not checked, as Qt does not check them.

namespace wire {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A group's 24 bits as they lie in memory in a 32-bit word: its three bytes first, in order; the
// word's last byte is free, and set in `outside` for a character outside the alphabet.
constexpr bool little = std::endian::native == std::endian::little;
constexpr quint32 outside = little ? 0xff000000u : 0x000000ffu;

constexpr quint32 inMemory(quint32 bits)
{
    return little ? (bits >> 16 & 0xff) | (bits & 0xff00) | (bits & 0xff) << 16 : bits << 8;
}

// For each place in a group, each byte's digit at that place, or `outside`.
using PlaceTable = std::array<quint32, 256>;
constexpr std::array<PlaceTable, 4> places = [] {
    std::array<PlaceTable, 4> tables{};
    for (auto &table : tables)
        table.fill(outside);
    for (quint32 digit = 0; digit < 64; ++digit) {
        const auto c = size_t(quint8(alphabet[digit]));
        for (int place = 0; place < 4; ++place)
            tables[size_t(place)][c] = inMemory(digit << (18 - 6 * place));
    }
    return tables;
}();

template<class Char>
quint32 placed(int place, Char c)
{
    using Unit = std::make_unsigned_t<Char>;
    if constexpr (sizeof(Char) == 1)
        return places[size_t(place)][Unit(c)];
    else
        return Unit(c) < 256 ? places[size_t(place)][Unit(c)] : outside;
}

template<class Char>
quint32 group(const Char *in)
{
    return placed(0, in[0]) | placed(1, in[1]) | placed(2, in[2]) | placed(3, in[3]);
}

#ifdef KX_BASE64_AVX2

// 32 digits at a time to 24 bytes: each digit's value from its high and low nibbles by table,
// anything outside the alphabet caught by a second pair of nibble tables, then the values packed.
// The first group of `in` that is not whole digits stops it; the groups before are written, and
// the number of characters taken returned, or -1 for a character outside the alphabet.
__attribute__((target("avx2"))) qsizetype decodeWide(const char *in, qsizetype size, char *out)
{
    // A bit per class of low nibble and high nibble: a byte is a digit exactly when its two
    // classes share no bit.
    const __m256i lowClasses = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1a,
                                                0x1b, 0x1b, 0x1b, 0x1a, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                0x11, 0x11, 0x13, 0x1a, 0x1b, 0x1b, 0x1b, 0x1a);
    const __m256i highClasses = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                                 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                                 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    // What each high nibble adds to a digit's character to give its value ("/" shares "+"'s
    // nibble and is told apart).
    const __m256i shifts = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4, -65,
                                            -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i slash = _mm256_set1_epi8('/');
    const __m256i pairs = _mm256_set1_epi32(0x01400140);
    const __m256i quads = _mm256_set1_epi32(0x00011000);
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10,
                                           9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    qsizetype at = 0;
    for (; at + 32 <= size; at += 32, out += 24) {
        const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + at));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), nibble);
        const __m256i low = _mm256_and_si256(text, nibble);
        if (!_mm256_testz_si256(_mm256_shuffle_epi8(lowClasses, low), _mm256_shuffle_epi8(highClasses, high)))
            return -1;
        const __m256i isSlash = _mm256_cmpeq_epi8(text, slash);
        const __m256i values = _mm256_add_epi8(text, _mm256_shuffle_epi8(shifts, _mm256_add_epi8(isSlash, high)));
        const __m256i words = _mm256_madd_epi16(_mm256_maddubs_epi16(values, pairs), quads);
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, order), lanes);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 16), _mm256_extracti128_si256(packed, 1));
    }
    return at;
}

const bool wide = [] {
    __builtin_cpu_init(); // before constructors have run
    return __builtin_cpu_supports("avx2") != 0;
}();

#endif

// Into `bytes`, whose room is kept: false, with `bytes` undefined, for any other text.
template<class Char>
bool decodeStrictInto(const Char *in, qsizetype size, QByteArray &bytes)
{
    if (size % 4 != 0)
        return false;
    const qsizetype padding = size == 0 || in[size - 1] != '=' ? 0 : in[size - 2] == '=' ? 2 : 1;
    bytes.resize(size / 4 * 3 - padding);
    if (size == 0)
        return true;
    char *out = bytes.data();
    const qsizetype whole = size - (padding ? 4 : 0);
    qsizetype at = 0;
#ifdef KX_BASE64_AVX2
    if constexpr (sizeof(Char) == 1) {
        if (wide) {
            at = decodeWide(in, whole, out);
            if (at < 0)
                return false;
            out += at / 4 * 3;
        }
    }
#endif
    quint32 seen = 0;
    // Every group but the last whole one is stored as a word: its free byte lands on the next
    // group's first, which that group then writes.
    for (; at + 4 < whole; at += 4, out += 3) {
        const quint32 v = group(in + at);
        seen |= v;
        std::memcpy(out, &v, 4);
    }
    char last[4];
    if (at < whole) {
        const quint32 v = group(in + at);
        seen |= v;
        std::memcpy(last, &v, 4);
        std::memcpy(out, last, 3);
        out += 3;
    }
    if (padding) {
        const Char *end = in + whole;
        // "=" is outside the alphabet, so where a digit must be it fails the text.
        const quint32 v = placed(0, end[0]) | placed(1, end[1]) | (padding == 1 ? placed(2, end[2]) : 0);
        seen |= v;
        std::memcpy(last, &v, 4);
        std::memcpy(out, last, size_t(3 - padding));
    }
    return !(seen & outside);
}

template<class Char>
std::optional<QByteArray> decodeStrict(const Char *in, qsizetype size)
{
    QByteArray bytes;
    if (!decodeStrictInto(in, size, bytes))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> fromBase64(QByteArrayView text)
{
    return decodeStrict(text.data(), text.size());
}

bool fromBase64Into(QByteArrayView text, QByteArray &bytes)
{
    return decodeStrictInto(text.data(), text.size(), bytes);
}

std::optional<QByteArray> fromBase64(QStringView text)
{
    return decodeStrict(text.utf16(), text.size());
}

namespace {

// Whole groups of three bytes, two characters at a time from a table of every 12-bit pair.
void encodeGroups(char *out, const unsigned char *in, qsizetype groups)
{
    using Pair = std::array<char, 2>;
    static const std::array<Pair, 4096> pairs = [] {
        std::array<Pair, 4096> table{};
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = {alphabet[i >> 6], alphabet[i & 63]};
        return table;
    }();
    for (qsizetype i = 0; i < groups; ++i, in += 3, out += 4) {
        const unsigned group = unsigned(in[0]) << 16 | unsigned(in[1]) << 8 | unsigned(in[2]);
        std::memcpy(out, pairs[group >> 12].data(), sizeof(Pair));
        std::memcpy(out + 2, pairs[group & 0xfff].data(), sizeof(Pair));
    }
}

#ifdef KX_BASE64_AVX2
// Eight groups at a time on AVX2 (Muła and Lemire's way): each 32-bit lane takes one group's
// bytes, splits them into four 6-bit values by two multiplications, and a table of offsets turns
// each value into its character. A round reads 32 bytes, from four before its 24 to four after
// them, so the rounds start at the third group and end before the last one; returns the groups
// written, the rest being the table's.
__attribute__((target("avx2"))) qsizetype encodeGroupsWide(char *out, const unsigned char *in, qsizetype groups)
{
    if (groups < 12)
        return 0;
    const qsizetype rounds = (groups - 4) / 8;
    const __m256i shuffle = _mm256_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1, //
                                            14, 15, 13, 14, 11, 12, 10, 11, 8, 9, 7, 8, 5, 6, 4, 5);
    const __m256i offsets = _mm256_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0, //
                                             65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0);
    encodeGroups(out, in, 2);
    const unsigned char *from = in + 6;
    char *to = out + 8;
    for (qsizetype round = 0; round < rounds; ++round, from += 24, to += 32) {
        const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i_u *>(from - 4));
        const __m256i lanes = _mm256_shuffle_epi8(loaded, shuffle);
        const __m256i high = _mm256_mulhi_epu16(_mm256_and_si256(lanes, _mm256_set1_epi32(0x0fc0fc00)),
                                                _mm256_set1_epi32(0x04000040));
        const __m256i low = _mm256_mullo_epi16(_mm256_and_si256(lanes, _mm256_set1_epi32(0x003f03f0)),
                                               _mm256_set1_epi32(0x01000010));
        const __m256i values = _mm256_or_si256(high, low);
        __m256i which = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
        which = _mm256_sub_epi8(which, _mm256_cmpgt_epi8(values, _mm256_set1_epi8(25)));
        const __m256i text = _mm256_add_epi8(values, _mm256_shuffle_epi8(offsets, which));
        _mm256_storeu_si256(reinterpret_cast<__m256i_u *>(to), text);
    }
    return 2 + rounds * 8;
}
#endif

} // namespace

qsizetype base64Size(qsizetype bytes)
{
    return (bytes / 3 + (bytes % 3 ? 1 : 0)) * 4;
}

void toBase64Into(char *out, QByteArrayView bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype whole = bytes.size() / 3;
    const qsizetype rest = bytes.size() % 3;
    qsizetype done = 0;
#ifdef KX_BASE64_AVX2
    if (wide)
        done = encodeGroupsWide(out, in, whole);
#endif
    encodeGroups(out + done * 4, in + done * 3, whole - done);
    in += whole * 3;
    out += whole * 4;
    if (rest) {
        const unsigned group = unsigned(in[0]) << 16 | (rest == 2 ? unsigned(in[1]) << 8 : 0);
        out[0] = alphabet[group >> 18];
        out[1] = alphabet[(group >> 12) & 63];
        out[2] = rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        out[3] = '=';
    }
}

QByteArray toBase64(QByteArrayView bytes)
{
    QByteArray text(base64Size(bytes.size()), Qt::Uninitialized);
    toBase64Into(text.data(), bytes);
    return text;
}

} // namespace wire
