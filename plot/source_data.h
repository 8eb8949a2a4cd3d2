// Where a drawing's data come from: the device values of the view's two boxes, the profile
// that reads each, and the band of target columns (zone) each plot type analyses.
#pragma once

#include <array>

#include "plot/plot_branch.h"
#include "state/main_window_state.h"

namespace cw {

// Target zones: first and last column (1-based, inclusive) of the synthetic target.
using Zone = std::array<int, 2>;
inline constexpr Zone zone_s1{1, 256}, zone_L5{257, 512}, zone_gray{513, 576},
    zone_satvar{577, 832}, zone_lightvar{833, 1088};
inline constexpr int kTargetZoneRows = 256;

// The zone of plot types 1 to 10 and 13 (`hslplot` chooses it for type 9). In print-test
// mode the left flow's output ends at column 832, so types 4 and 5 read `zone_L5`, as their
// own print-test drawings do, and type 6 reads `zone_s1`, as its drawing does while the
// saturation slider is hidden. Types 11 and 12 take the whole image: {1, columns}.
Zone plot_zone(int pltype, int hslplot, bool print_test, int image_cols);

// Columns `zone` of `data`; a zone that the data do not hold whole gives the uniform grey 0.8
// of the same size (the data's rows, 256 when empty, and 3 channels) instead.
ColorArray zone_of(const ColorArray& data, Zone zone);

// The uniform grey 0.8 that stands for a box without data.
ColorArray grey_data(int rows, int cols);

// Fills `ctx` with both boxes' data (intarg/infind, outarg/outfind, CMYK flags) and sets
// `inprof`, `outprof` in the record. False when the call must end here: neither box has
// data ("No input or output target.") or a conversion failed; `pltOK` is then 0.
bool plot_source_data(MainWindowState& h, PlotContext& ctx);

}  // namespace cw
