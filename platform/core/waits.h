// The program's nested waits (a window's wait, a plot window's wait for a click, a drag or a
// pause, a modal box) move one counter as each begins and ends, so a watchdog can tell one
// wait that never ends from a long run of short ones.
#pragma once

#include <cstdint>

namespace cw {

// Marks a wait for as long as it lives.
class WaitMark {
public:
    WaitMark();
    ~WaitMark();
    WaitMark(const WaitMark&) = delete;
    WaitMark& operator=(const WaitMark&) = delete;
};

// How many waits have begun or ended so far.
std::uint64_t wait_changes();

}  // namespace cw
