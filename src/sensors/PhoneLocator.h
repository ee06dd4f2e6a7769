#pragma once

#include <QString>

// Reports the phone's place to the computer's "Find My" tab. On the desktop location access
// counts as never asked for, so no fix is ever requested and nothing is reported yet. Tests
// install another.
class PhoneLocator
{
public:
    enum class Authorization { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

    static inline const QString onKey = QStringLiteral("findMy.on");

    // Starts from the stored switch.
    PhoneLocator();
    virtual ~PhoneLocator() = default;

    // The one locator, created on first use, unless a test installed another.
    static PhoneLocator &shared();
    // Installs `locator` (not owned); nullptr goes back to the program's own.
    static void install(PhoneLocator *locator);

    bool isOn() const { return m_isOn; }
    virtual Authorization authorization() const { return Authorization::NotDetermined; }
    // Asks for one fix, which arrives later on its own.
    virtual void requestLocation() {}

private:
    bool m_isOn = false;
};
