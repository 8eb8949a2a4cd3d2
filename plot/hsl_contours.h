// Plot type 9: how the output box renders the hue, saturation or lightness of a hue zone of
// the target. The zone goes through the monitor profile (proofed through L*a*b*), becomes
// HSL, is smoothed and drawn as labelled contour lines over the monitor rendering itself;
// with "Delta" on, the contours show output minus the input box's own HSL.
#pragma once

#include <string>
#include <vector>

#include "plot/plot_branch.h"
#include "state/main_window_state.h"

namespace cw {

// The branch of plot type 9.
bool hsl_contours(MainWindowState& h, const PlotContext& ctx);

// The monitor rendering of the output box: intent 1 with the built-in L*a*b* as the proofing
// profile and the monitor intent as the proofing intent.
std::string hsl_monitor_string(const MainWindowState& h);

// Lowers hues above 0.7 by a turn in the first 35 % of the columns and raises hues below 0.3
// in the last 35 %, so that a hue near red at either end of the zone runs on continuously.
void unwrap_hue(ColorArray& hsl);

// The normalised binomial smoothing kernel for a map of `rows` rows: the 2 x 2 ones
// convolved with themselves ceil(rows / 50) times (8 x 8 for 256 rows).
Matrix hsl_kernel(int rows);

// Tick positions (1-based samples) of the x axis (seven, for the six hue sixths and red
// again) and of the y axis (six).
std::vector<double> hsl_xticks(int columns);
std::vector<double> hsl_yticks(int rows);

// Tick labels: the x labels by quantity (1 hue, 2 saturation, 3 lightness), the y labels.
const std::vector<std::string>& hsl_xlabels(int hslctp);
const std::vector<std::string>& hsl_ylabels();

// The contour levels of a quantity (1 hue, 2 saturation, 3 lightness) in absolute or Delta
// mode; empty for the automatic levels of the contour primitive.
std::vector<double> hsl_levels(int hslctp, bool delta);

// The title: the contour-list entry, after "Delta (difference from nominal): " in Delta mode.
std::string hsl_title(int hslplot, bool delta);

}  // namespace cw
