/*
 * Converts JSON trees between three forms (the exact tree, JSONValue and Qt's QJsonValue), writes
 * them as compact text and compares them. Encoding goes through toQJson() and then json::write(),
 * so a value Qt's form can't carry fails before a byte is written. The conversions and the
 * comparison call themselves for nested arrays and objects, so a tree's depth is also the depth of
 * the stack they use.
 */
#include "link/JSONValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace json {

QByteArray write(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument takes only an array or object at its top, so a lone value is written as the
    // one element of an array and the brackets are cut off: `[true]` becomes `true`.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

bool sameText(const QString &a, const QString &b)
{
    // Equal code units settle most matches without normalizing. Otherwise both sides are composed
    // first, so "é" as one code point equals "e" followed by U+0301.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace json

JSONValue json::ExactValue::toResult() const
{
    struct Convert
    {
        JSONValue operator()(std::monostate) const { return {}; }
        JSONValue operator()(bool v) const { return v; }
        JSONValue operator()(double v) const { return v; }
        // A double holds whole numbers exactly only up to 2^53, so larger ones may round:
        // 9007199254740993 becomes 9007199254740992.
        JSONValue operator()(qint64 v) const { return double(v); }
        JSONValue operator()(const QString &v) const { return v; }
        JSONValue operator()(const Array &v) const
        {
            JSONValue::Array elements;
            elements.reserve(v.size());
            for (const ExactValue &element : v)
                elements.push_back(element.toResult());
            return elements;
        }
        JSONValue operator()(const Object &v) const
        {
            JSONValue::Object members;
            // The end hint only saves a search when keys arrive in order; it doesn't decide where
            // a member lands.
            for (const auto &[key, member] : v)
                members.emplace_hint(members.end(), key, member.toResult());
            return members;
        }
    };
    return std::visit(Convert{}, value);
}

JSONValue JSONValue::fromQJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return {};
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        Array elements;
        elements.reserve(size_t(array.size()));
        for (const QJsonValue &element : array)
            elements.push_back(fromQJson(element));
        return elements;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        Object members;
        for (auto it = object.begin(); it != object.end(); ++it)
            members.emplace(it.key(), fromQJson(it.value()));
        return members;
    }
    case QJsonValue::Undefined:
        break;
    }
    // Undefined alone gets here, which is also what Qt gives for a member an object lacks, so
    // absence is an error and not null.
    throw JSONReadError();
}

QJsonValue JSONValue::toQJson() const
{
    switch (kind()) {
    case Kind::Bool:
        return toBool();
    case Kind::Number:
        // JSON has no form for NaN or infinity, and Qt would write null in their place. One such
        // number anywhere in a tree fails the whole conversion.
        if (!std::isfinite(toNumber()))
            throw JSONWriteError("A number that is not finite can't be written as JSON");
        return toNumber();
    case Kind::String:
        return toString();
    case Kind::Array: {
        QJsonArray array;
        for (const JSONValue &element : toArray())
            array.append(element.toQJson());
        return array;
    }
    case Kind::Object: {
        QJsonObject object;
        for (const auto &[key, member] : toObject())
            object.insert(key, member.toQJson());
        return object;
    }
    case Kind::Null:
        break;
    }
    return QJsonValue::Null;
}

QByteArray JSONValue::encode() const
{
    return json::write(toQJson());
}

// Values of different kinds are never equal, and NaN differs even from itself, as doubles compare.
bool operator==(const JSONValue &a, const JSONValue &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::Bool:
        return a.toBool() == b.toBool();
    case JSONValue::Kind::Number:
        return a.toNumber() == b.toNumber();
    case JSONValue::Kind::String:
        return json::sameText(a.toString(), b.toString());
    case JSONValue::Kind::Array:
        return a.toArray() == b.toArray();
    case JSONValue::Kind::Object: {
        const auto &left = a.toObject();
        const auto &right = b.toObject();
        // With equal sizes and unique keys, finding each left key on the right is enough; no
        // second pass is needed.
        if (left.size() != right.size())
            return false;
        for (const auto &[key, member] : left) {
            const auto found = right.find(key);
            if (found == right.end() || !(found->second == member))
                return false;
        }
        return true;
    }
    case JSONValue::Kind::Null:
        return true;
    }
    return false;
}
