// The axes behind an axes control of a window (a PlotAxes placed by a layout file), for code
// that knows the control only by its tag.
#pragma once

#include "platform/graphics/model/object.h"
#include "platform/ui/control.h"

namespace cw {

// The control's axes in its window's figure; no handle when the control is not an axes.
gfx::Handle axes_of(const Control& c);

// The axes' Position back to the control's rectangle (a plot that set its own Position gives
// it up), kept in step with the control again.
void follow_control(const Control& c);

}  // namespace cw
