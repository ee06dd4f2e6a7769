#pragma once

namespace platform {

// Seconds on the program's steady clock, counted from its first use: what measures how long
// ago something happened, never what time of day it is.
double steadySeconds();

} // namespace platform
