/*
 * Turns failures into text: userText() words each case, and both what() and failureText() draw on
 * it for user-facing errors.
 */
#include "link/LinkFailure.h"

#include "link/Words.h"

const char *UserFacingError::what() const noexcept
{
    // The member keeps the bytes alive after the return; the next what() on this object rewrites
    // them, so an earlier pointer must not be kept.
    m_what = userText().toStdString();
    return m_what.c_str();
}

QString failureText(const std::exception &error)
{
    // LinkUnreachable is no UserFacingError, so it falls through to its what().
    if (const auto *shown = dynamic_cast<const UserFacingError *>(&error))
        return shown->userText();
    return QString::fromUtf8(error.what());
}

QString LinkFailure::userText() const
{
    switch (m_case) {
    case Case::Rejected:
        return m_message;
    case Case::Unreachable:
        return QStringLiteral(
                   "Can't reach your %1. Check that it's awake, Kestrel is open, and both are on the same Wi-Fi.")
            .arg(Words::computer());
    case Case::Refused:
        return QStringLiteral("Your %1 no longer accepts this iPhone. Pair it again.").arg(Words::computer());
    case Case::AlreadyDone:
        return QStringLiteral("That went through.");
    case Case::Garbled:
        return QStringLiteral("Your %1 sent something this app couldn't read. Make sure both apps are up to date.")
            .arg(Words::computer());
    }
    return {};
}
