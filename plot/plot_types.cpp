// The plot types' branches. A plot type that is not here draws an empty main plot and says so
// on the console.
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
#include "state/choices.h"

namespace cw {

PlotBranchTable builtin_plot_branches() {
    using enum PlotType;
    const std::pair<PlotType, PlotBranch> branches[] = {
        {Gamut3dLab, gamut3d},
        {Gamut3dInOut, gamut3d},
        {AbGamutLSteps, ab_gamut_map},
        {AbGamutMapHslL, ab_saturation_map},
        {AbDifferenceMap, ab_difference_map},
        {HueLightnessDifferences, hl_difference_map},
        {XyDiagram, chromaticity},
        {UvDiagram, chromaticity},
        {HslContourMaps, hsl_contours},
        {GrayToneReproduction, tone_curves},
        {Image, image_views},
        {ColourChart, image_views},
        {ProfileInformation, profile_info},
    };
    PlotBranchTable table;
    for (const auto& [type, branch] : branches) table[to_int(type)] = branch;
    return table;
}

}  // namespace cw
