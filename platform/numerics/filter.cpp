#include "platform/numerics/filter.h"

#include <algorithm>

namespace cw {

namespace {

// out(i, j) = sum h(p, q) X(i + p - oi, j + q - oj), 0-based, on an out_rows x out_cols grid.
Matrix correlate(const Matrix& h, const Matrix& X, int out_rows, int out_cols, int oi, int oj) {
    Matrix out = zeros(std::max(out_rows, 0), std::max(out_cols, 0));
    const int m = h.rows, n = h.cols;
    // Pointers, not references to elements: a grid or input without columns has no element.
    if (out.cols == 0 || X.cols == 0) return out;
    for (int i = 0; i < out.rows; ++i) {
        double* orow = out.data.data() + static_cast<size_t>(i) * out.cols;
        const int p0 = std::max(0, oi - i), p1 = std::min(m, X.rows + oi - i);
        for (int p = p0; p < p1; ++p) {
            const double* xrow = X.data.data() + static_cast<size_t>(i + p - oi) * X.cols;
            const double* hrow = h.data.data() + static_cast<size_t>(p) * n;
            for (int q = 0; q < n; ++q) {
                const double w = hrow[q];
                // columns j with 0 <= j + q - oj < X.cols
                const int j0 = std::max(0, oj - q), j1 = std::min(out.cols, X.cols + oj - q);
                const int shift = q - oj;
                for (int j = j0; j < j1; ++j) orow[j] += w * xrow[j + shift];
            }
        }
    }
    return out;
}

Matrix correlate_shaped(const Matrix& h, const Matrix& X, FilterShape shape) {
    if (h.chans != 1 || X.chans != 1 || h.empty()) return {};
    const int m = h.rows, n = h.cols;
    switch (shape) {
        case FilterShape::full:
            return correlate(h, X, X.rows + m - 1, X.cols + n - 1, m - 1, n - 1);
        case FilterShape::same:
            return correlate(h, X, X.rows, X.cols, (m + 1) / 2 - 1, (n + 1) / 2 - 1);
        case FilterShape::valid:
            return correlate(h, X, X.rows - m + 1, X.cols - n + 1, 0, 0);
    }
    return {};
}

}  // namespace

Matrix filter2(const Matrix& h, const Matrix& X, FilterShape shape) {
    return correlate_shaped(h, X, shape);
}

Matrix conv2(const Matrix& A, const Matrix& B, FilterShape shape) {
    if (B.chans != 1) return {};
    Matrix flipped = B;
    std::reverse(flipped.data.begin(), flipped.data.end());  // rows and columns reversed
    return correlate_shaped(flipped, A, shape);
}

}  // namespace cw
