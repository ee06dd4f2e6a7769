#pragma once

#include <QCoreApplication>

// The phone program's names. Its defaults file is named after them, so every program that
// reads or writes those defaults sets them before it reads a setting.
inline void nameKestrelPhone()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QCoreApplication::setApplicationName(QStringLiteral("KestrelPhone"));
}
