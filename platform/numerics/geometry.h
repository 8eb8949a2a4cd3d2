// Plane and space geometry on plain numbers: polygon area, polar and spherical coordinates,
// coordinate grids.
#pragma once

#include <vector>

#include "platform/core/array.h"

namespace cw {

// Area enclosed by the polygon through (x[i], y[i]), closed from the last point back to the
// first; always 0 or more, whatever the direction. NaN when the lengths differ or a
// coordinate is NaN; 0 for fewer than three points.
double polyarea(const std::vector<double>& x, const std::vector<double>& y);

// Polar coordinates: theta = atan2(y, x) in (-pi, pi], rho = hypot(x, y).
struct PolarCoords {
    double theta = 0;
    double rho = 0;
};
struct PlanePoint {
    double x = 0;
    double y = 0;
};
PolarCoords cart2pol(double x, double y);
PlanePoint pol2cart(double theta, double rho);

// Spherical coordinates: azimuth = atan2(y, x) in (-pi, pi] measured from +x towards +y,
// elevation = atan2(z, hypot(x, y)) in [-pi/2, pi/2] above the x-y plane, r the distance.
struct SphericalCoords {
    double azimuth = 0;
    double elevation = 0;
    double r = 0;
};
struct SpacePoint {
    double x = 0;
    double y = 0;
    double z = 0;
};
SphericalCoords cart2sph(double x, double y, double z);
SpacePoint sph2cart(double azimuth, double elevation, double r);

// Coordinate matrices of a grid. meshgrid: y.size() rows by x.size() columns, X(i, j) = x[j]
// and Y(i, j) = y[i] (x runs across, as on a picture). ndgrid: the first vector runs down the
// rows, the second across: A(i, j) = a[i], B(i, j) = b[j].
struct GridPair {
    Matrix first;
    Matrix second;
};
GridPair meshgrid(const std::vector<double>& x, const std::vector<double>& y);
GridPair ndgrid(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace cw
