// Plot type 5: the a*b* colour-difference map. At one HSL lightness (`lightvar`, the lightness
// slider) the input and output gamuts as six rings of constant HSL saturation, 1.0 down to
// 0.0, in a light or a dark view (the parity of `lab2dv`), under labelled contour lines of the
// Delta entry `difplt`: the map of finderr over the whole zone, smoothed, each value placed at
// the input's a*b* of its sample. Also the map kernel, levels and titles that the
// hue-lightness map (type 6) shares.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "plot/ab_maps.h"
#include "plot/plot_branch.h"
#include "state/main_window_state.h"

namespace cw {

// The branch of plot type 5. The rings and the map come from zone_lightvar, or zone_L5 in
// print-test mode, whose result has no zone_lightvar. False, with nothing drawn, when a
// conversion failed. `reflab` and `samplab` of the record (the image cache of types 11 and
// 12) stay as they are: only `lab2Daxis` changes.
bool ab_difference_map(MainWindowState& h, const PlotContext& ctx);

// The kernel that smooths a difference map: the 2 x 2 ones convolved with themselves six
// times, the outer product of 1 7 21 35 35 21 7 1 with itself, divided by 16384.
Matrix hsmk();

// The contour levels of Delta entry `difplt`: 1, 2, 4, 7, 10, 15, 20, 30, 40, ... 100 for the
// colour differences (1 to 8), so that a map below 1 shows no line; empty for 9 to 16, where
// the contour primitive chooses levels within the map (negative ones for a Delta-Chroma).
std::vector<double> difference_levels(int difplt);

// "a*b* Color differences for L(HSL) = 0.33;  S from 0 to 1": `lightvar` with at most two
// significant digits.
std::string ab_difference_title(double lightvar);

// What the light and dark views of the map differ in.
struct AbDifferenceLook {
    AbLook canvas;               // background, "+" greys and the texts' colour and weight
    std::array<Rgb, 6> rings{};  // ring colours, S = 1.0 down to 0.0
    Rgb legend{};                // legend background
    Rgb lines{};                 // every entry of the window's colour map: the contour lines
    Rgb ccolor{};                // contour labels and the overdrawn input ring S = 1.0
};
// An odd `lab2dv` is the light view, an even one the dark.
AbDifferenceLook ab_difference_look(int lab2dv);

}  // namespace cw
