#pragma once

#include "platform/Shared.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace platform {

class PicturesPhotoLibrary;

// The user's photo library, to which the program may add photos and videos. The program's own is
// a folder in the user's Pictures; tests put a fake in place.
class PhotoLibrary : public Shared<PhotoLibrary, PicturesPhotoLibrary>
{
public:
    // The answer to a request for add-only access.
    enum class Access { Authorized, Limited, Denied };

    virtual ~PhotoLibrary() = default;
    virtual QCoro::Task<Access> requestAddAccess() = 0;
    // Adds a copy of the photo or video at `file` to the library's folder `album`; the reason it
    // was refused, or nothing when it was added.
    virtual QCoro::Task<std::optional<QString>> save(QString file, bool video, QString album) = 0;
};

// Copies into the album's folder in the user's Pictures (XDG_PICTURES_DIR), under a name that no
// file there has yet: nothing is overwritten. The copy is made on a worker. Access is always
// given: the folder is the user's own.
class PicturesPhotoLibrary final : public PhotoLibrary
{
public:
    // The folder an album's copies go to (not created here).
    static QString folder(const QString &album);

    QCoro::Task<Access> requestAddAccess() override;
    QCoro::Task<std::optional<QString>> save(QString file, bool video, QString album) override;
};

} // namespace platform
