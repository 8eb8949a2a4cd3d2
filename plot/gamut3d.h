// Plot types 1 and 2: the gamuts of the view's two boxes in L*a*b* (a* across, b* deep, L*
// up), one as a lit solid with lightness contours, the other as a wireframe around it, with
// optional mapping vectors from input to output colours and the volumes of both gamuts.
// Type 1 makes the output box the solid, type 2 the input box.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "plot/plot_branch.h"
#include "state/main_window_state.h"

namespace cw {

// The branch of plot types 1 and 2.
bool gamut3d(MainWindowState& h, const PlotContext& ctx);

// What `pltres` (1..6) asks for, with the frame's `nfacet`.
struct GamutResolution {
    int wire_n = 0;     // wireframe grid side: nfacet + 1
    int solid_n = 0;    // solid grid side: 128 when smooth, else nfacet + 1
    bool smooth = false;  // interpolated faces with Gouraud lighting, else flat
    bool wire_drawn = false;
};
GamutResolution gamut_resolution(int pltres, int nfacet);

// The band sample of a box's data: rows 1, 3, ... 255 of the columns `pltzone` (1-based) and
// the first of them once more to close the hue circle, 128 x 129. Data that do not hold
// those rows and columns give the uniform grey of a box without data.
ColorArray band_sample(const ColorArray& box, const std::vector<int>& pltzone);

// Axis colour (grey level) on the background grey `bk3d`: dark on light, light on dark.
double axis_grey(double bk3d);

// Wireframe edge colours from the sRGB colours of its samples by the rule `wire` (1..8).
ColorArray wire_colours(const ColorArray& surfdata, int wire);

// The a*b* limits [amin amax bmin bmax]: both grids' extremes rounded outward to tens,
// widened to the remembered limits and clamped to +-130.
std::array<double, 4> gamut_limits(const ColorArray& wire_lab, const ColorArray& solid_lab,
                                   const std::array<double, 4>& remembered);

// The target row (1-based) of the mapping vectors at position `vector`; nullopt when the
// vectors are off (0.02 and 0.98 and beyond).
std::optional<int> vector_row(double vector);
// The target columns (1-based) of the 25 vector samples; the 25th closes the hue circle.
std::vector<int> vector_columns();
// Colour of vector k (1..24): light arrows below `vector` 0.75, dark ones from there.
Rgb arrow_colour(double vector, int k);

// The 64-entry blue colour map of the lightness contours.
ColorArray gamut_colormap();

}  // namespace cw
