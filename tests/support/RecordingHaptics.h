#pragma once

#include "platform/Haptics.h"

#include <QList>
#include <QString>

// Records every haptic asked for, as short words ("impact:light", "notice:warning", "selection"),
// and is the shared haptics for its lifetime.
class RecordingHaptics final : public platform::Haptics
{
public:
    void impact(Impact style) override
    {
        played << QString::fromLatin1(style == Impact::Light        ? "impact:light"
                                          : style == Impact::Medium ? "impact:medium"
                                                                    : "impact:heavy");
    }
    void notify(Notice type) override
    {
        played << QString::fromLatin1(type == Notice::Success       ? "notice:success"
                                          : type == Notice::Warning ? "notice:warning"
                                                                    : "notice:error");
    }
    void selection() override { played << QStringLiteral("selection"); }

    QList<QString> played;

private:
    const Scope m_scope{*this};
};
