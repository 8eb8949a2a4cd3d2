// The corners of a chart region in an image, as the region selection and the region dialogs
// hand them on.
//
// Corners are 1-based image pixels [x y]: x the column (1 = leftmost), y the row (1 = the top
// row as the image is shown). A region marked by dragging is a rectangle along the image axes,
// given whole by `ul` and `lr`; a region whose corners were adjusted one by one may be any
// quadrilateral. Outside the selection a region travels as one `coord` row of eight numbers:
// ul_x, ul_y, lr_x, lr_y, ll_x, ll_y, ur_x, ur_y (not in clockwise order).
#pragma once

#include <array>

namespace cw {

using RoiPoint = std::array<int, 2>;  // [x y]

struct RoiCorners {
    RoiPoint ul{1, 1}, ur{1, 1}, ll{1, 1}, lr{1, 1};
    bool operator==(const RoiCorners&) const = default;
};

using RoiCoord = std::array<int, 8>;

// The rectangle from `ul` to `lr` (ul_x <= lr_x, ul_y <= lr_y): ll = [ul_x lr_y],
// ur = [lr_x ul_y].
RoiCorners axis_aligned(RoiPoint ul, RoiPoint lr);
// A whole image of W columns and H rows: [1 1] to [W H].
RoiCorners whole_image(int width, int height);

// The region's `coord` row.
RoiCoord coord_row(const RoiCorners& c);

// Columns and rows of the rectangle given by `ul` and `lr`, both ends counted (`x_sel`,
// `y_sel`).
int x_sel(const RoiCorners& c);
int y_sel(const RoiCorners& c);

}  // namespace cw
