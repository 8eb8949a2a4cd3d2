// Where a drawing's data come from: the device values of the view's two boxes, the profile
// that reads each, and the band of target columns (zone) each plot type analyses.
#pragma once

#include <array>

#include "plot/plot_branch.h"
#include "state/choices.h"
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
Zone plot_zone(PlotType t, int hslplot, bool print_test, int image_cols);

// Columns `zone` of `data`; a zone that the data do not hold whole gives the uniform grey 0.8
// of the same size (the data's rows, 256 when empty, and 3 channels) instead.
ColorArray zone_of(const ColorArray& data, Zone zone);

// The same where `zone` covers all of `data` (a picture): `data` itself, not a copy; otherwise
// the columns cut into `slice`.
const ColorArray& zone_view(const ColorArray& data, Zone zone, ColorArray& slice);

// The uniform grey 0.8 that stands for a box without data.
ColorArray grey_data(int rows, int cols);

// Why the view of boxes `mplt` and `nplt` has no data to draw although its boxes hold
// profiles, as the title of the cleared plot; "" when it has them. A box 3 chained behind box 2
// (and box 4 behind it) reads the left flow's output, which needs box 1. A source box whose
// profile does not read RGB values (L*a*b*, XYZ, grey, L*u*v*, ...) gives the RGB target and a
// photograph no meaning, nor what a flow makes of them, nor the chart's values in it taken as
// the output's device values ("No transform"). An output box whose profile cannot hold RGB
// values as its own (a grey press) has none in "No transform" and the round trips.
std::string view_data_problem(const MainWindowState& h, int mplt, int nplt);

// Whether a box's values of fewer than four channels, read by profile `prof`, can be shown on a
// screen as they stand: RGB, grey on all three channels, or the RGB values a CMYK profile reads
// through rgb2cmyk (a profile the engine cannot open is taken to read RGB).
bool shown_as_they_are(const std::string& prof);

// Why box 3, chained behind box 2 ("Profile and output from box 2"), cannot take box 2's
// output with the intents chosen, as the title of a cleared plot; "" when it can or box 3 is
// not chained. A soft proof in the left flow leaves monitor values in box 2, which box 2's
// profile does not describe (boxes 3 and 4 have no data); a round trip in the right flow reads
// the target as box 4's device values and has no place for box 2's output (box 4 has none).
std::string chain_problem(const MainWindowState& h);
// Whether `box` has no data for the reason chain_problem gives.
bool lost_to_chain(const MainWindowState& h, int box);

// How a box's gamut stands to a source box whose profile does not read RGB: `source`, the box
// is one (no device cube of RGB values to draw); `through_flow`, its data come from one
// through a flow's transform (its gamut is then the box's own); `none` otherwise.
enum class ColourSpaceFeed { none, source, through_flow };
ColourSpaceFeed colour_space_feed(const MainWindowState& h, int box);

// Fills `ctx` with both boxes' data (intarg/infind, outarg/outfind, CMYK flags) and sets
// `inprof`, `outprof` in the record. False when the call must end here: neither box has
// data ("No input or output target.") or a conversion failed; `pltOK` is then 0.
bool plot_source_data(MainWindowState& h, PlotContext& ctx);

}  // namespace cw
