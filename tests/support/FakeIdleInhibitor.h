#pragma once

#include "platform/IdleInhibitor.h"

#include <QList>
#include <QString>

// Records what was asked ("inhibit", "release") and installs itself as the current inhibitor
// for its lifetime.
class FakeIdleInhibitor final : public IdleInhibitor
{
public:
    FakeIdleInhibitor() { IdleInhibitor::install(this); }
    ~FakeIdleInhibitor() override { IdleInhibitor::install(nullptr); }

    void inhibit() override { asked << QStringLiteral("inhibit"); }
    void release() override { asked << QStringLiteral("release"); }

    QList<QString> asked;
};
