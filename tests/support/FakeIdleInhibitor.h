#pragma once

#include "platform/IdleInhibitor.h"

#include <QList>
#include <QString>

// Records what was asked ("inhibit", "release"); the shared inhibitor for its lifetime.
class FakeIdleInhibitor final : public platform::IdleInhibitor
{
public:
    void inhibit() override { asked << QStringLiteral("inhibit"); }
    void release() override { asked << QStringLiteral("release"); }

    QList<QString> asked;

private:
    const Scope m_scope{*this};
};
