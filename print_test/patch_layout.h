// Where the measured patches of a test chart lie in an image: `make_squares`.
//
// Each supported chart type has a fixed layout: its patch centres and sizes are stored as
// chart fractions (u from 0 at the left edge to 1 at the right edge, v from 0 at the top edge
// to 1 at the bottom edge, as the chart is seen on screen). One corner model turns them into
// whole-pixel rectangles for any quadrilateral region: each centre is interpolated
// bilinearly between the four corners, each size taken from the region's mean width and
// height, so every rectangle stays axis-aligned in the image. A radial lens-distortion remap
// of the centres may follow.
//
// The chart type is named by an identifier compared without regard to case (see
// patch_layout.cpp for the dispatch table, first match wins). Many layouts turn with the
// region: a region wider than tall (the sum of its top and bottom edge widths above the sum
// of its side heights) is landscape, any other portrait, and a portrait region gets the
// landscape layout turned a quarter turn.
//
// Only the step strips ("Graywe..." and "chartbundle_6") read anything: their patch count,
// key `stepatch` of the settings file (section "q13" or "graywedge"), default 20. Nothing is
// kept between calls.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/array.h"
#include "print_test/roi.h"

namespace cw {

// One patch: an axis-aligned rectangle of whole image pixels. `bottom` is the larger row
// number (the patch's lower edge on screen), `top` the smaller.
struct PatchRect {
    int left = 0, right = 0, bottom = 0, top = 0;
    bool operator==(const PatchRect&) const = default;
};

struct PatchLayout {
    // One rectangle per patch, in patch-number order; empty for an identifier that is not
    // recognised (and for a step strip of no patches).
    std::vector<PatchRect> squares;
    // The patch numbering: for the grid charts a rows x columns matrix whose cell holds the
    // number of the patch there (0 where none is), rows from the top of the landscape chart;
    // for the ring, strip and circle charts and "SQ-16" the row 1..n; the single value 0 for
    // the whole-chart and star layouts and for an identifier not recognised.
    Array3<int> sq_num;
};

// One patch of a layout in chart fractions: centre (u, v), width as a share of the chart's
// mean width, height as a share of its mean height.
struct PatchFraction {
    double u = 0, v = 0, w = 0, h = 0;
};

// The patch layout of chart type `progm` in the region `corners`.
//  cflag     0: patch sizes from the fill factor; anything else: the layout's fixed enlarged
//            patches
//  fillf     the linear share of a patch cell that a patch covers (for cflag 0)
//  file_ini  settings file of the step strips; a file that does not exist gives 20 patches
//  distort   lens-distortion coefficient; the centres are remapped when |distort| > 0.001
//            (tan form above, atan form below; from pi/2 up the remap is skipped with a
//            console line)
//  sz_im     image [rows columns]; its middle is the centre of the remap (a 0 entry: the mean
//            of the patch centres)
// An identifier not recognised (and, for "circle..", a count that is not one of 7 8 9 10 12
// 16 20 written in its characters 8 and 9) prints the identifier followed by
// ": Program not recognized" and gives the empty layout.
PatchLayout make_squares(const std::string& progm, const RoiCorners& corners, double cflag, double fillf,
                         const std::string& file_ini, double distort = 0,
                         std::array<int, 2> sz_im = {0, 0});

// The layout in chart fractions alone, before the corner model: what `make_squares` places.
// `landscape` chooses the orientation of the layouts that turn. `recognised` is false for an
// identifier that has no layout.
struct FractionLayout {
    bool recognised = false;
    std::vector<PatchFraction> fc;
    Array3<int> sq_num;
};
FractionLayout patch_fractions(const std::string& progm, bool landscape, double cflag, double fillf,
                               const std::string& file_ini);

// The region is landscape: (ur x + lr x) - (ul x + ll x) > (ll y + lr y) - (ul y + ur y).
bool landscape_region(const RoiCorners& corners);

// The patch count a step strip reads: key `stepatch` of `section` in `file_ini`, 20 when the
// file, the key or a number is missing, at most kMaxStepPatches.
inline constexpr int kMaxStepPatches = 1000;
int step_patch_count(const std::string& file_ini, const std::string& section);

}  // namespace cw
