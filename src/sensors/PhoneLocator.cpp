#include "sensors/PhoneLocator.h"

#include "platform/Defaults.h"

PhoneLocator::PhoneLocator() : m_isOn(platform::standardDefaults()->value(onKey, false).toBool()) {}
