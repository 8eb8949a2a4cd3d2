#include "print_test/lightened_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/parallel.h"
#include "platform/numerics/filter.h"

namespace cw {

namespace {

// The sharpening kernel divided by the sum of its elements, written exactly.
Matrix sharpening_kernel() {
    Matrix h(3, 3, 1, 0);
    h(0, 0) = h(0, 2) = h(2, 0) = h(2, 2) = -1;
    h(1, 1) = 5;
    return h;
}

PixelBlock inside(const ImageArray& im, const PixelBlock& w) {
    return {std::max(w.top, 1), std::min(w.bottom, im.rows()), std::max(w.left, 1), std::min(w.right, im.cols())};
}

// Rows first..end-1 (0-based, within the window) of the plane the view sharpens, as doubles.
template <class T>
Matrix plane_rows(const Array3<T>& a, const PixelBlock& w, int first, int end, bool sixteen) {
    const int plane = a.chans >= 3 ? 1 : 0;
    Matrix out(end - first, w.cols(), 1);
    for (int r = first; r < end; ++r) {
        const T* src = &a.data[a.index(w.top - 1 + r, w.left - 1, plane)];
        double* dst = &out.data[static_cast<size_t>(r - first) * out.cols];
        for (int c = 0; c < out.cols; ++c) dst[c] = sixteen ? double(src[static_cast<size_t>(c) * a.chans] >> 8)
                                                            : double(src[static_cast<size_t>(c) * a.chans]);
    }
    return out;
}

// Rows first..end-1 of the sharpened, clamped window: the rows around them taken along, so
// that the filter sees the window's own neighbours and zeros only beyond the window.
Matrix sharpened_rows(const ImageArray& im, const PixelBlock& w, int first, int end) {
    static const Matrix kernel = sharpening_kernel();
    const int from = std::max(first - 1, 0), to = std::min(end + 1, w.rows());
    const Matrix src = im.is16() ? plane_rows(im.u16, w, from, to, true) : plane_rows(im.u8, w, from, to, false);
    const Matrix f = filter2(kernel, src);
    Matrix out(end - first, w.cols(), 1);
    const size_t skip = static_cast<size_t>(first - from) * w.cols();
    for (size_t i = 0; i < out.size(); ++i) out.data[i] = std::clamp(f.data[skip + i], 0.0, 255.0);
    return out;
}

}  // namespace

std::vector<double> lightmap() {
    std::vector<double> map(256);
    for (int k = 0; k < 256; ++k) map[k] = std::sqrt(k / 255.0);
    return map;
}

double lightmap_grey(double v) {
    static const std::vector<double> map = lightmap();
    const int k = std::clamp(static_cast<int>(std::floor(v)), 1, 256);  // the map's row, from 1
    return map[k - 1];
}

Matrix lightened_plane(const ImageArray& im, const PixelBlock& window) {
    const PixelBlock w = inside(im, window);
    if (im.empty() || w.rows() < 1 || w.cols() < 1) return {};
    return sharpened_rows(im, w, 0, w.rows());
}

DisplayCopy lightened_copy(const ImageArray& im, const PixelBlock& window, int max_width, int max_height) {
    DisplayCopy copy;
    const PixelBlock w = inside(im, window);
    if (im.empty() || w.rows() < 1 || w.cols() < 1 || max_width < 1 || max_height < 1) return copy;
    copy.width = w.cols();
    copy.height = w.rows();
    const auto [cw, ch] = copy_size(copy.width, copy.height, max_width, max_height);
    copy.rgb = Image8(ch, cw, 3);
    const std::vector<int> xb = block_bounds(w.cols(), cw), yb = block_bounds(w.rows(), ch);
    // The grey of every value the clamped plane can hold, by its whole part.
    std::array<double, 256> grey{};
    for (int v = 0; v < 256; ++v) grey[v] = 255 * lightmap_grey(v);
    constexpr int kStripRows = 32;  // source rows sharpened at once
    parallel_parts(ch, 4, [&](int first, int end) {
        std::vector<double> sums(cw);
        int r = first;
        while (r < end) {
            // Whole copy rows, at least kStripRows source rows when there are so many.
            int last = r + 1;
            while (last < end && yb[last] - yb[r] < kStripRows) ++last;
            const Matrix strip = sharpened_rows(im, w, yb[r], yb[last]);
            for (int out_row = r; out_row < last; ++out_row) {
                std::fill(sums.begin(), sums.end(), 0.0);
                for (int y = yb[out_row]; y < yb[out_row + 1]; ++y) {
                    const double* row = &strip.data[static_cast<size_t>(y - yb[r]) * strip.cols];
                    for (int c = 0; c < cw; ++c)
                        for (int x = xb[c]; x < xb[c + 1]; ++x) sums[c] += grey[static_cast<int>(row[x])];
                }
                const double rows_in = yb[out_row + 1] - yb[out_row];
                for (int c = 0; c < cw; ++c) {
                    const auto v = static_cast<uint8_t>(
                        std::clamp(std::lround(sums[c] / (rows_in * (xb[c + 1] - xb[c]))), 0L, 255L));
                    for (int k = 0; k < 3; ++k) copy.rgb(out_row, c, k) = v;
                }
            }
            r = last;
        }
    });
    return copy;
}

}  // namespace cw
