#pragma once

#include "platform/Shared.h"

namespace platform {

class SilentHaptics;

// Touch feedback. A desktop has no vibration motor, so the program's own haptics do nothing and
// need no backend chosen; tests put a recorder in place to check what was asked for.
class Haptics : public Shared<Haptics, SilentHaptics>
{
public:
    enum class Impact { Light, Medium, Heavy };
    enum class Notice { Success, Warning, Error };

    virtual ~Haptics() = default;
    virtual void impact(Impact style) = 0;
    virtual void notify(Notice type) = 0;
    virtual void selection() = 0;
};

class SilentHaptics final : public Haptics
{
public:
    void impact(Impact) override {}
    void notify(Notice) override {}
    void selection() override {}
};

} // namespace platform
