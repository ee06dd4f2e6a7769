#include "support/TestSupport.h"

#include "platform/Defaults.h"

#include <QFile>

namespace testsupport {

QByteArray fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("KX_FIXTURES") + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

void clearDefaults()
{
    platform::standardDefaults()->clear();
}

} // namespace testsupport
