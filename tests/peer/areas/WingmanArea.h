#pragma once

#include "Area.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace peer {

// The conversation coach: "wingman.reply", "wingman.openers", "wingman.polish" and "wingman.bio"
// answer their own record in `adviceFor` when there is one, else `advice`; "wingman.ask" answers
// `answer` as a note, and "wingman.picked" a note of its own. What each call sent is in
// TestComputer::calls().
class WingmanArea : public Area
{
public:
    QJsonObject advice; // starts as the "wingman.reply" fixture
    QHash<QString, QJsonObject> adviceFor; // by method; starts empty
    QString answer = QStringLiteral(
        "Keep it light: ask what she'd pick for a first coffee and suggest the place you both mentioned. "
        "Two short messages beat one long one.");

    // What a person trying the app gets instead: openers, a polished draft and bios of their own.
    void adviseDemo();
    void install(TestComputer &computer) override;
};

} // namespace peer
