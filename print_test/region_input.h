// How the chart region selection reads the user: one gesture per pass of its loop. The real
// input waits on the pointer; tests install a stand-in that answers from a script.
#pragma once

#include <array>
#include <functional>

#include "platform/ui/window.h"

namespace cw {

struct RegionGesture {
    enum class Kind {
        Drag,         // a rectangle dragged in the selection window (a key there: a click)
        OtherWindow,  // a press or key in another window of the program
        Closed,       // the selection window was closed while it waited
    };
    Kind kind = Kind::Closed;
    // Where the drag started and ended, in the data units of the selection window's axes
    // (image pixels), also beyond the image; a click or key gives the same point twice.
    std::array<double, 2> from{0, 0}, to{0, 0};
};

// The input the selection reads: called with the selection window, its axes current and its
// picture drawn, each time the selection waits for a region.
using RegionInput = std::function<RegionGesture(const Window& selection)>;

// The gesture from the stand-in when one is installed, else from the pointer.
RegionGesture read_region(const Window& selection);

// Installs a stand-in (an empty function restores the pointer); returns the one before.
RegionInput set_region_input(RegionInput stand_in);

// The real input: waits for a press or key in any window of the program; a press in the
// selection window drags a rubber band until the button comes up, a key there stands for a
// click where the pointer is, a press or key elsewhere (also a key typed with the pointer over
// another window, and a request to close another window, which that window then receives)
// abandons the wait, and closing the selection window ends it. No shortcut of
// any window runs while it waits.
RegionGesture pointer_region(const Window& selection);

}  // namespace cw
