#include "sensors/PhoneLocator.h"

#include "platform/Defaults.h"

namespace {
PhoneLocator *installed = nullptr;
} // namespace

PhoneLocator::PhoneLocator() : m_isOn(platform::standardDefaults()->value(onKey, false).toBool()) {}

PhoneLocator &PhoneLocator::shared()
{
    if (installed)
        return *installed;
    static PhoneLocator locator;
    return locator;
}

void PhoneLocator::install(PhoneLocator *locator)
{
    installed = locator;
}
