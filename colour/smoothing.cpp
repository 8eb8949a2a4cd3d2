#include "colour/smoothing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/numfmt.h"
#include "platform/numerics/filter.h"

namespace cw {

Matrix smooth2(const Matrix& kernel, const Matrix& fnin) {
    if (kernel.chans != 1 || fnin.chans != 1 || kernel.empty() || fnin.empty()) return {};
    constexpr int pad = 4;
    const int R = fnin.rows, C = fnin.cols;
    Matrix padded(R + 2 * pad, C + 2 * pad, 1);
    for (int i = 0; i < padded.rows; ++i) {
        const int r = std::clamp(i - pad, 0, R - 1);
        for (int j = 0; j < padded.cols; ++j)
            padded(i, j) = fnin(r, std::clamp(j - pad, 0, C - 1));
    }
    const Matrix full = filter2(kernel, padded, FilterShape::same);
    Matrix out(R, C, 1);
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) out(i, j) = full(i + pad, j + pad);
    return out;
}

Matrix smoothp(const Matrix& fnin, int width) {
    const int w = width % 2 == 0 ? width + 1 : width;
    if (w < 3 || fnin.empty()) return fnin;
    const int h = (w - 1) / 2;

    // Binomial coefficients C(w - 1, 0 .. w - 1) divided by their sum 2^(w - 1), halved row by
    // row of Pascal's triangle: the same exact values, and no overflow for wide kernels.
    std::vector<double> pascal(w, 0.0);
    pascal[0] = 1;
    for (int k = 1; k < w; ++k)
        for (int i = k; i >= 0; --i) pascal[i] = (pascal[i] + (i > 0 ? pascal[i - 1] : 0)) / 2;

    const bool vector = fnin.rows == 1 || fnin.cols == 1;
    const Matrix in = vector ? fnin : to_list(fnin);  // column order
    const int L = static_cast<int>(in.size());
    Matrix out(in.rows, in.cols, 1, 0.0);
    for (int i = 0; i < w; ++i)
        for (int k = 0; k < L; ++k)
            out.data[k] += pascal[i] * in.data[std::clamp(k + i - h, 0, L - 1)];
    return vector ? out : from_list(out, fnin.rows, fnin.cols);
}

namespace {

// Where output samples fall on one source axis of n samples: the two neighbours (0-based)
// and the weight of the second.
struct Axis {
    std::vector<int> lo, hi;
    std::vector<double> w;
};

Axis axis_positions(int n_src, int n_out) {
    Axis a;
    const double factor = static_cast<double>(n_src - 1) / (n_out - 1);
    for (int i = 0; i < n_out; ++i) {
        const double g = i * factor;
        double u = 1 + g;
        // The last position is the last source sample. It can come out a rounding step below
        // it (4 rows to 48 gives 3.9999999999999996), so it is rounded, not truncated: a
        // truncated one would repeat the next-to-last source row.
        if (i == n_out - 1) u = std::round(u);
        a.lo.push_back(static_cast<int>(std::floor(u)) - 1);
        a.hi.push_back(static_cast<int>(std::ceil(u)) - 1);
        a.w.push_back(g - std::trunc(g));
    }
    return a;
}

template <class T>
ColorArray rescale(const Array3<T>& data, const std::array<int, 2>& newsize) {
    if (data.chans != 1 && data.chans != 3 && data.chans != 4) {
        log_line("Format not supported.");
        return {};
    }
    if (data.empty() || newsize[0] < 2 || newsize[1] < 2) {
        log_line("imgrescale: nothing to rescale or new size below 2 x 2");
        return {};
    }
    const Axis rows = axis_positions(data.rows, newsize[0]);
    const Axis cols = axis_positions(data.cols, newsize[1]);
    const int k = data.chans;
    ColorArray g(newsize[0], newsize[1], k);
    double* o = g.data.data();
    for (int i = 0; i < g.rows; ++i) {
        const double U = rows.w[i];
        const T* top = &data.data[data.index(rows.lo[i], 0, 0)];
        const T* bottom = &data.data[data.index(rows.hi[i], 0, 0)];
        for (int j = 0; j < g.cols; ++j) {
            const double V = cols.w[j];
            const size_t c0 = static_cast<size_t>(cols.lo[j]) * k;
            const size_t c1 = static_cast<size_t>(cols.hi[j]) * k;
            for (int c = 0; c < k; ++c, ++o) {
                const double A = top[c0 + c], B = bottom[c0 + c];
                const double C = top[c1 + c], D = bottom[c1 + c];
                *o = (V - 1) * ((U - 1) * A - U * B) - V * ((U - 1) * C - U * D);
            }
        }
    }
    return g;
}

}  // namespace

ColorArray imgrescale(const ColorArray& data, const std::array<int, 2>& newsize) {
    return rescale(data, newsize);
}

Image8 imgrescale(const Image8& data, const std::array<int, 2>& newsize) {
    const ColorArray g = rescale(data, newsize);
    Image8 out(g.rows, g.cols, g.chans);
    for (size_t i = 0; i < g.size(); ++i)
        out.data[i] = static_cast<uint8_t>(std::clamp(round_half_away(g.data[i]), 0.0, 255.0));
    return out;
}

}  // namespace cw
