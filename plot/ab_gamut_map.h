// Plot type 3: the a*b* gamut map. The input and output gamuts at five HSL lightness levels
// (0.9, 0.7, 0.5, 0.3, 0.1, full saturation) as hue circles in the a*b* plane: the input
// dotted, the output solid, with hue spokes, optional markers at twelve hues, optional
// input-to-output arrows at one lightness and a table of the area inside every circle.
#pragma once

#include <vector>

#include "plot/plot_branch.h"
#include "state/main_window_state.h"

namespace cw {

// The branch of plot type 3 (`lab2dg` 1 draws the markers; `vectab` strictly between 0.02 and
// 0.98 the arrows, at that lightness). False, with nothing drawn, when a conversion failed.
bool ab_gamut_map(MainWindowState& h, const PlotContext& ctx);

// The zone_s1 rows of the five levels, in drawing order: 26, 78, 129, 180, 231.
std::vector<int> gamut_level_rows();

// Input marker samples on a level of 256 samples, hues 0 to 11/12: 1, 22, 44, ... 236.
std::vector<int> gamut_marker_samples();

}  // namespace cw
