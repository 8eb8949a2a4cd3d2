// The plot-type popup: records the choice, builds the picture of the two image plot types
// (a user's image file, or a simulated 24-patch chart) and asks for a full redraw.
#pragma once

#include "platform/image_io/image_io.h"
#include "platform/ui/window.h"
#include "state/main_window_state.h"

namespace cw {

void popupmenu_pltype_Callback(Control hObject, const Event& eventdata, MainWindowState handles);

// The simulated chart: 99 x 147 x 3 L*a*b* values (D65), 24 patches on an L* 27 background.
ColorArray simulated_chart();

// A user image as the data flows take it: every s-th row and column, s = ceil(M / 1000) for
// the largest size entry M, as doubles in 0..1 (16-bit samples scaled by 65535, else 255).
// The step is returned through `step`.
ColorArray image_source(const ImageArray& im, int* step = nullptr);

}  // namespace cw
