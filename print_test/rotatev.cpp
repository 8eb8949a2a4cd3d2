/*
 * Averages small blocks in the corners of an image, compares left-right with top-bottom contrast,
 * and transposes the image when the second is larger. The decision rests on the last plane, but
 * the turn applies to all planes.
 */
#include "print_test/rotatev.h"

#include <algorithm>
#include <cmath>

namespace cw {

namespace {

double block_mean(const ColorArray& img, int plane, int row0, int col0, int rows, int cols) {
    double sum = 0;
    for (int r = row0; r < row0 + rows; ++r)
        for (int c = col0; c < col0 + cols; ++c) sum += img(r, c, plane);
    return sum / (double(rows) * cols);
}

}  // namespace

std::array<double, 4> corner_means(const ColorArray& img, int plane, int nyy, int nxx) {
    const int h = img.rows, w = img.cols;
    return {block_mean(img, plane, 0, 0, nyy, nxx), block_mean(img, plane, 0, w - nxx, nyy, nxx),
            block_mean(img, plane, h - nyy, 0, nyy, nxx), block_mean(img, plane, h - nyy, w - nxx, nyy, nxx)};
}

RotatevResult rotatev(ColorArray img) {
    RotatevResult out;
    out.nht = img.rows;
    out.nwid = img.cols;
    // Integer division: 20 rows give blocks of 6, and 24 or more give 8. Fewer than 3 give 0,
    // which would make `block_mean` divide by zero, hence the early return.
    const int nyy = std::min(img.rows / 3, 8), nxx = std::min(img.cols / 3, 8);
    if (nyy < 1 || nxx < 1 || img.chans < 1) {
        out.img = std::move(img);
        return out;
    }
    const std::array<double, 4> sq = corner_means(img, img.chans - 1, nyy, nxx);
    const double d1 = std::abs(sq[0] - sq[1]) + std::abs(sq[2] - sq[3]);
    const double d2 = std::abs(sq[0] - sq[2]) + std::abs(sq[1] - sq[3]);
    // Left corners at 0.2 and right ones at 0.8 give d1 = 1.2 and d2 = 0, so nothing turns. Ties
    // and NaN means also leave the image as it is.
    if (!(d2 > d1)) {
        out.img = std::move(img);
        return out;
    }
    ColorArray t(img.cols, img.rows, img.chans);
    for (int r = 0; r < img.rows; ++r)
        for (int c = 0; c < img.cols; ++c)
            for (int k = 0; k < img.chans; ++k) t(c, r, k) = img(r, c, k);
    out.img = std::move(t);
    std::swap(out.nht, out.nwid);
    out.rflag = 1;
    out.ornt = "Vertical";
    return out;
}

}  // namespace cw
