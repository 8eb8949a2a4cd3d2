// The pieces of a chart-region preview, shared by the region dialogs: the part of the image
// shown, the red outline one pixel outside the region, the magenta centre mark, the cyan patch
// squares, the cyan cross of the star chart, the region size text and the picture itself.
//
// A preview shows a window of the image, rows `top`..`bottom` and columns `left`..`right`; an
// image pixel (x, y) lies at window coordinates (x - left + 1, y - top + 1), the axes showing
// the window with square pixels and pixel centres at whole coordinates. Everything below works
// in window coordinates except the window itself.
//
// The geometry is pure (tests check it by the number); the draw_ functions add objects to an
// axes in the order a preview draws them: picture, outline, centre mark, squares, cross.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/model/object.h"
#include "platform/image_io/image_io.h"
#include "print_test/display_copy.h"
#include "print_test/patch_layout.h"
#include "print_test/roi.h"

namespace cw {

// The window of a W x H image that a preview shows. Zoomed in: the region widened by the
// margins (`hmarg` rows, `wmarg` columns) and kept inside the image, each side taken from the
// outermost corner on that side, so that edges moved past each other are still both shown.
// Zoomed out: the whole image.
PixelBlock preview_window(const RoiCorners& region, int width, int height, int hmarg, int wmarg, bool zoomin);

// The zoom margins of a W x H image: 0.015 of the rows (columns), rounded, at least 15.
int zoom_margin(int pixels);

// The outline's corners in window coordinates: one pixel outside the region on every side,
// the top and left sides kept at 1 or more (a region at the image's edge is outlined on the
// window's first row or column), the bottom and right sides one beyond the region's last row
// and column (beyond the shown image when the region reaches the image's edge, where the axes
// clip them).
struct OutlineQuad {
    std::array<double, 2> ul, ur, ll, lr;  // [x y]
    bool operator==(const OutlineQuad&) const = default;
};
OutlineQuad outline_corners(const RoiCorners& region, const PixelBlock& window);

// The rows (lintop..linbot) and columns (linleft..linright) that an axis-aligned outline
// encloses, the outline included: the block a zoomed-out preview tints.
PixelBlock outline_block(const OutlineQuad& q);

// The centre mark: a plus sign of whole points about (x, y), reaching `half` points each way.
// The centre is the middle of the outline's sides, rounded half away from zero; `half` is the
// outline's smaller side divided by `divisor`, rounded down. A negative `half` (edges moved
// past each other) draws no mark.
struct CentreMark {
    int x = 0, y = 0, half = 0;
    bool operator==(const CentreMark&) const = default;
};
CentreMark centre_mark(const OutlineQuad& q, int divisor);

// The star chart's cross: a vertical line at x = `x` from y = `lo` to `hi` and a horizontal
// line at y = `y` from x = `lf` to `rt`, over the middle 30 % of the outline. Only for the
// identifier "star" spelled exactly so.
struct StarCross {
    double x = 0, y = 0, lo = 0, hi = 0, lf = 0, rt = 0;
};
StarCross star_cross(const OutlineQuad& q);
bool draws_star_cross(const std::string& prog);

// "(" x_sel "x" y_sel and "of " W "x" H " pixels)", x_sel and y_sel from `ul` and `lr`.
std::array<std::string, 2> region_size_text(const RoiCorners& region, int width, int height);

// A coordinate typed into a box as a whole pixel: exactly one finite number, rounded half
// away from zero; nothing is evaluated ("1+1" is no number).
std::optional<int> typed_pixel(const std::string& text);

// ---- drawing -------------------------------------------------------------------------------

// The picture itself is display_copy(image, window, tint block or none, the axes' width and
// height in screen pixels), drawn with show_display_copy (display_copy.h): a grey image shows
// grey v/255 for a value v, a 16-bit grey one by its high bytes.

// Four red lines of width 1: lower-left to lower-right, upper-left to upper-right, lower-left
// to upper-left, lower-right to upper-right.
std::vector<gfx::Handle> draw_outline(gfx::Handle ax, const OutlineQuad& q);
// Two magenta lines of width 1 through the 2 half + 1 whole points of each arm (none for a
// negative half).
std::vector<gfx::Handle> draw_centre_mark(gfx::Handle ax, const CentreMark& m);
// Every rectangle moved into the window and drawn as four cyan sides, (left, bottom) to
// (right, bottom) to (right, top) to (left, top) and back, at the default line width, all in
// one line object (sides of different patches apart). No object for an empty layout.
gfx::Handle draw_patch_squares(gfx::Handle ax, const std::vector<PatchRect>& squares, const PixelBlock& window);
// Two cyan lines of width 1.
std::vector<gfx::Handle> draw_star_cross(gfx::Handle ax, const StarCross& c);

// The axes as a preview wants them: no box, ticks or labels, square pixels, the limits tight
// around the window's picture.
void fit_preview_axes(gfx::Handle ax);

}  // namespace cw
