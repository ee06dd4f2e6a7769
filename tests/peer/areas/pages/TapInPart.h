#pragma once

#include <QJsonObject>

namespace peer {

class TestComputer;

// Away mode: "tapin.get", and "tapin.leave", which locks the computer into Away mode and answers
// the new state. Starts at home, from the full fixture.
class TapInPart
{
public:
    QJsonObject tapIn; // the "tapin.get" record

    void install(TestComputer &computer);
};

} // namespace peer
