#pragma once

#include "platform/ShareSheet.h"

#include <QStringList>

// Writes down every file it is asked to share; the shared share sheet for its lifetime.
class FakeShareSheet final : public platform::ShareSheet
{
public:
    void share(QString file) override { asked << file; }

    QStringList asked;

private:
    const Scope m_scope{*this};
};
