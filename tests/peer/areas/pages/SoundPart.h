#pragma once

#include <QJsonObject>

namespace peer {

class TestComputer;

// The Sound page's outputs: "sound.get" and "sound.do" (choose an output, mute, set the volume),
// each answering the whole sound state.
struct SoundPart
{
    QJsonObject sound; // the "sound.get" record; starts as its fixture

    void install(TestComputer &computer);
};

} // namespace peer
