#pragma once

// Checks the common wire rules on one record type against a sample of it, walking the record's
// own field list so no test restates fields: every required member missing or null fails the
// whole record, every optional one missing or null reads as absent, a value of a wrong kind at any
// depth fails the whole record, and the sample written again gives back the same JSON. A full
// sample must show every optional field somewhere, a minimal one none, so together they pin down
// which fields the record holds optional. Beside them: edits of JSON and reading it both ways,
// for every test of records.

#include "support/TestSupport.h"
#include "wire/LinkEnvelope.h"
#include "wire/Record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <functional>

namespace testsupport {

// One step into a JSON value: a member key, or an array index when key is null.
struct JsonStep
{
    QString key;
    qsizetype index = -1;
};
using JsonPath = QList<JsonStep>;

inline JsonPath child(JsonPath path, JsonStep step)
{
    path.append(std::move(step));
    return path;
}

inline QString pathText(const JsonPath &path)
{
    QString text;
    for (const JsonStep &step : path)
        text += step.key.isNull() ? QStringLiteral("[%1]").arg(step.index) : u'.' + step.key;
    return text.isEmpty() ? QStringLiteral("the record") : text.mid(text.startsWith(u'.') ? 1 : 0);
}

// The value with the element at `path` replaced, or removed when `replacement` is undefined.
inline QJsonValue replaced(const QJsonValue &root, const JsonPath &path, const QJsonValue &replacement,
                           qsizetype depth = 0)
{
    if (depth == path.size())
        return replacement;
    const JsonStep &step = path.at(depth);
    if (!step.key.isNull()) {
        QJsonObject object = root.toObject();
        const QJsonValue inner = replaced(object.value(step.key), path, replacement, depth + 1);
        if (inner.isUndefined())
            object.remove(step.key);
        else
            object.insert(step.key, inner);
        return object;
    }
    QJsonArray array = root.toArray();
    const QJsonValue inner = replaced(array.at(step.index), path, replacement, depth + 1);
    if (inner.isUndefined())
        array.removeAt(step.index);
    else
        array.replace(step.index, inner);
    return array;
}

// `object` with the member `key` set to `value`, or removed when `value` is undefined.
inline QJsonObject with(const QJsonObject &object, const QString &key, const QJsonValue &value)
{
    return replaced(object, {JsonStep{key}}, value).toObject();
}

// "tasks[0].due" as steps.
inline JsonPath jsonPath(const QString &text)
{
    JsonPath path;
    for (const QString &part : text.split(u'.', Qt::SkipEmptyParts)) {
        const QStringList pieces = part.split(u'[');
        if (!pieces.first().isEmpty())
            path << JsonStep{pieces.first()};
        for (qsizetype i = 1; i < pieces.size(); ++i)
            path << JsonStep{QString(), pieces.at(i).chopped(1).toLongLong()};
    }
    return path;
}

inline QJsonValue fixtureJson(const QString &file)
{
    return json::parse(fixture(file));
}

// Reads a result the way a reply's result is read: through JSONValue, numbers as doubles.
template<class T>
std::optional<T> readResult(const QJsonValue &value)
{
    return wire::tryDecode<T>(JSONValue::fromQJson(value));
}

// Reads a result the way the client reads a reply: the record straight from the reply's text.
template<class T>
std::optional<T> readReply(const QJsonValue &result)
{
    const QByteArray text = "{\"id\":\"r\",\"ok\":true,\"result\":" + json::write(result) + '}';
    return wire::answeredResult<T>(text, QStringLiteral("r"));
}

// Reads text the way envelopes, the identity reply and stored records are read: straight from
// JSON, integers exact.
template<class T>
std::optional<T> readText(const QByteArray &json)
{
    return wire::tryDecode<T>(json);
}

// A fixture read as T through the result path.
template<class T>
T fixtureRecord(const QString &file)
{
    return wire::decodeResult<T>(JSONValue::read(fixture(file)));
}

// A fixture read as T with the value at `path` replaced by the JSON text `json` ("" removes it).
template<class T>
std::optional<T> editedRecord(const QString &file, const QString &path, const QByteArray &json)
{
    const QJsonValue value = json.isEmpty() ? QJsonValue(QJsonValue::Undefined) : json::parse(json);
    return readResult<T>(replaced(fixtureJson(file), jsonPath(path), value));
}

// The fixture's top-level members in reverse order, after a member no record has.
inline QByteArray reorderedFixture(const QString &file)
{
    const QJsonObject object = fixtureJson(file).toObject();
    QByteArray text = "{\"unknownMember\":{\"a\":[1,null]}";
    const QStringList keys = object.keys();
    for (auto key = keys.crbegin(); key != keys.crend(); ++key)
        text += ",\"" + key->toUtf8() + "\":" + json::write(object.value(*key));
    return text + '}';
}

// Whether a value reads as some record type, for tables that mix records.
struct RecordReader
{
    std::function<bool(const QString &file, const QString &path, const QByteArray &json)> reads;
};

} // namespace testsupport

// Declared before the table helpers below use it as a column type.
Q_DECLARE_METATYPE(testsupport::RecordReader)

namespace testsupport {

template<class T>
RecordReader readerOf()
{
    return {[](const QString &file, const QString &path, const QByteArray &json) {
        return editedRecord<T>(file, path, json).has_value();
    }};
}

// Tables of single edits to fixtures, with whether the edited record still reads.
inline void editColumns()
{
    QTest::addColumn<RecordReader>("reader");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
}

// `json` "" removes the member.
inline void editRow(const char *name, const RecordReader &reader, const QString &file, const QString &path,
                    const QByteArray &json, bool accepted)
{
    QTest::newRow(name) << reader << file << path << json << accepted;
}

// The current row's outcome as "reads" or "fails", to compare with the expected one.
inline QString editOutcome()
{
    QFETCH(RecordReader, reader);
    QFETCH(QString, file);
    QFETCH(QString, path);
    QFETCH(QByteArray, json);
    return QString::fromLatin1(reader.reads(file, path, json) ? "reads" : "fails");
}

inline QString expectedOutcome()
{
    QFETCH(bool, accepted);
    return QString::fromLatin1(accepted ? "reads" : "fails");
}

// The test of one group of records: runs the group's table of edits (its editRows(), through
// editRow()) beside the cases the group adds. The common rules of every record stand in one
// table of their own, in tst_record_fixtures.
class RecordGroupTest : public QObject
{
    Q_OBJECT

protected:
    virtual void editRows() = 0;

private slots:
    void edits_data();
    void edits();
};

// Whether T can be a key of QSet and QHash.
template<class T>
concept Hashable = requires(const T &value) { qHash(value, size_t(0)); };

using wire::IsList;
using wire::IsMap;

// Values of a kind other than the field's that its reading must refuse.
template<class M>
struct WrongKinds
{
    static QList<QJsonValue> values()
    {
        if constexpr (std::is_same_v<M, QString> || std::is_same_v<M, wire::Base64Text>
                      || std::is_same_v<M, wire::Base64Utf8>)
            return {1, true};
        else if constexpr (std::is_same_v<M, bool>)
            return {1, QStringLiteral("true")};
        else if constexpr (std::is_same_v<M, qint64>)
            return {3.5, QStringLiteral("3"), true};
        else if constexpr (std::is_same_v<M, double>)
            return {QStringLiteral("3"), true};
        else if constexpr (std::is_same_v<M, QByteArray>)
            return {1, QStringLiteral("QQ")};
        else if constexpr (std::is_same_v<M, JSONValue>)
            return {};
        else if constexpr (wire::RecordType<M> || IsMap<M>::value)
            return {QJsonArray{}, QStringLiteral("x")};
        else
            return {QJsonObject{}, QStringLiteral("x")}; // QList
    }
};

template<class Top>
class RecordRules
{
public:
    explicit RecordRules(QJsonValue sample) : m_sample(std::move(sample)) {}

    QStringList problems() const { return m_problems; }

    // The sample reads, and written again gives back the same JSON: no member left out or added.
    void checkRoundTrip()
    {
        const auto record = readResult<Top>(m_sample);
        if (!record) {
            m_problems << QStringLiteral("the sample does not read");
            return;
        }
        if (readReply<Top>(m_sample) != record)
            m_problems << QStringLiteral("read straight from a reply's text it differs");
        const JSONValue written = JSONValue::read(wire::encode(*record));
        if (!(written == JSONValue::fromQJson(m_sample)))
            m_problems << QStringLiteral("written again it differs: %1").arg(QString::fromUtf8(written.encode()));
    }

    // Every mutation of the presence and kind rules, at every depth the sample reaches.
    void checkRules()
    {
        if (!readResult<Top>(m_sample))
            return; // reported by checkRoundTrip
        expect(false, {}, QJsonValue::Null, QStringLiteral("null instead of the record"));
        walk<Top>(m_sample, {});
    }

    // Every optional field present somewhere, every list of records with elements somewhere.
    void checkFull()
    {
        const Coverage coverage = cover();
        for (const QString &name : coverage.optional - coverage.present)
            m_problems << name + QStringLiteral(" is never present in the full sample");
        for (const QString &name : coverage.lists - coverage.filled)
            m_problems << name + QStringLiteral(" never holds an element in the full sample");
    }

    // No optional field present anywhere.
    void checkMinimal()
    {
        for (const QString &name : cover().present)
            m_problems << name + QStringLiteral(" is present in the minimal sample");
    }

private:
    void expect(bool reads, const JsonPath &path, const QJsonValue &value, const QString &what)
    {
        const QJsonValue sample = replaced(m_sample, path, value);
        const auto record = readResult<Top>(sample);
        if (record.has_value() != reads)
            m_problems << pathText(path) + u' ' + what
                    + (reads ? QStringLiteral(": fails") : QStringLiteral(": reads"));
        if (readReply<Top>(sample) != record)
            m_problems << pathText(path) + u' ' + what + QStringLiteral(": reads otherwise from a reply's text");
    }

    template<class M>
    void walk(const QJsonValue &value, const JsonPath &path)
    {
        if constexpr (wire::IsOptional<M>::value) {
            walk<typename M::value_type>(value, path);
        } else {
            for (const QJsonValue &wrong : WrongKinds<M>::values())
                expect(false, path, wrong, QStringLiteral("as ") + QString::fromUtf8(json::write(wrong)));
            walkInside<M>(value, path);
        }
    }

    template<class M>
    void walkInside(const QJsonValue &value, const JsonPath &path)
    {
        if constexpr (wire::RecordType<M>) {
            std::apply([&](const auto &...f) { (walkField(value.toObject(), path, f), ...); }, M::fields());
        } else if constexpr (IsList<M>::value) {
            // The first and the last element: a fault anywhere in a list fails the whole record.
            const QJsonArray array = value.toArray();
            if (!array.isEmpty())
                walk<typename M::value_type>(array.first(), child(path, {QString(), 0}));
            if (array.size() > 1)
                walk<typename M::value_type>(array.last(), child(path, {QString(), array.size() - 1}));
        }
    }

    template<class R, class M, bool I>
    void walkField(const QJsonObject &object, const JsonPath &parent, const wire::Field<R, M, I> &f)
    {
        const JsonPath path = child(parent, {QString::fromLatin1(f.name)});
        const QJsonValue member = object.value(QLatin1String(f.name));
        if constexpr (wire::IsOptional<M>::value) {
            const auto removed = readResult<Top>(replaced(m_sample, path, QJsonValue::Undefined));
            const auto nulled = readResult<Top>(replaced(m_sample, path, QJsonValue::Null));
            if (!removed || !nulled || !(*removed == *nulled))
                m_problems << pathText(path) + QStringLiteral(" missing and null do not both read as absent");
        } else {
            expect(false, path, QJsonValue::Undefined, QStringLiteral("missing"));
            expect(false, path, QJsonValue::Null, QStringLiteral("null"));
        }
        if (!member.isUndefined() && !member.isNull())
            walk<M>(member, path);
    }

    // Fields and lists of records by their place in the record ("tasks[].title"), wherever they stand.
    struct Coverage
    {
        QSet<QString> optional, present, lists, filled;
    };

    Coverage cover()
    {
        Coverage coverage;
        cover<Top>(m_sample, QString(), coverage);
        return coverage;
    }

    template<class M>
    void cover(const QJsonValue &value, const QString &name, Coverage &coverage)
    {
        if constexpr (wire::IsOptional<M>::value) {
            cover<typename M::value_type>(value, name, coverage);
        } else if constexpr (wire::RecordType<M>) {
            const QJsonObject object = value.toObject();
            std::apply([&](const auto &...f) { (coverField(object, name, f, coverage), ...); }, M::fields());
        } else if constexpr (IsList<M>::value) {
            const QJsonArray array = value.toArray();
            if constexpr (wire::RecordType<typename M::value_type>) {
                coverage.lists.insert(name);
                if (!array.isEmpty())
                    coverage.filled.insert(name);
            }
            for (const QJsonValue &element : array)
                cover<typename M::value_type>(element, name + QStringLiteral("[]"), coverage);
        }
    }

    template<class R, class M, bool I>
    void coverField(const QJsonObject &object, const QString &parent, const wire::Field<R, M, I> &f, Coverage &coverage)
    {
        const QString name = (parent.isEmpty() ? QString() : parent + u'.') + QString::fromLatin1(f.name);
        const QJsonValue member = object.value(QLatin1String(f.name));
        const bool given = !member.isUndefined() && !member.isNull();
        if constexpr (wire::IsOptional<M>::value) {
            coverage.optional.insert(name);
            if (given)
                coverage.present.insert(name);
        }
        if (given)
            cover<M>(member, name, coverage);
    }

    QJsonValue m_sample;
    QStringList m_problems;
};

// All common checks for T with its two fixtures, "<name>-full.json" and "<name>-minimal.json".
template<class T>
QStringList fixtureProblems(const QString &name)
{
    QStringList problems;
    const auto run = [&](const QString &file, bool full) {
        RecordRules<T> rules(fixtureJson(file));
        rules.checkRoundTrip();
        rules.checkRules();
        full ? rules.checkFull() : rules.checkMinimal();
        for (const QString &problem : rules.problems())
            problems << file + QStringLiteral(": ") + problem;
    };
    run(name + QStringLiteral("-full.json"), true);
    run(name + QStringLiteral("-minimal.json"), false);
    return problems;
}

// A check for a data table, one row per record and its fixtures.
struct RecordCheck
{
    std::function<QStringList()> run;
};

template<class T>
RecordCheck fixtureCheck(const QString &name)
{
    return {[name] { return fixtureProblems<T>(name); }};
}

} // namespace testsupport

Q_DECLARE_METATYPE(testsupport::RecordCheck)
