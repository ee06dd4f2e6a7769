#include "platform/Defaults.h"

#include <QCoreApplication>

namespace platform {

std::unique_ptr<QSettings> standardDefaults()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}

} // namespace platform
