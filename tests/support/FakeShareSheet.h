#pragma once

#include "platform/ShareSheet.h"

#include <QStringList>

#include <functional>

// Writes down every file and text it is asked to share and answers `outcome`; the shared share
// sheet for its lifetime. With `hold` set, a file's answer waits for what it returns (a sleep of a
// testsupport::ManualSleeper, say), as the desktop's waits for the program it started.
class FakeShareSheet final : public platform::ShareSheet
{
public:
    QCoro::Task<Outcome> share(QString file) override
    {
        asked << file;
        if (hold)
            co_await hold();
        co_return outcome;
    }
    Outcome shareText(QString text) override
    {
        texts << text;
        return outcome;
    }

    Outcome outcome = Outcome::HandedOn;
    QStringList asked;
    QStringList texts;
    std::function<QCoro::Task<void>()> hold;

private:
    const Scope m_scope{*this};
};
