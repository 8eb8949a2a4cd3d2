/*
 * Area is summed as signed triangles that all share the first vertex. The coordinate conversions
 * go through atan2 and hypot, so every quadrant and the origin need no special case. The grid
 * builders fill two equal-sized matrices, one per input vector, and differ only in which vector
 * runs along the columns.
 */
#include "platform/numerics/geometry.h"

#include <cmath>
#include <limits>

namespace cw {

double polyarea(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = x.size();
    if (y.size() != n) return std::numeric_limits<double>::quiet_NaN();
    if (n < 3) {
        // The sum below carries a NaN through by itself; this early return skips it, so NaN is
        // looked for here.
        for (size_t i = 0; i < n; ++i)
            if (std::isnan(x[i]) || std::isnan(y[i])) return std::numeric_limits<double>::quiet_NaN();
        return 0;
    }
    // Shoelace sum about the first point: smaller terms, less cancellation far from the origin.
    double twice = 0;
    // Unit square (0,0), (1,0), (1,1), (0,1): the two triangles add 1 + 1 = 2, halved to 1.
    for (size_t i = 1; i + 1 < n; ++i)
        twice += (x[i] - x[0]) * (y[i + 1] - y[0]) - (x[i + 1] - x[0]) * (y[i] - y[0]);
    return std::fabs(twice) / 2;
}

PolarCoords cart2pol(double x, double y) { return {std::atan2(y, x), std::hypot(x, y)}; }

PlanePoint pol2cart(double theta, double rho) {
    return {rho * std::cos(theta), rho * std::sin(theta)};
}

SphericalCoords cart2sph(double x, double y, double z) {
    // Distance from the z axis, used for both elevation and r: (3, 4, 12) gives h = 5, r = 13.
    const double h = std::hypot(x, y);
    return {std::atan2(y, x), std::atan2(z, h), std::hypot(h, z)};
}

SpacePoint sph2cart(double azimuth, double elevation, double r) {
    const double h = r * std::cos(elevation);
    return {h * std::cos(azimuth), h * std::sin(azimuth), r * std::sin(elevation)};
}

GridPair meshgrid(const std::vector<double>& x, const std::vector<double>& y) {
    const int rows = static_cast<int>(y.size()), cols = static_cast<int>(x.size());
    GridPair g{Matrix(rows, cols, 1), Matrix(rows, cols, 1)};
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            g.first(i, j) = x[j];
            g.second(i, j) = y[i];
        }
    return g;
}

GridPair ndgrid(const std::vector<double>& a, const std::vector<double>& b) {
    const int rows = static_cast<int>(a.size()), cols = static_cast<int>(b.size());
    GridPair g{Matrix(rows, cols, 1), Matrix(rows, cols, 1)};
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            g.first(i, j) = a[i];
            g.second(i, j) = b[j];
        }
    return g;
}

}  // namespace cw
