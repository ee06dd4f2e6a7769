#pragma once

#include "platform/UrlOpener.h"

#include <QList>

#include <functional>

// Writes down every address it is asked to open and answers `opens`; the shared opener for its
// lifetime.
class FakeUrlOpener final : public platform::UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        asked << url;
        if (whenAsked)
            whenAsked(url);
        return opens;
    }

    bool opens = true;
    QList<QUrl> asked;
    // Run at each address asked for, before the answer.
    std::function<void(const QUrl &)> whenAsked;

private:
    const Scope m_scope{*this};
};
