// Plot type 6: the hue-lightness difference map. The Delta entry `difplt` between the output
// and the input of the view over the hue-lightness plane of zone_satvar (256 HSL hues across,
// HSL lightness falling from 1 to 0 down the rows, at the saturation slider's `satvar`), over
// the output's colours as the monitor shows them, lightened by `hslight`. `HLview` chooses
// the view:
//   1 "2D HL (HSL) axes"  an image over HSL hue and lightness, "+" marks, labelled contours;
//   2 "3D HL (HSL) axes"  the map as a lit surface over the same grid, contours lying on it;
//   3 "2D H*L* axes"      as 1, each sample placed at the input's CIELAB hue h* and L*;
//   4 "3D H*L* axes"      as 2 over h* and L*.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "plot/plot_branch.h"
#include "state/main_window_state.h"

namespace cw {

// The branch of plot type 6. The zone is zone_satvar, or zone_s1 in print-test mode (the
// result of a print test holds no other zone at full saturation), where the surfaces show the
// smoothed map. The 3-D views write `hl3dax` (their z range, only widened until rescale),
// `flight` and `lightsurf` (the surface alone); the 2-D views leave them. `reflab` and
// `samplab` of the record stay as they are. False, with nothing drawn, when a conversion
// failed.
bool hl_difference_map(MainWindowState& h, const PlotContext& ctx);

// The hue unit of views 3 and 4: h* in sixths of a turn, 3 / pi times the angle in radians.
inline constexpr double kHueSixths = 0.954929658551372;

// The h*-L* place of every sample of the input's zone `reflab` (256 rows): channel 1 L*
// capped at 100, channel 2 chroma C*, channel 3 h* in 0..6. Each row's hue is unwrapped by one
// step (6 added after its largest fall), rows 1, 255 and 256 are extrapolated from their
// neighbours, and the samples whose hue passed a full turn are taken modulo 6 and moved to the
// front of their row, in the result, `reflab` and `samplab` alike, so that every array stays
// aligned sample by sample; h* is then held to 0..6.
ColorArray hue_lightness_coords(ColorArray& reflab, ColorArray& samplab);

// Ticks and their labels; a label list shorter than its ticks starts again from the front.
struct TickTable {
    std::vector<double> ticks;
    std::vector<std::string> labels;
};
// x: hue columns R Y G C B M (views 1 and 2) or h* with a label every 90 degrees (3 and 4).
TickTable hl_xticks(int HLview);
// y of views 1 and 2: HSL lightness 100 at row 0 down to 0 at row 255.
TickTable hl_yticks();

// The two title lines: "HL Color differences for S = 0.333;  L(HSL) from 0 to 1" (views 1,
// 2; "h*L* Color ..." for 3, 4), `satvar` with at most three significant digits, then the
// map's title and the boxes, "\DeltaE*_a_b  [1,2]".
std::string hl_title(int HLview, double satvar, const std::string& pltitle, int mplt, int nplt);

// The axes' grey, lighter with the background image.
double hl_axes_grey(double hslight);
// The grey of a "+" mark standing where the lightness is `lightness` (0..100): lighter where
// the image is lighter, all 0.85 on a white background (`hslight` 1).
double hl_mark_grey(double hslight, double lightness);

// The contour levels of a map: round automatic levels within its range, less those within
// 0.05 of zero (in the map's unit), where a near-identical flow shows only the rounding of
// its conversions. Empty: no contour lines.
std::vector<double> hl_levels(const Matrix& map);

// The 12 hue columns of view 2's profile lines: round(1 + k * 256/12), k = 0..11.
std::vector<int> hl_profile_columns();

}  // namespace cw
