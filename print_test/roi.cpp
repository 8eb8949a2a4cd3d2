/*
 * Builds a region's corners from two opposite points and derives its coordinate row and inclusive
 * sizes.
 */
#include "print_test/roi.h"

namespace cw {

RoiCorners axis_aligned(RoiPoint ul, RoiPoint lr) {
    return {ul, {lr[0], ul[1]}, {ul[0], lr[1]}, lr};
}

RoiCorners whole_image(int width, int height) { return axis_aligned({1, 1}, {width, height}); }

RoiCoord coord_row(const RoiCorners& c) {
    return {c.ul[0], c.ul[1], c.lr[0], c.lr[1], c.ll[0], c.ll[1], c.ur[0], c.ur[1]};
}

// Both ends count: columns 3 to 10 make 8.
int x_sel(const RoiCorners& c) { return c.lr[0] - c.ul[0] + 1; }
int y_sel(const RoiCorners& c) { return c.lr[1] - c.ul[1] + 1; }

}  // namespace cw
