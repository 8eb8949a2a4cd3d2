// Plot types 11 and 12: what the shown view does to a picture, the user's photograph (11) or
// a simulated 24-patch chart (12). The picture's colours through the input box and through
// the output box are kept as L*a*b* images (`reflab`, `samplab`) while `imgstate`(1) is 1, and
// every display is drawn from them: a difference or quantity map with its colour bar (image
// list entries 1 to 16), the picture as the monitor shows it (17 input, 18 output), or the
// 3-D colour clusters (19 to 22, image_clusters.h).
#pragma once

#include <string>

#include "plot/metric_maps.h"
#include "plot/plot_branch.h"
#include "state/main_window_state.h"

namespace cw {

// The branch of plot types 11 and 12.
bool image_views(MainWindowState& h, const PlotContext& ctx);

// The position of axes1 for a picture: inset from the standard position `axpos` by 2 % of its
// width at each side and 6 % of its height at the bottom and the top.
Position image_axes_position(const Position& axpos);

// "horiz" below a picture wider than tall, else "vert" beside it.
std::string colorbar_orientation(int rows, int cols);

// The title (the image file's full path, or the chart's name) and its font size: `dfz` - 1,
// `dfz` - 2 for a title longer than 80 characters.
std::string image_title(const MainWindowState& h);
double image_title_size(const std::string& title, double dfz);

// finderr of entry `difplt` computed in row blocks on several threads, with the same map,
// title and console lines as one call of finderr.
MetricMap image_map(const ColorArray& samplab, const ColorArray& reflab, int difplt, int pltype);

}  // namespace cw
