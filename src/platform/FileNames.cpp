/*
 * Carries file names between the system's bytes and QString without losing bytes that are not
 * UTF-8. Such a byte becomes a lone low surrogate, 0xDC00 plus its value, on the way in and is
 * turned back into that byte on the way out. The URL helpers apply the same scheme to
 * percent-encoded paths, and the file operations pass the restored bytes straight to system calls.
 * Ordinary names take Qt's own conversions.
 */
#include "platform/FileNames.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fileNames {

namespace {

constexpr char16_t keptFirst = 0xDC80; // the byte 0x80
constexpr char16_t keptLast = 0xDCFF;  // the byte 0xFF

// Tells a kept byte only for a unit outside a surrogate pair: U+10080 is the pair D800 DC80, whose
// second half is in this range too. Callers step over pairs first.
bool isKept(char16_t unit)
{
    return unit >= keptFirst && unit <= keptLast;
}

// A quick test that lets ordinary names skip the slow path; it is also true for proper pairs, such
// as an emoji's.
bool holdsSurrogates(QStringView text)
{
    for (const QChar unit : text) {
        if (unit.isSurrogate())
            return true;
    }
    return false;
}

// The length of the well-formed UTF-8 sequence at `at` (its code point in `scalar`), or 0.
qsizetype sequenceAt(QByteArrayView bytes, qsizetype at, char32_t &scalar)
{
    // `at` must lie inside `bytes`, since the lead byte is read before any length check.
    const auto byte = [&](qsizetype n) { return uchar(bytes[at + n]); };
    const uchar lead = byte(0);
    qsizetype length = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        scalar = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        scalar = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        scalar = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (qsizetype n = 1; n < length; ++n) {
        if ((byte(n) & 0xC0) != 0x80)
            return 0;
        // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        scalar = (scalar << 6) | (byte(n) & 0x3F);
    }
    // Overlong forms are refused, as E0 80 AF, which would give 0x2F. So are encoded surrogates:
    // ED B2 80 would decode to U+DC80 and later come back as the single byte 0x80.
    if (scalar < least || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString fromBytes(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const uchar lead = uchar(bytes[at]);
        if (lead < 0x80) {
            name.append(QChar(lead));
            ++at;
            continue;
        }
        char32_t scalar = 0;
        if (const qsizetype length = sequenceAt(bytes, at, scalar)) {
            const char32_t one[] = {scalar};
            name.append(QString::fromUcs4(one, 1));
            at += length;
        } else {
            // Only one byte is consumed, so decoding picks up again at the very next one: 61 E9 62
            // becomes "a", U+DCE9, "b".
            name.append(QChar(char16_t(0xDC00 + lead)));
            ++at;
        }
    }
    return name;
}

QByteArray toBytes(QStringView name)
{
    if (!holdsSurrogates(name))
        return name.toUtf8();
    QByteArray bytes;
    // One UTF-16 unit needs at most three bytes of UTF-8.
    bytes.reserve(name.size() * 3);
    qsizetype runStart = 0;
    // Encodes the text gathered before the kept unit at `at` and starts the next run just after
    // it. For "a", U+DCE9, "b" this writes 61, the caller adds E9, and the final append writes 62.
    const auto endRun = [&](qsizetype at) {
        bytes.append(name.sliced(runStart, at - runStart).toUtf8());
        runStart = at + 1;
    };
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t unit = name[at].unicode();
        if (QChar::isHighSurrogate(unit) && at + 1 < name.size() && QChar::isLowSurrogate(name[at + 1].unicode())) {
            ++at; // a pair: one code point, encoded with its run
            continue;
        }
        if (isKept(unit)) {
            endRun(at);
            bytes.append(char(unit - 0xDC00));
        }
    }
    bytes.append(name.sliced(runStart).toUtf8());
    return bytes;
}

// For display only: each kept byte turns into U+FFFD, so the result no longer leads back to the
// file. The length stays the same.
QString readable(QStringView name)
{
    QString shown = name.toString();
    if (!holdsSurrogates(name))
        return shown;
    for (qsizetype at = 0; at < shown.size(); ++at) {
        const char16_t unit = shown[at].unicode();
        if (QChar::isHighSurrogate(unit) && at + 1 < shown.size() && QChar::isLowSurrogate(shown[at + 1].unicode()))
            ++at;
        else if (isKept(unit))
            shown[at] = QChar::ReplacementCharacter;
    }
    return shown;
}

QUrl fileUrl(const QString &path)
{
    const QByteArray bytes = toBytes(path);
    if (bytes == path.toUtf8())
        return QUrl::fromLocalFile(path);
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

QUrl keptBytes(const QUrl &address)
{
    if (!address.isLocalFile())
        return address;
    // The fully encoded path still has "%E9" as written, so decoding it yields the original byte
    // rather than a replacement character.
    const QByteArray bytes = QByteArray::fromPercentEncoding(address.path(QUrl::FullyEncoded).toLatin1());
    if (QByteArrayView(bytes).isValidUtf8())
        return address;
    return QUrl::fromLocalFile(fromBytes(bytes));
}

bool remove(const QString &path)
{
    return ::unlink(toBytes(path).constData()) == 0;
}

bool openToRead(QFile &file, const QString &path)
{
    const QByteArray bytes = toBytes(path);
    if (bytes == path.toUtf8()) {
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly);
    }
    // A name Qt would encode otherwise: opened by its bytes, the file reads from the descriptor.
    int fd = -1;
    // A signal can interrupt the open before it completes; it is then simply tried again.
    do
        fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    // Once this succeeds, `file` owns the descriptor and closes it; if it fails, the descriptor is
    // still ours to close.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

bool isListableFolder(const QString &path)
{
    struct stat seen
    {};
    const QByteArray bytes = toBytes(path);
    // Follows symbolic links, so a link to a folder counts as one. Read permission is what listing
    // the names takes.
    return ::stat(bytes.constData(), &seen) == 0 && S_ISDIR(seen.st_mode) && ::access(bytes.constData(), R_OK) == 0;
}

} // namespace platform::fileNames
