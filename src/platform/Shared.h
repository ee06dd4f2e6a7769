#pragma once

#include <QtGlobal>

#include <type_traits>
#include <utility>

namespace platform {

// The one object of a kind that the whole program shares: a platform service (scene phase,
// haptics, camera access), the connection, the look, a sensor. The class derives from
// Shared<Itself> and everything reaches the object as Itself::shared().
//
// What is shared is whatever a Scope has put in place: main() opens one per service for the whole
// run with the backend it chose, and a test opens one for a stand-in. When a scope ends, the
// object it replaced is the shared one again; scopes that end out of order each take away only
// their own object.
//
// With `Fallback` given, shared() makes one of those on first use while no scope is open (objects
// that are the program's own and need no backend chosen for them). Without it, asking while no
// scope is open is a fault of the program.
template<class T, class Fallback = void>
class Shared
{
public:
    static T &shared()
    {
        if (const Scope *scope = top())
            return scope->m_object;
        if constexpr (std::is_void_v<Fallback>) {
            qFatal("%s: nothing was put in place (main() or the test opens a Scope)", Q_FUNC_INFO);
        } else {
            static Fallback *fallback = new Fallback;
            return *fallback;
        }
    }

    // Puts `object` (not owned) in place of the shared one for the scope's lifetime.
    class Scope
    {
    public:
        explicit Scope(T &object) : m_object(object), m_below(top()) { top() = this; }
        ~Scope()
        {
            for (Scope **link = &top(); *link; link = &(*link)->m_below) {
                if (*link == this) {
                    *link = m_below;
                    return;
                }
            }
        }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        friend class Shared;
        T &m_object;
        Scope *m_below;
    };

protected:
    Shared() = default;
    ~Shared() = default;

private:
    static Scope *&top()
    {
        static Scope *scope = nullptr;
        return scope;
    }
};

// An `Object`, made from the arguments given, and the shared one of its kind for as long as this
// lives: one line per service where a whole set is put in place (the program's backends, the
// tests' fakes of them).
template<class Object>
struct InPlace
{
    template<class... Args>
    explicit InPlace(Args &&...args) : object(std::forward<Args>(args)...)
    {
    }

    Object object;
    const typename Object::Scope scope{object};
};

} // namespace platform
