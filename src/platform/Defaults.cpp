/*
 * Keeps key-value settings in a hash in memory, fills it from disk when the store is made and lets
 * one background thread write it back. The setters change the hash under m_mutex, number the
 * change in m_changes and wake writeLoop(), which copies the hash, lets the lock go and has
 * writeAll() put the copy on disk. m_handled then catches up with the number the copy held, which
 * is what sync() waits for. Long byte arrays and strings go to numbered value files first; the
 * settings file that names them is replaced last.
 */
#include "platform/Defaults.h"

#include "platform/OwnFiles.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Changes that come this soon after one another go in one write.
constexpr std::chrono::milliseconds gathering{25};

// The forms of a value in the settings file beside JSON's own strings, Bools, numbers and lists
// of strings: bytes in standard base64, any other Qt value in its QDataStream form in base64, and
// the name of the value file that holds bytes or UTF-8 text.
const QString dataTag = QStringLiteral("data");
const QString variantTag = QStringLiteral("variant");
const QString bytesFileTag = QStringLiteral("bytesFile");
const QString textFileTag = QStringLiteral("textFile");

// The sweep in writeAll() passes over value files whose name holds this suffix, so what was set
// aside there stays.
const QString asideSuffix = QStringLiteral(".unreadable");
const QString newSuffix = QStringLiteral(".new");

bool isPrivateMode(mode_t mode, mode_t wanted)
{
    // The mask takes in the setuid, setgid and sticky bits too: a folder of 02700 does not count
    // as 0700 and is changed.
    return (mode & 07777) == wanted;
}

// Makes `path` a folder of 0700 (the folders above it as they come), or brings it to that.
bool privateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    struct stat info;
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &info) != 0)
        return false;
    return isPrivateMode(info.st_mode, 0700) || ::chmod(native.constData(), 0700) == 0;
}

// Takes whatever the group and others may do with the file away.
void privateFile(const QString &path)
{
    struct stat info;
    const QByteArray native = QFile::encodeName(path);
    // lstat() does not follow a symbolic link, so a link fails the S_ISREG test and its target
    // keeps its mode. The owner's bits stay as they are: 0644 becomes 0600, 0755 becomes 0700.
    if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
        ::chmod(native.constData(), info.st_mode & 0700);
}

// Flushing a file does not flush the folder entry that a rename changed; that takes an fsync of
// the folder itself. A failure here is not reported.
void syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes `bytes` to a new file of mode 0600, flushes it and renames it over `path`: whoever reads
// `path` meets the old bytes or the new, whole. False when the disk refused; `path` is untouched.
bool writeWhole(const QString &path, QByteArrayView bytes)
{
    const QByteArray target = QFile::encodeName(path);
    // The new file lies beside its target, so the rename stays within one file system and replaces
    // the old file in a single step.
    const QByteArray fresh = QFile::encodeName(path + newSuffix);
    ::unlink(fresh.constData()); // what a write cut short left
    // O_EXCL refuses a name that exists, which is why the leftover is unlinked first.
    const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    while (ok && !bytes.isEmpty()) {
        // write() may take fewer bytes than it was given; the rest goes in the next round. A
        // result of 0 counts as a failure, or the loop might never end.
        const qint64 written = Disk::shared().write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok)
            bytes = bytes.sliced(written);
    }
    // The bytes must be on disk before the rename, or a power cut could leave `path` naming a file
    // without its content.
    ok = ok && ::fsync(fd) == 0;
    // close() stands first in the condition so that the descriptor is closed after a failed write
    // as well.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(fresh.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(fresh.constData());
    return ok;
}

// The first of "<path>.unreadable", "<path>.unreadable.2", ... that nothing holds.
QString freeAsidePath(const QString &path)
{
    for (int n = 1;; ++n) {
        const QString aside = path + asideSuffix + (n == 1 ? QString() : u'.' + QString::number(n));
        if (!isTaken(aside))
            return aside;
    }
}

// Names come out of the settings file and are joined to the value folder, so one that would lead
// elsewhere, such as "../x", is refused.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
        && !name.contains(QChar(0));
}

// A value file's name: a number no earlier file of the store had, and the key as far as it makes
// a plain name.
QString valueFileName(quint64 generation, const QString &key)
{
    // Generation 12 and the key "chat/log" give "12-chat_log". Keys that look alike after the
    // replacement still differ by their number, and load() reads that number back from the part
    // before the first dash.
    QString name = QString::number(generation) + u'-';
    for (const QChar c : key.left(64))
        name += c.isLetterOrNumber() && c.unicode() < 0x80 ? c : QChar(u'_');
    return name;
}

bool heldApart(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().size() >= Defaults::apartFrom;
    // A QString takes two bytes per UTF-16 unit, so text goes apart from 4096 units on, where byte
    // arrays do from 8192 bytes. Values of other types stay in the settings file however long they
    // are.
    if (value.typeId() == QMetaType::QString)
        return value.toString().size() >= Defaults::apartFrom / 2;
    return false;
}

QJsonValue encodeInline(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::ULongLong: {
        const double number = value.toDouble();
        // JSON has no such numbers; as text they read back as no number, as they always did.
        if (!std::isfinite(number))
            return value.toString();
        return number;
    }
    case QMetaType::QByteArray:
        return QJsonObject{{dataTag, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    default:
        break;
    }
    QByteArray stream;
    QDataStream out(&stream, QIODevice::WriteOnly);
    // The stream format depends on this version, so decodeInline() has to set the same one;
    // changing it here alone could make stored values unreadable.
    out.setVersion(QDataStream::Qt_6_4);
    out << value;
    return QJsonObject{{variantTag, QString::fromLatin1(stream.toBase64())}};
}

std::optional<QByteArray> fromBase64(const QJsonValue &text)
{
    if (!text.isString())
        return std::nullopt;
    // Without this option the decoder skips characters that are not base64, and damaged text would
    // pass as a shorter value.
    auto decoded = QByteArray::fromBase64Encoding(text.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// The reverse of encodeInline(). No value means the form is unknown or damaged; load() then leaves
// the key out and keeps a copy of the settings file aside.
std::optional<QVariant> decodeInline(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return QVariant(value.toString());
    case QJsonValue::Bool:
        return QVariant(value.toBool());
    case QJsonValue::Double:
        // The exact number type is not stored: an Int 5 comes back as a wider type, so setting Int
        // 5 after a restart counts as a change in setValue().
        return value.toVariant();
    case QJsonValue::Array: {
        QStringList texts;
        for (const QJsonValue &text : value.toArray()) {
            // One element that is not text spoils the whole list; a list with gaps would look like
            // a valid setting.
            if (!text.isString())
                return std::nullopt;
            texts.append(text.toString());
        }
        return QVariant(texts);
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // The tagged forms have exactly one member, so an object with more is not one of them.
        if (object.size() != 1)
            return std::nullopt;
        if (object.contains(dataTag)) {
            const auto bytes = fromBase64(object.value(dataTag));
            return bytes ? std::optional<QVariant>(QVariant(*bytes)) : std::nullopt;
        }
        if (object.contains(variantTag)) {
            const auto stream = fromBase64(object.value(variantTag));
            if (!stream)
                return std::nullopt;
            QDataStream in(*stream);
            in.setVersion(QDataStream::Qt_6_4);
            QVariant read;
            in >> read;
            // Catches a stream that ends too early as well as one that holds an invalid value,
            // which the store uses to mean "no such key".
            if (in.status() != QDataStream::Ok || !read.isValid())
                return std::nullopt;
            return read;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

Defaults::Defaults(const QString &file, const QString &legacyIni) : m_file(file), m_legacy(legacyIni)
{
    // No lock is taken: nothing else reaches the object yet, and the writer that load() may start
    // comes after m_values is filled.
    load();
}

Defaults::~Defaults()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        // Writes may have been held until now, in which case no writer exists yet; m_stop, set
        // just above, lets startWriter() make one in spite of the hold.
        if (m_changes != m_handled)
            startWriter();
    }
    m_wake.notify_all();
    // The writer uses the members up to its last round, so they may not go before it has ended.
    if (m_writer.joinable())
        m_writer.join();
}

namespace {

// "<config>/<organisation>/<application>", where QSettings kept the program's INI file.
QString standardStem()
{
    QString organization = QCoreApplication::organizationName();
    // Where QSettings put a program without an organisation.
    if (organization.isEmpty())
        organization = QStringLiteral("Unknown Organization");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + organization + u'/'
        + QCoreApplication::applicationName();
}

} // namespace

Defaults &Defaults::standard()
{
    static Defaults store(standardStem() + QStringLiteral(".json"), standardStem() + QStringLiteral(".ini"));
    // Written before the program's last turn of the event loop, and again when the store goes.
    [[maybe_unused]] static const bool hooked = [] {
        if (const QCoreApplication *program = QCoreApplication::instance()) {
            // The first use may come from another thread. written() is delivered through the event
            // loop of the store's thread, so the store belongs where the program's loop runs.
            if (store.thread() != program->thread())
                store.moveToThread(program->thread());
            // sync() blocks until the write has ended. This is set up at the first use alone: with
            // no application object by then, the last write is left to the destructor.
            QObject::connect(program, &QCoreApplication::aboutToQuit, &store, [] { store.sync(); });
        }
        return true;
    }();
    return store;
}

QString Defaults::valueFolder() const
{
    QString stem = m_file;
    // "/a/quill.json" gives "/a/quill.values"; a name without the ending just gets ".values"
    // added.
    if (stem.endsWith(QLatin1String(".json")))
        stem.chop(5);
    return stem + QStringLiteral(".values");
}

void Defaults::load()
{
    const QString folder = QFileInfo(m_file).absolutePath();
    const QString values = valueFolder();
    privateFolder(folder);
    privateFile(m_file);

    QFile file(m_file);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll();
        file.close();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        // Turns false at anything that cannot be understood, while the entries that can be are
        // still taken over. An empty file is no object and counts as unreadable too.
        bool whole = error.error == QJsonParseError::NoError && document.isObject();
        const QJsonObject root = document.object();
        for (auto it = root.begin(); it != root.end(); ++it) {
            const QString key = it.key();
            // A value that is no object gives an empty one here, so both size tests fail and it
            // goes on to decodeInline().
            const QJsonObject object = it.value().toObject();
            const bool bytes = object.size() == 1 && object.contains(bytesFileTag);
            if (bytes || (object.size() == 1 && object.contains(textFileTag))) {
                const QString name = object.value(bytes ? bytesFileTag : textFileTag).toString();
                if (!isPlainName(name)) {
                    whole = false;
                    continue;
                }
                const QString path = values + u'/' + name;
                privateFile(path);
                QFile held(path);
                if (!held.open(QIODevice::ReadOnly)) {
                    // Gone, or there and not ours to read: whatever is there stays, out of the way.
                    if (held.exists())
                        QFile::rename(path, freeAsidePath(path));
                    // The settings file itself is sound, so `whole` stays true; the key is simply
                    // missing.
                    continue;
                }
                const QByteArray content = held.readAll();
                const QVariant value = bytes ? QVariant(content) : QVariant(QString::fromUtf8(content));
                m_values.insert(key, {value, nullptr});
                m_apart.insert(key, name);
                // The value as it stands in its file lets the first write see that it has not
                // changed and leave that file alone.
                m_apartOld.insert(key, value);
                // "17-history" gives 17, so the next value file gets 18 or more and cannot replace
                // one that is still named. A name without a leading number counts as 0.
                m_generation = std::max(m_generation, name.section(u'-', 0, 0).toULongLong());
                continue;
            }
            if (const auto value = decodeInline(it.value()))
                m_values.insert(key, {*value, nullptr});
            else
                whole = false;
        }
        // The text is copied, not moved: m_file stays in place until the next write replaces it.
        if (!whole)
            writeWhole(freeAsidePath(m_file), text);
    } else if (file.exists()) {
        // The file exists but cannot be opened. Left in place, it would be replaced by the next
        // write's rename.
        QFile::rename(m_file, freeAsidePath(m_file));
    } else if (!m_legacy.isEmpty() && QFileInfo::exists(m_legacy)) {
        privateFile(m_legacy);
        const QSettings legacy(m_legacy, QSettings::IniFormat);
        for (const QString &key : legacy.allKeys()) {
            const QVariant value = legacy.value(key);
            if (value.isValid())
                m_values.insert(key, {value, nullptr});
        }
        // An INI file that QSettings reported an error for is not marked for deletion but set
        // aside; the values it did give are kept.
        if (legacy.status() == QSettings::NoError) {
            m_legacyLeft = true;
        } else {
            QFile::rename(m_legacy, freeAsidePath(m_legacy));
        }
        // Written in the new form at once; the old file goes when that is on disk.
        m_changes = 1;
        // m_changes is 1 against an m_handled of 0, so the writer's first wait passes at once,
        // even when the old file held no keys.
        m_writer = std::thread(&Defaults::writeLoop, this);
    }

    // Only an existing folder is tightened; making one is left to the first write that needs it.
    if (QFileInfo(values).isDir())
        privateFolder(values);
}

QVariant Defaults::value(const QString &key, const QVariant &fallback) const
{
    std::unique_lock lock(m_mutex);
    const auto found = m_values.constFind(key);
    if (found == m_values.cend())
        return fallback;
    if (!found->made)
        return found->value;
    // Made here once, outside the lock, and kept for the readers after.
    const Entry entry = *found;
    // Making the bytes may take long, and neither other readers nor the setters should wait for
    // it. The copy in `entry` keeps the function alive meanwhile.
    lock.unlock();
    const std::optional<QVariant> made = resolve(entry);
    lock.lock();
    // The key may have been set, removed or made by someone else in the meantime, so it is looked
    // up again, and the result is stored only if the same `made` is still there. The cast lets a
    // const reader do that.
    auto again = const_cast<Values &>(m_values).find(key);
    if (again != m_values.end() && again->made == entry.made) {
        if (made)
            *again = {*made, nullptr};
        else
            const_cast<Values &>(m_values).erase(again);
    }
    return made ? *made : fallback;
}

// Runs the entry's function, so both callers come here without holding m_mutex. The entry's own
// value is the second choice, and no value at all means the key counts as missing.
std::optional<QVariant> Defaults::resolve(const Entry &entry)
{
    if (!entry.made)
        return entry.value.isValid() ? std::optional<QVariant>(entry.value) : std::nullopt;
    if (std::optional<QByteArray> bytes = (*entry.made)())
        return QVariant(std::move(*bytes));
    // Nothing made: what was there before stays.
    return entry.value.isValid() ? std::optional<QVariant>(entry.value) : std::nullopt;
}

bool Defaults::contains(const QString &key) const
{
    const std::lock_guard lock(m_mutex);
    // A key whose bytes are still to be made counts as present, even if nothing comes of the
    // making later.
    return m_values.contains(key);
}

QStringList Defaults::allKeys() const
{
    const std::lock_guard lock(m_mutex);
    QStringList keys = m_values.keys();
    keys.sort();
    return keys;
}

void Defaults::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        // remove() takes m_mutex itself and a std::mutex cannot be locked twice by one thread, so
        // this comes before the lock.
        remove(key);
        return;
    }
    const std::lock_guard lock(m_mutex);
    const auto found = m_values.constFind(key);
    // The types are compared as well because QVariant finds Int 1 and Double 1.0 equal. An entry
    // still to be made is replaced without being run.
    if (found != m_values.cend() && !found->made && found->value.metaType() == value.metaType()
        && found->value == value)
        return;
    m_values.insert(key, {value, nullptr});
    // change() raises m_changes by one, so this is the number the change is about to get. Every
    // setter records it before the call.
    m_changedAt.insert(key, m_changes + 1);
    change();
}

void Defaults::setMade(const QString &key, Made make)
{
    const std::lock_guard lock(m_mutex);
    // A new key gets an empty entry here; for an old one the value stays beside `made`, for
    // resolve() to fall back on.
    Entry &entry = m_values[key];
    if (entry.made) {
        // The bytes before, made too: what stays when these cannot be made.
        entry.made = std::make_shared<const Made>([make = std::move(make), before = entry.made] {
            std::optional<QByteArray> bytes = make();
            return bytes ? bytes : (*before)();
        });
    } else {
        entry.made = std::make_shared<const Made>(std::move(make));
    }
    // Functions cannot be compared, so this always counts as a change.
    m_changedAt.insert(key, m_changes + 1);
    change();
}

void Defaults::remove(const QString &key)
{
    const std::lock_guard lock(m_mutex);
    if (!m_values.remove(key))
        return;
    // The key stays in m_changedAt though it has left m_values, so failed() can answer for a
    // removal too.
    m_changedAt.insert(key, m_changes + 1);
    change();
}

void Defaults::clear()
{
    const std::lock_guard lock(m_mutex);
    if (m_values.isEmpty())
        return;
    // The keys share one number because clearing is a single change.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        m_changedAt.insert(it.key(), m_changes + 1);
    m_values.clear();
    change();
}

QString Defaults::asideKey(const QString &key, int n)
{
    return key + asideSuffix + (n == 1 ? QString() : u'.' + QString::number(n));
}

QString Defaults::keepAside(const QString &key, const QVariant &value)
{
    const std::lock_guard lock(m_mutex);
    // Ends at the first free key. With other values under ".unreadable" and ".unreadable.2", the
    // value lands under ".unreadable.3".
    for (int n = 1;; ++n) {
        const QString aside = asideKey(key, n);
        const auto found = m_values.constFind(aside);
        if (found == m_values.cend()) {
            m_values.insert(aside, {value, nullptr});
            m_changedAt.insert(aside, m_changes + 1);
            change();
            return aside;
        }
        // An entry still to be made is passed over: comparing it would mean running its function
        // under the lock.
        if (!found->made && found->value.metaType() == value.metaType() && found->value == value)
            return aside;
    }
}

// The caller holds m_mutex and has already changed m_values.
void Defaults::change()
{
    ++m_changes;
    startWriter();
    m_wake.notify_all();
}

void Defaults::startWriter()
{
    // The thread stays joinable until the destructor joins it, so a second writer is never
    // started. A store that is only read gets none, unless it took over an old INI file.
    if (!m_writer.joinable() && (!m_held || m_urgent || m_stop))
        m_writer = std::thread(&Defaults::writeLoop, this);
}

void Defaults::holdWrites()
{
    const std::lock_guard lock(m_mutex);
    // A write that has already begun is not stopped.
    m_held = true;
}

void Defaults::releaseWrites()
{
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
        // Changes made during the hold may have found no writer to wake, so one is started here if
        // any are waiting.
        if (m_changes != m_handled)
            startWriter();
    }
    m_wake.notify_all();
}

bool Defaults::sync()
{
    std::unique_lock lock(m_mutex);
    // Changes that other threads make during the wait do not lengthen it.
    const quint64 wanted = m_changes;
    // With nothing new to write, this repeats the last result; it does not try a failed write
    // again.
    if (m_handled >= wanted)
        return !m_lastFailed;
    // Lets the writer pass both a hold and the gathering pause.
    m_urgent = true;
    startWriter();
    m_wake.notify_all();
    m_done.wait(lock, [&] { return m_handled >= wanted; });
    return !m_lastFailed;
}

bool Defaults::failed(const QString &key) const
{
    const std::lock_guard lock(m_mutex);
    // m_changedAt is cleared only by a write that succeeds, so keys from several failed writes in
    // a row are still found here.
    return m_lastFailed && m_changedAt.contains(key);
}

void Defaults::writeLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A failed write also moves m_handled on, so a full disk does not make this loop spin: the
        // next attempt waits for a new change or for m_stop.
        m_wake.wait(lock, [&] { return m_stop || (m_changes != m_handled && (!m_held || m_urgent)); });
        // The store goes: what is not on disk, or failed to reach it, is written once more.
        if (m_changes == m_handled && !m_lastFailed)
            return;
        // The pause runs its 25 ms from the first change; later changes neither lengthen nor cut
        // it, while sync() and the store's end cut it short.
        if (!m_stop && !m_urgent)
            m_wake.wait_for(lock, gathering, [&] { return m_stop || m_urgent; });
        // Cleared under the same lock that takes the snapshot: a sync() that comes during the
        // write sets it again and gets a round of its own.
        m_urgent = false;
        Values snapshot = m_values;
        const quint64 upTo = m_changes;
        const bool last = m_stop;
        // Readers and setters go on in memory while the disk is busy; what they change now is in
        // m_values but not in the snapshot.
        lock.unlock();
        const bool ok = writeAll(snapshot);
        lock.lock();
        // What was made for the write is what readers get from now on.
        for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
            if (!it->made)
                continue;
            const auto now = m_values.find(it.key());
            if (now != m_values.end() && now->made == it->made) {
                if (it->value.isValid())
                    *now = {it->value, nullptr};
                else
                    m_values.erase(now);
            }
        }
        m_handled = upTo;
        m_lastFailed = !ok;
        if (ok) {
            // If the write held changes up to 7 and a key changed again as number 8 meanwhile,
            // that key stays for the next round.
            for (auto it = m_changedAt.begin(); it != m_changedAt.end();)
                it = it.value() <= upTo ? m_changedAt.erase(it) : std::next(it);
        }
        m_done.notify_all();
        // Emitting right here would run directly connected receivers on the writer thread with
        // m_mutex held, and one that called value() would block for good.
        QMetaObject::invokeMethod(
            this, [this, ok] { emit written(ok); }, Qt::QueuedConnection);
        // `last` was read together with the snapshot, so a stop that arrives during a write still
        // gets another look at the top of the loop. A final write that fails ends the thread as
        // well.
        if (last && m_changes == m_handled)
            return;
    }
}

// Runs on the writer thread without m_mutex, on the snapshot and the members that belong to the
// writer.
bool Defaults::writeAll(Values &values)
{
    const QString folder = valueFolder();
    if (!privateFolder(QFileInfo(m_file).absolutePath()))
        return false;

    QJsonObject root;
    QHash<QString, QString> apart;
    QHash<QString, QVariant> apartValues;
    QStringList written;
    bool ok = true;
    for (auto it = values.begin(); ok && it != values.end(); ++it) {
        if (it->made) {
            const std::optional<QVariant> made = resolve(*it);
            it->value = made ? *made : QVariant();
        }
        const QVariant &value = it->value;
        // Nothing could be made and nothing was there before, so the key is left out of the file.
        if (!value.isValid())
            continue;
        if (!heldApart(value)) {
            root.insert(it.key(), encodeInline(value));
            continue;
        }
        const bool bytes = value.typeId() == QMetaType::QByteArray;
        QString name = m_apart.value(it.key());
        const QVariant old = m_apartOld.value(it.key());
        // An unchanged value keeps its file. A changed one gets a new name, because the settings
        // file on disk still names the old file until it is replaced.
        if (name.isEmpty() || old.metaType() != value.metaType() || old != value) {
            name = valueFileName(++m_generation, it.key());
            ok = privateFolder(folder)
                && writeWhole(folder + u'/' + name, bytes ? value.toByteArray() : value.toString().toUtf8());
            if (!ok)
                break;
            written.append(name);
        }
        root.insert(it.key(), QJsonObject{{bytes ? bytesFileTag : textFileTag, name}});
        apart.insert(it.key(), name);
        apartValues.insert(it.key(), value);
    }
    // The new value files must be findable on disk before a settings file names them.
    if (!written.isEmpty())
        syncFolder(folder);
    // From this rename on, the new version counts; before it, a reader still finds the earlier
    // settings file and its value files.
    ok = ok && writeWhole(m_file, QJsonDocument(root).toJson(QJsonDocument::Compact));
    if (!ok) {
        // Files no settings file names; the ones it does name stay.
        for (const QString &name : std::as_const(written))
            QFile::remove(folder + u'/' + name);
        return false;
    }
    // Flushed before the old value files go, or a power cut could bring back the earlier settings
    // file with its files already deleted.
    syncFolder(QFileInfo(m_file).absolutePath());
    for (auto it = m_apart.cbegin(); it != m_apart.cend(); ++it) {
        // A key that was removed, or whose value has become short, has no entry in `apart`, so its
        // old file goes too.
        if (apart.value(it.key()) != it.value())
            QFile::remove(folder + u'/' + it.value());
    }
    // Replaced only now, after success: a failed write leaves both maps describing the files that
    // are still on disk.
    m_apart = std::move(apart);
    m_apartOld = std::move(apartValues);
    // Once per run is enough, since the loop above removes the files that later writes replace.
    if (!m_swept) {
        // Value files no version names: left by a write cut short, or by one whose old files
        // were not all removed. Only the writer sweeps, so a store that only reads removes nothing.
        QSet<QString> named;
        for (const QString &name : std::as_const(m_apart))
            named.insert(name);
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!named.contains(name) && !name.contains(asideSuffix))
                QFile::remove(folder + u'/' + name);
        }
        m_swept = true;
    }
    if (m_legacyLeft) {
        QFile::remove(m_legacy);
        // QSettings locks its INI file through a ".lock" file beside it, which may have been left
        // there.
        QFile::remove(m_legacy + QStringLiteral(".lock"));
        m_legacyLeft = false;
    }
    return true;
}

// Within the program a value just written is still its QVariant (a bool, a double); read back
// from an earlier file it may be text. Both go through their text, so the two read alike.
std::optional<bool> storedBool(const Defaults &defaults, const QString &key)
{
    const QVariant value = defaults.value(key);
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Number values fail here as well: 1 becomes "1", which is neither word, and so does "TRUE",
    // since case counts.
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<double> storedDouble(const Defaults &defaults, const QString &key)
{
    const QVariant value = defaults.value(key);
    if (!value.isValid() || value.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace platform
