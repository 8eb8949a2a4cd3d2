// The system's warning sound.
#pragma once

namespace cw {

// Sounds the desktop's bell (nothing without a running application).
void beep();
// How many times beep was called since the program started (tests read it).
int beep_count();

}  // namespace cw
