#include "platform/numerics/spline.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/numerics/table.h"

namespace cw {

namespace {

// Solves a tridiagonal system (sub a[1..n-1], diagonal b, super c[0..n-2]) in place of d,
// with partial pivoting: the not-a-knot end rows are not diagonally dominant.
bool solve_tridiagonal(std::vector<double> a, std::vector<double> b, std::vector<double> c,
                       std::vector<double>& d) {
    const size_t n = b.size();
    std::vector<double> e(n, 0.0);  // second superdiagonal, filled by row swaps
    for (size_t i = 0; i + 1 < n; ++i) {
        if (std::fabs(a[i + 1]) > std::fabs(b[i])) {
            // swap rows i and i+1
            std::swap(b[i], a[i + 1]);
            std::swap(c[i], b[i + 1]);
            if (i + 2 < n) std::swap(e[i], c[i + 1]);
            std::swap(d[i], d[i + 1]);
        }
        if (b[i] == 0) return false;
        const double m = a[i + 1] / b[i];
        b[i + 1] -= m * c[i];
        if (i + 2 < n) c[i + 1] -= m * e[i];
        d[i + 1] -= m * d[i];
    }
    if (b[n - 1] == 0) return false;
    d[n - 1] /= b[n - 1];
    if (n >= 2) d[n - 2] = (d[n - 2] - c[n - 2] * d[n - 1]) / b[n - 2];
    for (size_t i = n - 2; i-- > 0;) d[i] = (d[i] - c[i] * d[i + 1] - e[i] * d[i + 2]) / b[i];
    return true;
}

}  // namespace

std::optional<PiecewiseCubic> spline_notaknot(const std::vector<double>& xin,
                                              const std::vector<double>& yin) {
    auto table = sorted_table(xin, yin);
    if (!table || table->x.size() < 2) return std::nullopt;
    const std::vector<double>& x = table->x;
    const std::vector<double>& y = table->y;
    const size_t n = x.size();
    if (!std::isfinite(x.front()) || !std::isfinite(x.back())) return std::nullopt;

    std::vector<double> h(n - 1), del(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        h[i] = x[i + 1] - x[i];
        del[i] = (y[i + 1] - y[i]) / h[i];
    }

    PiecewiseCubic pp;
    pp.breaks = x;
    pp.coefs.resize(n - 1);
    if (n == 2) {
        pp.coefs[0] = {y[0], del[0], 0.0, 0.0};
        return pp;
    }
    if (n == 3) {
        // The one parabola through the three points, written on both pieces.
        const double c2 = (del[1] - del[0]) / (x[2] - x[0]);
        const double s0 = del[0] - c2 * h[0];
        pp.coefs[0] = {y[0], s0, c2, 0.0};
        pp.coefs[1] = {y[1], s0 + 2 * c2 * h[0], c2, 0.0};
        return pp;
    }

    // Slopes s at the points: continuity of the second derivative inside, not-a-knot at both
    // ends (the first and last two pieces are one cubic each).
    std::vector<double> a(n, 0.0), b(n, 0.0), c(n, 0.0), s(n, 0.0);
    b[0] = h[1];
    c[0] = h[0] + h[1];
    s[0] = ((h[0] + 2 * c[0]) * h[1] * del[0] + h[0] * h[0] * del[1]) / c[0];
    for (size_t i = 1; i + 1 < n; ++i) {
        a[i] = h[i];
        b[i] = 2 * (h[i - 1] + h[i]);
        c[i] = h[i - 1];
        s[i] = 3 * (h[i] * del[i - 1] + h[i - 1] * del[i]);
    }
    const double hl = h[n - 2], hp = h[n - 3];
    a[n - 1] = hl + hp;
    b[n - 1] = hp;
    s[n - 1] = (hl * hl * del[n - 3] + (2 * a[n - 1] + hl) * hp * del[n - 2]) / a[n - 1];
    if (!solve_tridiagonal(a, b, c, s)) return std::nullopt;

    for (size_t i = 0; i + 1 < n; ++i) {
        const double c2 = (3 * del[i] - 2 * s[i] - s[i + 1]) / h[i];
        const double c3 = (s[i] + s[i + 1] - 2 * del[i]) / (h[i] * h[i]);
        pp.coefs[i] = {y[i], s[i], c2, c3};
    }
    return pp;
}

double PiecewiseCubic::operator()(double x) const {
    if (coefs.empty() || std::isnan(x)) return std::nan("");
    // The piece whose left break is the last one not above x; the end pieces extend outward.
    auto it = std::upper_bound(breaks.begin() + 1, breaks.end() - 1, x);
    const size_t i = static_cast<size_t>(it - breaks.begin()) - 1;
    const double t = x - breaks[i];
    const auto& c = coefs[i];
    return c[0] + t * (c[1] + t * (c[2] + t * c[3]));
}

std::vector<double> PiecewiseCubic::operator()(const std::vector<double>& xs) const {
    std::vector<double> out(xs.size());
    std::transform(xs.begin(), xs.end(), out.begin(), [this](double v) { return (*this)(v); });
    return out;
}

std::vector<double> spline(const std::vector<double>& x, const std::vector<double>& y,
                           const std::vector<double>& xi) {
    auto pp = spline_notaknot(x, y);
    if (!pp) return {};
    return (*pp)(xi);
}

}  // namespace cw
