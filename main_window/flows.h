// The two data flows: box 1 > box 2 (left, `outarg2`) and box 3 > box 4 (right, `outarg4`).
// Each builds the option strings that its intent code and black-point choice call for, runs
// the colour engine and keeps the result in the record. Neither draws nor stores the record.
#pragma once

#include <string>

#include "state/main_window_state.h"

namespace cw {

// `nio` 1 lets a round-trip intent be computed. The flows always transform the whole source.
MainWindowState update_L(MainWindowState handles, int nio);
MainWindowState update_R(MainWindowState handles, int nio);

// The monitor profile as the engine must name it: its blank-free copy once built.
std::string monitor_ref(const MainWindowState& h);

// Box 3 chained behind box 2 (its entry 8) reads box 2's output, so it reads it with box 2's
// profile: taken when the chain is chosen and again whenever the right flow runs, so that a
// later choice in box 2 never leaves box 3 with the old one.
void take_box2_profile(MainWindowState& h);

}  // namespace cw
