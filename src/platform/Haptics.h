#pragma once

// Touch feedback. A desktop has no vibration motor, so the program's own haptics do nothing;
// tests install a recorder to check what was asked for.
class Haptics
{
public:
    enum class Impact { Light, Medium, Heavy };
    enum class Notice { Success, Warning, Error };

    virtual ~Haptics() = default;
    virtual void impact(Impact style) = 0;
    virtual void notify(Notice type) = 0;
    virtual void selection() = 0;

    // The haptics everything plays through; silent unless another was installed.
    static Haptics &current();
    // Installs `haptics` (not owned) as the current one; nullptr goes back to silent.
    static void install(Haptics *haptics);
};

class SilentHaptics final : public Haptics
{
public:
    void impact(Impact) override {}
    void notify(Notice) override {}
    void selection() override {}
};
