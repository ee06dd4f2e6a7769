#pragma once

namespace peer {

class TestComputer;

// One area of the test computer: the methods of one subsystem of the phone, with the state they
// answer from and change. The computer owns its areas and installs each once, in the order
// tests/peer/CMakeLists.txt lists them, so a test can still replace any of their methods after.
// What the computer does to every method by name (fault(), answer(), delays, the records of
// calls, the fixture fallback for methods nobody handles) needs nothing of the area.
class Area
{
public:
    virtual ~Area() = default;

    // Takes the area's starting state (from a fixture, say) and registers its methods with
    // `computer.handle()`. The methods may keep references to the area and to `computer`: both
    // live as long as the methods do.
    virtual void install(TestComputer &computer) = 0;
};

} // namespace peer
