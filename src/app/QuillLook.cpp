/*
 * Supplies the cyan colour and applies the quill look once for each store of defaults.
 */
#include "app/QuillLook.h"

#include "app/AppLook.h"
#include "app/LookColors.h"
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
        // Marked before the look is set, so later calls leave a look chosen since then alone.
        defaults->setValue(appliedKey, true);
    }
    AppLook::shared().setBackground(QStringLiteral("quill"));
    AppLook::shared().setAccent(QStringLiteral("cyan"));
}
