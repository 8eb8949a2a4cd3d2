// One-dimensional interpolation of tabulated data.
#pragma once

#include <limits>
#include <vector>

namespace cw {

enum class InterpMethod { linear, nearest, spline };

// Values of the function tabulated as (x, y) at the points xi. The x must be distinct (any
// order). Points outside [min x, max x] take `extrap`, except with the spline method, whose
// end pieces are extended (pass `extend_spline = false` to get `extrap` there too).
// Returns an empty vector when the table is unusable (lengths differ, repeated x, fewer than
// two points).
std::vector<double> interp1(const std::vector<double>& x, const std::vector<double>& y,
                            const std::vector<double>& xi,
                            InterpMethod method = InterpMethod::linear,
                            double extrap = std::numeric_limits<double>::quiet_NaN(),
                            bool extend_spline = true);

}  // namespace cw
