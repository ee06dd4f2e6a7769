#pragma once

#include <QDateTime>

#include <functional>

namespace platform {

// Seconds on the program's steady clock, counted from its first use: what measures how long
// ago something happened, never what time of day it is.
double steadySeconds();

// The two clocks a model reads, each a seam a test sets. A steady clock answers in seconds
// (steadySeconds unless set); a wall clock answers the time of day (the current local time
// unless set), for what a user reads as a date or a time.
using SteadyClock = std::function<double()>;
using WallClock = std::function<QDateTime()>;

} // namespace platform
