// Which way the edge of a slanted-edge region runs, and the region turned so that it runs from
// top to bottom.
//
// An edge from top to bottom parts the left corners of the region from the right ones; an
// edge from left to right parts the top corners from the bottom ones. `rotatev` compares the
// means of four corner blocks (at most 8 x 8 pixels and a third of each side) of the last
// plane and transposes every plane when the top-bottom contrast is the larger.
#pragma once

#include <array>
#include <string>

#include "platform/core/array.h"

namespace cw {

struct RotatevResult {
    ColorArray img;  // transposed plane by plane when the edge ran from left to right
    int nht = 0;     // height of `img`
    int nwid = 0;    // width of `img`
    int rflag = 0;   // 1 when transposed
    std::string ornt = "Horizontal";  // "Vertical" when transposed
};

// A region less than 3 pixels high or wide has no corner blocks to compare: it comes back
// unchanged, "Horizontal".
RotatevResult rotatev(ColorArray img);

// The means of the four corner blocks of `nyy` rows by `nxx` columns of plane `plane`
// (0-based): upper left, upper right, lower left, lower right.
std::array<double, 4> corner_means(const ColorArray& img, int plane, int nyy, int nxx);

}  // namespace cw
