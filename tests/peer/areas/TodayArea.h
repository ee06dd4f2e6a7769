#pragma once

#include "Area.h"

#include <QJsonObject>

namespace peer {

// The day: "today.get" and the actions on it, each answering with the whole new day.
class TodayArea : public Area
{
public:
    QJsonObject today; // the "today.get" record; starts as its fixture

    void install(TestComputer &computer) override;
};

} // namespace peer
