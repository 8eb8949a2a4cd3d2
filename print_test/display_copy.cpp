/*
 * Shrinks a block of an image to window size by averaging whole blocks of source pixels, and draws
 * the result over the original pixel extent. A request is first clipped to the image; copy_size
 * then fixes the output size, block_bounds the source pixels behind each output pixel, and bands
 * of output rows are averaged in parallel. The width and height kept beside the bitmap are those
 * of the clipped part, and the drawing step needs them to place the smaller picture in image
 * coordinates.
 */
#include "print_test/display_copy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/parallel.h"
#include "platform/graphics/model/graphics.h"

namespace cw {

namespace {

// The part `win` of `a` (0-based first row and column, rows x cols) averaged down to
// out_w x out_h. Pixels of the part in `tint` (0-based, relative to the part) count 255 in
// their first plane.
struct Part {
    int row0 = 0, col0 = 0, rows = 0, cols = 0;
};
struct Tint {
    int row0 = 0, row1 = -1, col0 = 0, col1 = -1;  // inclusive; empty when row1 < row0
};

template <class T>
Image8 reduce(const Array3<T>& a, const Part& win, const Tint& tint, int out_w, int out_h, bool sixteen) {
    Image8 out(out_h, out_w, 3);
    // copy_size never enlarges, so there are at least as many source pixels as output pixels on
    // both axes and each block holds at least one. The division by n below relies on that.
    const std::vector<int> xb = block_bounds(win.cols, out_w), yb = block_bounds(win.rows, out_h);
    const bool grey = a.chans != 3;
    // 16-bit grey shows its high bytes (summed below), 16-bit colour its values scaled to
    // 0..255.
    auto to8 = [&](double mean) {
        // 65535 / 257 is exactly 255, so full scale maps to full scale.
        const double v = sixteen && !grey ? mean / 257 : mean;
        return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    const T tinted = 255;
    parallel_parts(out_h, 8, [&](int first, int end) {
        // Each band has its own sums and writes only its own rows of `out`, so the bands need no
        // locking.
        std::vector<double> sums(static_cast<size_t>(out_w) * 3);
        for (int r = first; r < end; ++r) {
            std::fill(sums.begin(), sums.end(), 0.0);
            for (int y = yb[r]; y < yb[r + 1]; ++y) {
                const T* p = &a.data[a.index(win.row0 + y, win.col0, 0)];
                const bool tint_row = y >= tint.row0 && y <= tint.row1;
                for (int c = 0; c < out_w; ++c)
                    for (int x = xb[c]; x < xb[c + 1]; ++x) {
                        const T* px = p + static_cast<size_t>(x) * a.chans;
                        const T first_plane = tint_row && x >= tint.col0 && x <= tint.col1 ? tinted : px[0];
                        double* s = &sums[3 * static_cast<size_t>(c)];
                        if (grey) {
                            // The shift comes before the averaging, so a tinted 16-bit grey sample
                            // (255 >> 8) counts as 0 and shows black.
                            s[0] += sixteen ? first_plane >> 8 : first_plane;
                        } else {
                            s[0] += first_plane;
                            s[1] += px[1];
                            s[2] += px[2];
                        }
                    }
            }
            for (int c = 0; c < out_w; ++c) {
                const double n = double(yb[r + 1] - yb[r]) * (xb[c + 1] - xb[c]);
                const double* s = &sums[3 * static_cast<size_t>(c)];
                for (int k = 0; k < 3; ++k) out(r, c, k) = to8((grey ? s[0] : s[k]) / n);
            }
        }
    });
    return out;
}

}  // namespace

std::vector<int> block_bounds(int n, int m) {
    std::vector<int> b(m + 1);
    // With n = 10 and m = 4 the bounds are 0, 2, 5, 7, 10: blocks of 2, 3, 2 and 3 pixels with no
    // gap or overlap. The product is taken in 64 bits, as it can exceed an int.
    for (int i = 0; i <= m; ++i) b[i] = static_cast<int>(static_cast<long long>(i) * n / m);
    return b;
}

std::array<int, 2> copy_size(int width, int height, int max_width, int max_height) {
    // A 6000 x 4000 image in 1200 x 900 gives factors 5 and 4.44; the larger wins and the copy is
    // 1200 x 800. The 1.0 prevents enlargement, and the clamp keeps a very thin image at least one
    // pixel wide.
    const double f = std::max({1.0, double(width) / max_width, double(height) / max_height});
    return {std::clamp(static_cast<int>(std::lround(width / f)), 1, std::max(1, std::min(max_width, width))),
            std::clamp(static_cast<int>(std::lround(height / f)), 1, std::max(1, std::min(max_height, height)))};
}

DisplayCopy display_copy(const ImageArray& im, int max_width, int max_height) {
    return display_copy(im, {1, im.rows(), 1, im.cols()}, std::nullopt, max_width, max_height);
}

DisplayCopy display_copy(const ImageArray& im, const PixelBlock& window, const std::optional<PixelBlock>& tint,
                         int max_width, int max_height) {
    DisplayCopy copy;
    const PixelBlock w{std::max(window.top, 1), std::min(window.bottom, im.rows()), std::max(window.left, 1),
                       std::min(window.right, im.cols())};
    if (im.empty() || w.rows() < 1 || w.cols() < 1 || max_width < 1 || max_height < 1) return copy;
    copy.width = w.cols();
    copy.height = w.rows();
    const auto [cw, ch] = copy_size(copy.width, copy.height, max_width, max_height);
    const Part part{w.top - 1, w.left - 1, w.rows(), w.cols()};
    Tint t;
    // The tint needs no clipping: it is only compared with positions inside the part, so anything
    // beyond simply never matches.
    if (tint) t = {tint->top - 1, tint->bottom - 1, tint->left - 1, tint->right - 1};
    copy.rgb = im.is16() ? reduce(im.u16, part, t, cw, ch, true) : reduce(im.u8, part, t, cw, ch, false);
    return copy;
}

gfx::Handle show_display_copy(gfx::Handle ax, const DisplayCopy& copy) {
    if (copy.rgb.empty()) return {};
    // Centres of the copy's first and last pixels, in image pixels.
    const double sx = double(copy.width) / copy.rgb.cols, sy = double(copy.height) / copy.rgb.rows;
    // For 6000 columns shown as 1200, sx is 5 and the centres are 3 and 5998, which puts the
    // picture's edges at 0.5 and 6000.5.
    return gfx::image(ax, copy.rgb,
                      {{"XData", {0.5 + sx / 2, copy.width + 0.5 - sx / 2}},
                       {"YData", {0.5 + sy / 2, copy.height + 0.5 - sy / 2}}});
}

}  // namespace cw
