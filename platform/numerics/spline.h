// Cubic-spline interpolation with not-a-knot end conditions.
//
// The interpolant through n points: a single line for n = 2, the parabola through the three
// points for n = 3, and for n >= 4 the C2 cubic spline whose third derivative is continuous at
// the second and the next-to-last point (not-a-knot). Outside the data the first and last
// pieces are extended.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace cw {

// A piecewise cubic: on [breaks[i], breaks[i+1]] the value is
// c[0] + c[1] t + c[2] t^2 + c[3] t^3 with t = x - breaks[i].
struct PiecewiseCubic {
    std::vector<double> breaks;
    std::vector<std::array<double, 4>> coefs;  // one row per piece (breaks.size() - 1 pieces)

    double operator()(double x) const;
    std::vector<double> operator()(const std::vector<double>& xs) const;
};

// Not-a-knot spline through (x[i], y[i]). The x need not be sorted but must be distinct and
// finite; fewer than two points, unequal lengths or repeated x give nullopt.
std::optional<PiecewiseCubic> spline_notaknot(const std::vector<double>& x,
                                              const std::vector<double>& y);

// The spline through (x, y) evaluated at xi; empty when the spline cannot be built.
std::vector<double> spline(const std::vector<double>& x, const std::vector<double>& y,
                           const std::vector<double>& xi);

}  // namespace cw
