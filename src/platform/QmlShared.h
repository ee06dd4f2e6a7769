#pragma once

#include <QJSEngine>
#include <QtQml/qqml.h>

class QQmlEngine;

namespace platform {

// QML's way to a shared object: the type's own `shared()`, owned by C++.
//
// Each shared type that QML reaches is registered through a small foreign wrapper next to it,
// never with QML_ELEMENT on the type itself: QML makes an object of its own of any singleton
// class it can construct and asks `create()` only otherwise, so a class with a public
// constructor would give QML a second object. A foreign type is never constructed by QML.
//
//     struct AppLookForeign : platform::QmlShared<AppLook>
//     {
//         Q_GADGET
//         QML_FOREIGN(AppLook)
//         QML_SINGLETON
//         QML_NAMED_ELEMENT(AppLook)
//     };
template<class T>
struct QmlShared
{
    static T *create(QQmlEngine *, QJSEngine *)
    {
        T *object = &T::shared();
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }
};

} // namespace platform
