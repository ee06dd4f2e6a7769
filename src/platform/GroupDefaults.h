#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// The defaults suite that the programs of one group share: one small file of keys, private to
// the user, in <config>/<group>/defaults.json (folder 0700, file 0600).
//
// Each change replaces the whole file by write-and-rename, under a lock file that the writers of
// both programs take; readers take no lock and read the file in one go, so a reader always gets
// one whole version, the old or the new. (QSettings was not enough here: its reader checks that
// the file exists before opening it, and at the moment of a rename it can take the file for
// missing and read an empty suite. Locking the readers too would starve a writer, as QLockFile
// backs off for ever longer sleeps while the lock is busy.)
class GroupDefaults
{
public:
    // The suite as it stands; nothing when it cannot be read. A suite never written is empty.
    static std::optional<GroupDefaults> read(const QString &group);
    // Applies `change` to the current suite and writes it back whole, unless the file already
    // holds the result; false when the suite cannot be opened or written (nothing is changed then).
    static bool change(const QString &group, const std::function<void(GroupDefaults &)> &change);
    static QString path(const QString &group);

    // A value of that kind, or nothing when the key is missing or holds another kind.
    std::optional<QByteArray> bytes(const QString &key) const;
    std::optional<QString> text(const QString &key) const;

    void setBytes(const QString &key, const QByteArray &value);
    void setText(const QString &key, const QString &value);
    void remove(const QString &key) { m_values.remove(key); }

private:
    QJsonObject m_values;
};

} // namespace platform
