// The plot types, by plot-type number. A plot type that is not here draws an empty main plot
// and says so on the console.
#include "plot/ab_difference_map.h"
#include "plot/ab_gamut_map.h"
#include "plot/ab_saturation_map.h"
#include "plot/chromaticity.h"
#include "plot/gamut3d.h"
#include "plot/hl_difference_map.h"
#include "plot/hsl_contours.h"
#include "plot/image_views.h"
#include "plot/plot_branch.h"
#include "plot/profile_info.h"
#include "plot/tone_curves.h"

namespace cw {

PlotBranchTable builtin_plot_branches() {
    return {{1, gamut3d},           {2, gamut3d},           {3, ab_gamut_map},
            {4, ab_saturation_map}, {5, ab_difference_map}, {6, hl_difference_map},
            {7, chromaticity},      {8, chromaticity},      {9, hsl_contours},
            {10, tone_curves},      {11, image_views},      {12, image_views},
            {13, profile_info}};
}

}  // namespace cw
