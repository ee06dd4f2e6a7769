#include "platform/GroupDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

constexpr QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;

// Bytes are kept as {"data": "<standard base64>"}, so that they never read as text or back.
const QString dataTag = QStringLiteral("data");

// A writer of the other program holds the lock only while it writes a few keys.
constexpr int lockWaitMs = 2000;

bool ensureFolder(const QString &file)
{
    const QString folder = QFileInfo(file).path();
    return QDir().mkpath(folder) && QFile::setPermissions(folder, privateFolder);
}

// The keys in the file; empty when there is no file or it does not hold a JSON object;
// nothing when the file is there but cannot be read.
std::optional<QJsonObject> readValues(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? std::nullopt : std::optional<QJsonObject>(QJsonObject());
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

QString GroupDefaults::path(const QString &group)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + group
        + QStringLiteral("/defaults.json");
}

std::optional<GroupDefaults> GroupDefaults::read(const QString &group)
{
    const QString file = path(group);
    if (!ensureFolder(file))
        return std::nullopt;
    auto values = readValues(file);
    if (!values)
        return std::nullopt;
    GroupDefaults suite;
    suite.m_values = std::move(*values);
    return suite;
}

bool GroupDefaults::change(const QString &group, const std::function<void(GroupDefaults &)> &change)
{
    const QString file = path(group);
    if (!ensureFolder(file))
        return false;
    // Two writers must not both read the old version and each write back their own change.
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs))
        return false;
    auto values = readValues(file);
    if (!values)
        return false;
    GroupDefaults suite;
    suite.m_values = *values;
    change(suite);
    // A change that leaves the suite as it was (each start stores the pairing in force again) is
    // not flushed to disk anew; a file made less private is.
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    if (suite.m_values == *values && (QFile::permissions(file) & ~userBits) == privateFile)
        return true;

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(privateFile))
        return false;
    out.write(QJsonDocument(suite.m_values).toJson(QJsonDocument::Compact));
    return out.commit();
}

std::optional<QByteArray> GroupDefaults::bytes(const QString &key) const
{
    const QJsonValue data = m_values.value(key).toObject().value(dataTag);
    if (!data.isString())
        return std::nullopt;
    const QByteArray text = data.toString().toLatin1();
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<QString> GroupDefaults::text(const QString &key) const
{
    const QJsonValue value = m_values.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

void GroupDefaults::setBytes(const QString &key, const QByteArray &value)
{
    m_values.insert(key, QJsonObject{{dataTag, QString::fromLatin1(value.toBase64())}});
}

void GroupDefaults::setText(const QString &key, const QString &value)
{
    m_values.insert(key, value);
}

} // namespace platform
