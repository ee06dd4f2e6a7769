#pragma once

// The ways a pairing fails and the text each shows, once for every test that pairs.

#include <QList>
#include <QString>

namespace pairingfailures {

enum class Cause {
    NotACode,   // the text is not a pairing code
    ShortKey,   // a pairing code whose key is 31 bytes long
    Oversized,  // a good pairing code padded past 8 KiB
    Expired,    // the computer refuses the confirmation
    Unreachable, // nothing answers at the code's addresses
    NoKeychain, // the keychain does not store the key
    Refusal,    // the computer answers the confirmation with a refusal of its own
};

struct Failure
{
    const char *name;
    Cause cause;
    // What the user is shown, on a phone that was never paired.
    QString text;
};

inline const QString notACode = QStringLiteral(
    "That isn't a Kestrel pairing code. On your Mac or PC, open Kestrel and choose Pair an iPhone.");
// The computer's own text, shown as it stands.
inline const QString refusal = QStringLiteral("Pairing is switched off <b>here</b>.");

inline const QList<Failure> &all()
{
    static const QList<Failure> failures{
        {"not a code", Cause::NotACode, notACode},
        {"31-byte key", Cause::ShortKey, notACode},
        {"over 8 KiB", Cause::Oversized, notACode},
        {"expired", Cause::Expired,
         QStringLiteral("That code has expired. Close the pairing window on your computer, open it again, and scan "
                        "the new code.")},
        {"unreachable", Cause::Unreachable,
         QStringLiteral(
             "Can't reach your Mac. Check that it's awake, Kestrel is open, and both are on the same Wi-Fi.")},
        {"no keychain", Cause::NoKeychain, QStringLiteral("The pairing couldn't be saved on this iPhone. Try again.")},
        {"computer's own refusal", Cause::Refusal, refusal},
    };
    return failures;
}

inline const Failure &of(Cause cause)
{
    for (const Failure &failure : all()) {
        if (failure.cause == cause)
            return failure;
    }
    qFatal("no such pairing failure");
}

} // namespace pairingfailures
