#pragma once

#include "platform/ScenePhase.h"

// A scene phase the test sets by hand; the shared one for its lifetime.
class FakeScenePhase final : public platform::ScenePhase
{
public:
    explicit FakeScenePhase(Phase start = Phase::Active) { setPhase(start); }

    using platform::ScenePhase::setPhase;

private:
    const Scope m_scope{*this};
};
