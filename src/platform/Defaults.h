#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

// A key-value store of settings, held in memory and kept on disk.
//
// It is read once, when it is made; reads answer from memory on any thread and never touch the
// disk. A write changes memory at once and wakes the store's one writer thread, which writes the
// whole store a moment later: writes that come in the meantime go in the same write, and none
// overtakes another. On disk it is a small JSON file of the settings (folder 0700, files 0600)
// and, beside it in a folder of its own, one file per value too long to ride with the rest (its
// bytes as they stand): a change of a small setting never rewrites a long history. Every file is
// written new, flushed and renamed over the old, and the settings file, renamed last, names the
// value files of its own version: a write cut short at any moment leaves the last whole store.
//
// What cannot be read is kept aside, never overwritten: a settings file that is not the store's
// JSON is copied beside itself as "<file>.unreadable" (".unreadable.2", ...), and a value file
// that cannot be read is renamed so. A write that fails (a full disk) leaves memory as it is, is
// told by written(), and is tried again with the next change and when the store goes.
class Defaults : public QObject
{
    Q_OBJECT

public:
    // Bytes made when the store is written (or first read), away from the thread that gave
    // them: a long value is encoded on the writer. Nothing keeps the value there was. It runs on
    // any thread, so it uses only what it holds.
    using Made = std::function<std::optional<QByteArray>()>;

    // The store in `file` ("<folder>/<name>.json"), with the values held apart in
    // "<folder>/<name>.values". A missing file is read from `legacyIni` when there is one (the
    // program's earlier QSettings file, every value inside it), which goes once the store is
    // written whole.
    explicit Defaults(const QString &file, const QString &legacyIni = {});
    // Writes what is not written yet and waits for it.
    ~Defaults() override;

    // The program's own, named after the running program (QCoreApplication's organisation and
    // application names, which are set before its first use), in the user's configuration
    // folder. Made on first use; written for the last time when the program ends.
    static Defaults &standard();

    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    bool contains(const QString &key) const;
    QStringList allKeys() const;
    // An invalid value removes the key.
    void setValue(const QString &key, const QVariant &value);
    void setMade(const QString &key, Made make);
    void remove(const QString &key);
    void clear();

    // Keeps `value` aside under key + ".unreadable" (then ".unreadable.2", ".3"...), unless one
    // of those keys already holds it; returns the key that holds it.
    QString keepAside(const QString &key, const QVariant &value);
    static QString asideKey(const QString &key, int n);

    // Writes wait from holdWrites() until releaseWrites(): changes are made in memory and read as
    // ever, and the writer thread neither starts nor writes meanwhile (the program's first frame
    // is drawn with nothing beside it). sync() and the store's end write all the same.
    void holdWrites();
    void releaseWrites();

    // Waits until every change made before is on disk or its write has failed; true when the
    // last write reached the disk.
    bool sync();
    // Whether the last write failed, the change of `key` with it.
    bool failed(const QString &key) const;

    const QString &fileName() const { return m_file; }
    QString valueFolder() const;

    // Values this long or longer live in files of their own.
    static constexpr qsizetype apartFrom = 8 * 1024;

signals:
    // A write has ended, on disk or failed (see failed()); sent on the store's own thread.
    void written(bool ok);

private:
    struct Entry
    {
        QVariant value; // with `made`: what stays when nothing is made
        std::shared_ptr<const Made> made;
    };
    using Values = QHash<QString, Entry>;

    void load();
    void change();
    // Starts the writer unless it runs or writes are held with nothing urgent; under the lock.
    void startWriter();
    void writeLoop();
    // Writes `values` whole; false when the disk refused.
    bool writeAll(Values &values);
    static std::optional<QVariant> resolve(const Entry &entry);

    const QString m_file;
    const QString m_legacy;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    Values m_values;
    quint64 m_changes = 0; // changes made so far
    quint64 m_handled = 0; // changes the last ended write held
    bool m_lastFailed = false;
    QHash<QString, quint64> m_changedAt; // keys changed since the last write that reached the disk
    bool m_urgent = false;
    bool m_stop = false;
    bool m_held = false;
    bool m_legacyLeft = false; // the legacy file is still there, to go at the next write

    // The writer's own, touched by no other thread.
    QHash<QString, QString> m_apart;     // key -> its value file, as the settings file on disk names it
    QHash<QString, QVariant> m_apartOld; // key -> the value in that file
    quint64 m_generation = 0;
    bool m_swept = false;

    std::thread m_writer;
};

// The program's own user defaults (Defaults::standard()).
inline Defaults *standardDefaults()
{
    return &Defaults::standard();
}

// A stored Bool: true or false, or the text "true" or "false" exactly; anything else counts as
// no Bool.
std::optional<bool> storedBool(const Defaults &defaults, const QString &key);
// A stored Double: a number or text that reads as one, finite; anything else counts as missing.
std::optional<double> storedDouble(const Defaults &defaults, const QString &key);

} // namespace platform
