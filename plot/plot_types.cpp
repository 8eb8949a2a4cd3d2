// The plot types drawn so far, by plot-type number. A plot type that is not here draws an
// empty main plot and says so on the console.
#include "plot/gamut3d.h"
#include "plot/image_views.h"
#include "plot/plot_branch.h"
#include "plot/profile_info.h"

namespace cw {

PlotBranchTable builtin_plot_branches() {
    return {{1, gamut3d}, {2, gamut3d}, {11, image_views}, {12, image_views}, {13, profile_info}};
}

}  // namespace cw
