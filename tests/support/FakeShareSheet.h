#pragma once

#include "platform/ShareSheet.h"

#include <QStringList>

// Writes down every file and text it is asked to share and answers `outcome`; the shared share
// sheet for its lifetime.
class FakeShareSheet final : public platform::ShareSheet
{
public:
    Outcome share(QString file) override
    {
        asked << file;
        return outcome;
    }
    Outcome shareText(QString text) override
    {
        texts << text;
        return outcome;
    }

    Outcome outcome = Outcome::HandedOn;
    QStringList asked;
    QStringList texts;

private:
    const Scope m_scope{*this};
};
