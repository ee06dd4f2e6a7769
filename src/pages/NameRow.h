#pragma once

#include "wire/Record.h"

#include <QList>
#include <QString>

// A name the computer sends in a plain list (a shortcut, an application playing sound) as a row
// of its own, known by the name, so a keyed list keeps its rows through polls.
struct NameRow : wire::Record<NameRow>
{
    QString name;

    static constexpr auto fields() { return std::tuple{wire::identity("name", &NameRow::name)}; }

    static QList<NameRow> rowsOf(const QList<QString> &names)
    {
        QList<NameRow> rows;
        rows.reserve(names.size());
        for (const QString &name : names) {
            NameRow row;
            row.name = name;
            rows.append(std::move(row));
        }
        return rows;
    }
};
