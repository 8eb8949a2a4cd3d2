// What the a*b* maps share: the gamut map (plot type 3), the saturation map (type 4) and the
// colour-difference map (type 5). Each draws hue circles of the view's two boxes in the a*b*
// plane over a background of approximate colours, inside one remembered frame.
//
// A branch built on these pieces runs in three stages, so that a failed conversion leaves
// nothing behind:
//   1. convert: every colour conversion of the drawing (`input_lab`, `output_lab`), ending
//      the branch with false on the first failure, before any object exists;
//   2. frame: `ab_limits` (stored back in `lab2Daxis`); axes1's Position read while it is
//      still whole, for `draw_area_table`; then `ab_canvas` for the cleared and narrowed axes1
//      with its background and "+" grid, which returns `ax`;
//   3. draw: rings (`ring_a`, `ring_b`), areas and table, the limits set to the frame, legend,
//      markers, `draw_ab_arrows`, `draw_ab_labels`, title and axis labels.
//
// Rows and columns named here are 1-based, as the target's zones are.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/model/object.h"
#include "plot/plot_branch.h"
#include "plot/source_data.h"
#include "state/main_window_state.h"

namespace cw {

// [a* min, a* max, b* min, b* max]: the frame of a map, the layout of `lab2Daxis` and of the
// limits an axes reports.
using AbFrame = std::array<double, 4>;

// ---- colour conversions -------------------------------------------------------------------

// Device values of the input (output) box to L*a*b* through `inprof` (`outprof`), with the
// reading profile's CMYK flag (for_profile): "-t1 -i " profile " -o " `labtmpr`. nullopt when
// the engine failed (already shown and logged): the branch then ends with false.
std::optional<ColorArray> input_lab(const MainWindowState& h, const PlotContext& ctx,
                                    const ColorArray& device);
std::optional<ColorArray> output_lab(const MainWindowState& h, const PlotContext& ctx,
                                     const ColorArray& device);

// ---- hue circles --------------------------------------------------------------------------

// Columns `zone` of a box's data as a map reads them: 256 rows; data that do not hold the
// zone whole give the uniform grey of a box without data (zone_of).
ColorArray map_zone(const ColorArray& box, Zone zone);

// Rows `rows` of a 256-row zone, stacked: rows.size() x zone columns x channels.
ColorArray zone_rows(const ColorArray& zone, const std::vector<int>& rows);

// Zone row of HSL lightness L in a band whose lightness falls down the rows (zone_s1):
// round(1 + (1 - L) * 255). The lightness levels 0.9, 0.7, 0.5, 0.3, 0.1 give 26, 78, 129,
// 180, 231 (1 - 0.9 lies just below 0.1).
int lightness_row(double L);
// The six rings of the saturation and difference maps, S = 1.0, 0.8, ... 0.0: rows 1, 52,
// 103, 154, 205, 256.
std::vector<int> saturation_ring_rows();

// Ring samples per output outline: 258 closes on sample 1 (type 3), 260 on samples 1 and 2
// (types 4 and 5).
inline constexpr int kGamutRing = 258, kSaturationRing = 260;

// Row `row` of a zone as a closed, smoothed outline of `keep` samples: the 256 samples
// extended cyclically by four at each end, channels 1 to 3 smoothed with 1/4, 1/2, 1/4
// (a fourth, CMYK channel stays as it is), and the middle `keep` samples kept. 258 gives the
// smoothed sample 256, samples 1 to 256 and sample 1 again; 260 gives 255, 256, 1 to 256, 1,
// 2. Smoothing the device values costs no extra conversion and evens out the seam.
ColorArray closed_ring(const ColorArray& zone, int row, int keep);
// Several rows: rows.size() x keep x channels.
ColorArray closed_rings(const ColorArray& zone, const std::vector<int>& rows, int keep);

// The 13 marker samples (`sgvort`) on an outline of n samples: round(linspace(3, n - 2, 13)):
// 3, 24, 45, ... 256 for 258 samples; 3, 24, 46, ... 258 for 260.
std::vector<int> sgvort(int n);

// Area enclosed by row `k` (0-based) of an L*a*b* array, a* against b*, closed from its last
// point to its first (square a*b* units); one area per row.
double ring_area(const ColorArray& lab, int k);
std::vector<double> ring_areas(const ColorArray& lab);

// The points of row `k` (0-based) of an L*a*b* array: a* and b*, for drawing.
std::vector<double> ring_a(const ColorArray& lab, int k);
std::vector<double> ring_b(const ColorArray& lab, int k);

// ---- the frame ----------------------------------------------------------------------------

// Integer limits around every a* and b* of `labs` (non-finite values skipped): floor - 1
// and ceil + 1, joined with the remembered frame (`lab2Daxis`; [0 0 0 0] is none and takes
// part all the same, so the origin is always inside). The caller stores the result back in
// `lab2Daxis`: the frame only widens until the rescale button clears it.
AbFrame ab_limits(std::initializer_list<std::reference_wrapper<const ColorArray>> labs,
                  const AbFrame& remembered);

// The "+" grid's extent on one axis: 20 * fix(0.98 * lim / 20), the multiples of 20 just
// inside the limits ([-101 121] gives [-80 100]).
std::array<double, 2> grid_extent(double lo, double hi);

// The look of a map: background, "+" grid and texts.
struct AbLook {
    // Background L*: from `L_low` in the row of lowest b* to `L_high` in the row of highest
    // b*, times a factor falling from 1 in the column of lowest a* to `a_factor`.
    double L_low = 60, L_high = 86, a_factor = 1;
    // "+" grey: `grid_grey` at the lowest row of marks, `grid_grey` + `grid_rise` at the
    // highest.
    double grid_grey = 0.55, grid_rise = 0.15;
    Rgb text_colour{0.2, 0.2, 0.4};  // the Input and Output texts
    std::string font_weight = "normal";
    Rgb date_colour{0, 0, 0};
    double date_x = 0.45;  // the date's x as a fraction of `ax` from its left end
    // A box behind the Input, Output and date texts, where lines drawn over the map would
    // otherwise run through them. Unset: a box of the map's own background colour where the
    // text stands (the gamut outlines and "+" marks pass beneath it).
    std::optional<Rgb> text_background;
};
// Plot type 3.
AbLook gamut_map_look();
// Plot types 4 and 5: a light view for an odd `lab2dv`, a dark one for an even.
bool is_dark_view(int lab2dv);
AbLook saturation_map_look(int lab2dv);

// The background: one pixel per unit of a* and b* over the frame, 8-bit sRGB of the look's
// L* (first row at the lowest b*).
Image8 ab_background(const AbFrame& frame, const AbLook& look);
// The background's colour at (a*, b*) of that frame.
Rgb ab_background_colour(const AbFrame& frame, const AbLook& look, double a, double b);

// The narrowed place of axes1 under its title and above its area table: `axpos` (pixels)
// moved right by 0.1 and up by 0.15 of its size, 0.8 as wide and 0.81 as high.
Position ab_newpos(const Position& axpos);

// Prepares axes1 for a map and draws its background: renderer "painters" and rotation off,
// axes cleared and visible at `ab_newpos` of `axpos` (left where it is while `axpos` is
// unset, so repeated drawings never shrink it), the background image with its pixel centres
// on the frame's integers, y upward, held, and the "+" grid. Returns `ax`, the limits the image produced (half a unit beyond the
// frame), from which the texts are placed. The branch sets the limits to the frame itself
// once its rings are drawn.
AbFrame ab_canvas(MainWindowState& h, gfx::Handle axes1, const AbFrame& frame, const AbLook& look);

// ---- area table (types 3 and 4) -------------------------------------------------------------

// The three lines of type 3, levels left to right from L = 0.1 to 0.9 (`gideal` and `garea` are
// given in drawing order, 0.9 first): "L (HSL lightness)    0.1     0.3 ...", "Area (ideal)
// ...", "Area (measured)  ...", columns aligned in a fixed-width font.
std::vector<std::string> gamut_area_table(const std::vector<double>& gideal,
                                          const std::vector<double>& garea);
// The three lines of type 4, rings left to right from S = 0.0 to 1.0 (areas in drawing
// order, S = 1.0 first): "S (HSL Sat @ L=0.50)  0.0    0.2 ...", every first column ending
// at character 25.
std::vector<std::string> saturation_area_table(double lightvar, const std::vector<double>& gideal,
                                               const std::vector<double>& garea);

// Place of the table axes (normalized window units) for axes1 at `axes_pos` (its normalized
// Position before the narrowing): the free band between the narrowed plot's x label and the
// controls under the plot, bottom 0.055 below axes1's, 0.12 high.
std::array<double, 4> area_table_position(const std::vector<double>& axes_pos);

// The area table's axes carry this tag: every new drawing of the plot deletes them.
inline constexpr const char* kAreaTableTag = "area_table";

// The table: an invisible axes at `area_table_position`, stored in `sz_harea` (where the next
// drawing finds and deletes it) and `harea`, holding `lines` as one text at (0.05, 0.4) of it
// in "FixedWidth" at `dfz` - 2. axes1 is current again afterwards. `axes_pos` as above.
gfx::Handle draw_area_table(MainWindowState& h, gfx::Handle axes1,
                            const std::vector<double>& axes_pos,
                            const std::vector<std::string>& lines);

// ---- arrows -------------------------------------------------------------------------------

// The 25 arrow columns of a zone, round(linspace(1, 256, 25)): 1, 12, 22, ... 256; the 25th
// repeats the first hue and gets no arrow.
std::vector<int> arrow_columns();
// The zone row of the arrows at slider position `vectab`: 1 + round(255 * (1 - vectab)), the
// row of lightness (type 3) or saturation (types 4, 5) `vectab`.
int arrow_row(double vectab);
// Row `row` of a zone at the arrow columns: 25 x 1 x channels.
ColorArray arrow_samples(const ColorArray& zone, int row);
// Hue of arrow m (1..24): hue (m - 1)/24, saturation 1, lightness 0.5.
Rgb arrow_hue(int m);
// Arrows 1 to 24 from the input points to the output points (L*a*b* lists of 25), at their
// true length, arrow m in `colour(arrow_hue(m))`. Returns the 24 arrow objects.
std::vector<gfx::Handle> draw_ab_arrows(gfx::Handle ax, const ColorArray& from, const ColorArray& to,
                                        const std::function<Rgb(const Rgb&)>& colour);

// ---- colours and texts ---------------------------------------------------------------------

// One HSL colour (hue as a fraction of a turn) as RGB.
Rgb hsl_colour(double hue, double saturation, double lightness);

// "Input:  " and "Output: " with the two boxes' `iccname`, right-aligned near the top right
// corner of `ax`, and `daterun` near its bottom, all at `dfz` - 2 in the look's colours and
// weight; names are shown literally (no TeX).
void draw_ab_labels(gfx::Handle ax, const MainWindowState& h, const PlotContext& ctx,
                    const AbFrame& ax_limits, const AbLook& look);

}  // namespace cw
