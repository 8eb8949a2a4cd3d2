/*
 * Queries are answered from the table that sorted_table builds, either by one spline over all of
 * it or by a binary search for the interval around each query. A method other than spline and
 * nearest is computed as linear. A table or spline that cannot be built gives an empty result.
 */
#include "platform/numerics/interp.h"

#include <algorithm>
#include <cmath>

#include "platform/numerics/spline.h"
#include "platform/numerics/table.h"

namespace cw {

std::vector<double> interp1(const std::vector<double>& xin, const std::vector<double>& yin,
                            const std::vector<double>& xi, InterpMethod method, double extrap,
                            bool extend_spline) {
    auto table = sorted_table(xin, yin);
    if (!table || table->x.size() < 2) return {};
    const std::vector<double>& x = table->x;
    const std::vector<double>& y = table->y;
    const size_t n = x.size();

    // Queries skipped below keep extrap.
    std::vector<double> out(xi.size(), extrap);
    if (method == InterpMethod::spline) {
        auto pp = spline_notaknot(x, y);
        if (!pp) return {};
        for (size_t k = 0; k < xi.size(); ++k)
            if (extend_spline || (xi[k] >= x.front() && xi[k] <= x.back())) out[k] = (*pp)(xi[k]);
        return out;
    }
    for (size_t k = 0; k < xi.size(); ++k) {
        const double v = xi[k];
        if (!(v >= x.front() && v <= x.back())) continue;  // NaN included
        // i: the interval [x[i], x[i+1]] holding v (the last one for v = x.back()).
        size_t i = static_cast<size_t>(std::upper_bound(x.begin(), x.end(), v) - x.begin());
        // The clamp keeps x[i + 1] valid at the right end: with x = {0, 1, 3}, v = 3 gives i = 1,
        // t = 1.
        i = std::min(i, n - 1) - 1;
        const double t = (v - x[i]) / (x[i + 1] - x[i]);
        // The linear branch returns y[i + 1] itself at the right end, free of rounding.
        if (method == InterpMethod::nearest)
            out[k] = t < 0.5 ? y[i] : y[i + 1];  // halfway goes up
        else
            out[k] = v == x[i + 1] ? y[i + 1] : y[i] + t * (y[i + 1] - y[i]);
    }
    return out;
}

}  // namespace cw
