/*
 * Supplies one fixed cyan and, behind a stored flag, a switch of the shared AppLook that goes
 * ahead only if that flag is not yet set.
 */
#include "kit/QuillLook.h"

#include "kit/AppLook.h"
#include "kit/LookColors.h"
#include "platform/Defaults.h"

QColor QuillLook::cyan()
{
    static const QColor color = colorFromHex(0x4FD8F5);
    return color;
}

void QuillLook::applyOnce()
{
    {
        const auto defaults = platform::standardDefaults();
        if (defaults->value(appliedKey, false).toBool())
            return;
        defaults->setValue(appliedKey, true);
    }
    AppLook::shared().setBackground(QStringLiteral("quill"));
    AppLook::shared().setAccent(QStringLiteral("cyan"));
}
