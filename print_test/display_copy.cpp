#include "print_test/display_copy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/parallel.h"
#include "platform/graphics/model/graphics.h"

namespace cw {

namespace {

// Where each output pixel's block starts along one axis of n source pixels (m + 1 bounds).
std::vector<int> block_bounds(int n, int m) {
    std::vector<int> b(m + 1);
    for (int i = 0; i <= m; ++i) b[i] = static_cast<int>(static_cast<long long>(i) * n / m);
    return b;
}

template <class T>
Image8 reduce(const Array3<T>& a, int out_w, int out_h, bool sixteen) {
    Image8 out(out_h, out_w, 3);
    const std::vector<int> xb = block_bounds(a.cols, out_w), yb = block_bounds(a.rows, out_h);
    const bool grey = a.chans != 3;
    // 16-bit grey shows its high bytes (summed below), 16-bit colour its values scaled to
    // 0..255.
    auto to8 = [&](double mean) {
        const double v = sixteen && !grey ? mean / 257 : mean;
        return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    parallel_parts(out_h, 8, [&](int first, int end) {
        std::vector<double> sums(static_cast<size_t>(out_w) * 3);
        for (int r = first; r < end; ++r) {
            std::fill(sums.begin(), sums.end(), 0.0);
            for (int y = yb[r]; y < yb[r + 1]; ++y) {
                const T* p = &a.data[a.index(y, 0, 0)];
                for (int c = 0; c < out_w; ++c)
                    for (int x = xb[c]; x < xb[c + 1]; ++x) {
                        const T* px = p + static_cast<size_t>(x) * a.chans;
                        double* s = &sums[3 * static_cast<size_t>(c)];
                        if (grey) {
                            s[0] += sixteen ? px[0] >> 8 : px[0];
                        } else {
                            s[0] += px[0];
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

DisplayCopy display_copy(const ImageArray& im, int max_width, int max_height) {
    DisplayCopy copy;
    if (im.empty() || max_width < 1 || max_height < 1) return copy;
    copy.width = im.cols();
    copy.height = im.rows();
    const double f = std::max({1.0, double(copy.width) / max_width, double(copy.height) / max_height});
    const int w = std::clamp(static_cast<int>(std::lround(copy.width / f)), 1, std::min(max_width, copy.width));
    const int h = std::clamp(static_cast<int>(std::lround(copy.height / f)), 1, std::min(max_height, copy.height));
    copy.rgb = im.is16() ? reduce(im.u16, w, h, true) : reduce(im.u8, w, h, false);
    return copy;
}

gfx::Handle show_display_copy(gfx::Handle ax, const DisplayCopy& copy) {
    if (copy.rgb.empty()) return {};
    // Centres of the copy's first and last pixels, in image pixels.
    const double sx = double(copy.width) / copy.rgb.cols, sy = double(copy.height) / copy.rgb.rows;
    return gfx::image(ax, copy.rgb,
                      {{"XData", {0.5 + sx / 2, copy.width + 0.5 - sx / 2}},
                       {"YData", {0.5 + sy / 2, copy.height + 0.5 - sy / 2}}});
}

}  // namespace cw
