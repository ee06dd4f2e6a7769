#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Bytes of a file under tests/fixtures.
QByteArray fixture(const QString &name);

// Clears the program's standard defaults, so each test starts from nothing stored.
void clearDefaults();

} // namespace testsupport
