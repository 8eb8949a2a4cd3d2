// Process-wide memory tuning, called once at the start of every executable.
#pragma once

namespace cw {

// Keeps large freed blocks inside the process instead of returning them to the system. The
// program allocates and frees image-sized arrays on every redraw; handing each back and
// faulting fresh pages in again costs far more than the work done on them.
void tune_allocator();

}  // namespace cw
