#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// Bytes of a file under tests/fixtures.
QByteArray fixture(const QString &name);

// Clears the program's standard defaults, so each test starts from nothing stored.
void clearDefaults();

// Every file under the folders a program writes to (home, configuration, data, cache) whose
// bytes contain `needle` as it stands: empty when no file holds the secret.
QStringList filesHolding(const QByteArray &needle);

} // namespace testsupport
