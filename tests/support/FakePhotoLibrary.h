#pragma once

#include "platform/PhotoLibrary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A photo library that answers as the test says (access, and the reason a save is refused, if it
// is) and writes down what it was given; the shared photo library for its lifetime.
class FakePhotoLibrary final : public platform::PhotoLibrary
{
public:
    QCoro::Task<Access> requestAddAccess() override
    {
        ++requests;
        co_return access;
    }

    QCoro::Task<std::optional<QString>> save(QString file, bool video, QString album) override
    {
        saved << std::pair(file, video);
        albums << album;
        co_return refusal;
    }

    Access access = Access::Authorized;
    std::optional<QString> refusal;
    int requests = 0;
    QList<std::pair<QString, bool>> saved; // file, and whether it is a video
    QStringList albums; // the album of each

private:
    const Scope m_scope{*this};
};
