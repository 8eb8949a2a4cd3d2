// The axes behind an axes control of a window (a PlotAxes placed by a layout file), for code
// that knows the control only by its tag.
#pragma once

#include "platform/graphics/model/object.h"
#include "platform/ui/control.h"

namespace cw {

// The control's axes in its window's figure; no handle when the control is not an axes.
gfx::Handle axes_of(const Control& c);

// Moves an axes control to `p` (pixels, as Control::set_position) and its axes with it at
// once: a window that is not shown yet would tell the widget of the move only when it shows.
// An axes whose Position the program set stays where it is, as on any move of the widget.
void place_axes(const Control& c, Position p);

}  // namespace cw
