#pragma once

#include "platform/Shared.h"

#include <QString>

// Reports the phone's place to the computer's "Find My" tab. On the desktop location access
// counts as never asked for, so no fix is ever requested and nothing is reported yet. The
// program's own is made on first use; tests put another in place.
class PhoneLocator : public platform::Shared<PhoneLocator, PhoneLocator>
{
public:
    enum class Authorization { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

    static inline const QString onKey = QStringLiteral("findMy.on");

    // Starts from the stored switch.
    PhoneLocator();
    virtual ~PhoneLocator() = default;

    bool isOn() const { return m_isOn; }
    virtual Authorization authorization() const { return Authorization::NotDetermined; }
    // Asks for one fix, which arrives later on its own.
    virtual void requestLocation() {}

private:
    bool m_isOn = false;
};
