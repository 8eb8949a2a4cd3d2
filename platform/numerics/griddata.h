// Scattered-data linear interpolation over a Delaunay triangulation (Qhull).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/array.h"

namespace cw {

struct Triangulation {
    std::vector<double> x, y;                    // the vertices
    std::vector<std::array<int, 3>> triangles;   // vertex numbers, counter-clockwise
    std::vector<std::array<int, 3>> neighbours;  // across the edge facing corner k; -1 on the hull
};

// Delaunay triangulation of distinct points. nullopt when the points span no area (fewer
// than three, all on one line) or Qhull gives up; `why` then says why. Qhull never prints
// and never ends the process. Points that Qhull finds to coincide numerically with others
// are left out of the triangles.
std::optional<Triangulation> delaunay(const std::vector<double>& x, const std::vector<double>& y,
                                      std::string* why = nullptr);

// The triangle holding (px, py) and the barycentric weights of its corners; nullopt outside
// the hull (points on the hull, within rounding, are inside). `hint` is the triangle to start
// the search from and receives the one found: queries in grid order then cost a few steps.
struct TriangleHit {
    int triangle = -1;
    std::array<double, 3> weights{};
};
std::optional<TriangleHit> locate(const Triangulation& t, double px, double py,
                                  int* hint = nullptr);

// Values v (one per vertex of t) interpolated linearly at the points (xi, yi), matrices of one
// shape; NaN outside the hull. Empty when the shapes or lengths disagree.
Matrix interpolate_linear(const Triangulation& t, const std::vector<double>& v, const Matrix& xi,
                          const Matrix& yi);

struct GriddataOptions {
    // Print a console line when points repeat (their values are averaged either way).
    bool warn_duplicates = true;
};

// griddata "linear": the samples v at the scattered points (x, y) interpolated at the points
// (xi, yi) (matrices of one shape; the result has that shape). Points with a NaN coordinate
// are ignored; repeated points are merged into one with the mean of their values. Outside
// the hull of the points the result is NaN. When the points span no area (fewer than three
// distinct points, all on one line) every result is NaN and a console line says why.
// Unequal lengths of x, y, v or shapes of xi, yi give an empty result.
// Sets of 32,768 points or more are triangulated in overlapping strips on several threads;
// each value is still the one the whole set's triangulation gives.
Matrix griddata(const std::vector<double>& x, const std::vector<double>& y,
                const std::vector<double>& v, const Matrix& xi, const Matrix& yi,
                const GriddataOptions& options = {});

// The same on the grid meshgrid(xg, yg): yg.size() rows, xg.size() columns.
Matrix griddata_on_grid(const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& v, const std::vector<double>& xg,
                        const std::vector<double>& yg, const GriddataOptions& options = {});

}  // namespace cw
