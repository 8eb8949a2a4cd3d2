// Plot type 4: the a*b* saturation map. The input and output gamuts at one HSL lightness
// (`lightvar`, the lightness slider) as six rings of constant HSL saturation, 1.0 down to 0.0,
// in a light or a dark view (`lab2dv`), with hue spokes from grey to full saturation, optional
// markers on the output rings, optional arrows on one ring and the areas inside the rings.
#pragma once

#include "plot/plot_branch.h"
#include "state/main_window_state.h"

namespace cw {

// The branch of plot type 4 (`lab2dv` 1 and 3 light, 2 and 4 dark, markers for 1 and 2;
// `vectab` above 0.02 draws the arrows on the ring of that saturation). The rings come from
// zone_lightvar, or zone_L5 in print-test mode, whose result has no zone_lightvar. False,
// with nothing drawn, when a conversion failed.
bool ab_saturation_map(MainWindowState& h, const PlotContext& ctx);

}  // namespace cw
