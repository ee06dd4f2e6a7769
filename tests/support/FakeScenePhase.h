#pragma once

#include "platform/ScenePhase.h"

// A scene phase the test sets by hand; installed as the current one for its lifetime.
class FakeScenePhase final : public ScenePhase
{
public:
    explicit FakeScenePhase(Phase start = Phase::Active)
    {
        setPhase(start);
        ScenePhase::install(this);
    }
    ~FakeScenePhase() override { ScenePhase::install(nullptr); }

    using ScenePhase::setPhase;
};
