#pragma once

#include "platform/UrlOpener.h"

#include <QList>

// Writes down every address it is asked to open and answers `opens`; the shared opener for its
// lifetime.
class FakeUrlOpener final : public platform::UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        asked << url;
        return opens;
    }

    bool opens = true;
    QList<QUrl> asked;

private:
    const Scope m_scope{*this};
};
