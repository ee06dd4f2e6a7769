#pragma once

#include "wire/Record.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// A record as QML reads it: a map from each field's wire name to its value, keeping the value's
// type (text, boolean, whole number, number, bytes, nested record, list); an absent optional
// field is undefined. Made from the record's own field list, so no record needs QML code.
namespace wire {

template<class T>
QVariant toVariant(const T &value);

template<class T>
struct VariantOf
{
    static QVariant of(const T &value) { return QVariant::fromValue(value); }
};

template<>
struct VariantOf<JSONValue>
{
    static QVariant of(const JSONValue &value) { return value.toQJson().toVariant(); }
};

template<>
struct VariantOf<Base64Text>
{
    static QVariant of(const Base64Text &value) { return value.text; }
};

template<class X>
struct VariantOf<std::optional<X>>
{
    static QVariant of(const std::optional<X> &value) { return value ? toVariant(*value) : QVariant(); }
};

template<class X>
struct VariantOf<Optional<X>>
{
    static QVariant of(const Optional<X> &value) { return value ? toVariant(*value) : QVariant(); }
};

template<class X>
struct VariantOf<QList<X>>
{
    static QVariant of(const QList<X> &list)
    {
        QVariantList items;
        items.reserve(list.size());
        for (const X &item : list)
            items.append(toVariant(item));
        return items;
    }
};

template<class X>
struct VariantOf<QMap<QString, X>>
{
    static QVariant of(const QMap<QString, X> &map)
    {
        QVariantMap items;
        for (auto it = map.begin(); it != map.end(); ++it)
            items.insert(it.key(), toVariant(it.value()));
        return items;
    }
};

template<RecordType R>
struct VariantOf<R>
{
    static QVariant of(const R &record)
    {
        QVariantMap fields;
        std::apply([&](const auto &...f) { (fields.insert(QLatin1String(f.name), toVariant(record.*f.member)), ...); },
                   R::fields());
        return fields;
    }
};

template<class T>
QVariant toVariant(const T &value)
{
    return VariantOf<T>::of(value);
}

} // namespace wire
