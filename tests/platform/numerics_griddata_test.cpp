#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "platform/core/log.h"
#include "platform/numerics/geometry.h"
#include "platform/numerics/griddata.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

double plane(double x, double y) { return 2 + 3 * x - 0.5 * y; }

bool all_nan(const Matrix& m) {
    return std::all_of(m.data.begin(), m.data.end(), [](double v) { return std::isnan(v); });
}

// Scattered points filling the rectangle [0, 10] x [0, 5], its corners included, so the hull
// is the rectangle itself.
struct Scatter {
    std::vector<double> x, y, v;
};
Scatter scattered_rectangle(int n) {
    Scatter s;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(0, 10), uy(0, 5);
    for (auto [cx, cy] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 5.0}, {0.0, 5.0}}) {
        s.x.push_back(cx);
        s.y.push_back(cy);
    }
    for (int i = 0; i < n; ++i) {
        s.x.push_back(ux(rng));
        s.y.push_back(uy(rng));
    }
    for (size_t i = 0; i < s.x.size(); ++i) s.v.push_back(plane(s.x[i], s.y[i]));
    return s;
}

TEST(Griddata, ReproducesAPlaneInsideTheHullAndGivesNaNOutside) {
    const Scatter s = scattered_rectangle(300);
    const std::vector<double> xg = colon(-1, 0.25, 11), yg = colon(-1, 0.25, 6);
    const Matrix z = griddata_on_grid(s.x, s.y, s.v, xg, yg);
    ASSERT_EQ(z.rows, static_cast<int>(yg.size()));
    ASSERT_EQ(z.cols, static_cast<int>(xg.size()));
    int inside = 0;
    for (int i = 0; i < z.rows; ++i)
        for (int j = 0; j < z.cols; ++j) {
            const double x = xg[j], y = yg[i];
            if (x >= 0 && x <= 10 && y >= 0 && y <= 5) {  // the hull's edge included
                ++inside;
                EXPECT_NEAR(z(i, j), plane(x, y), 1e-11) << x << ", " << y;
            } else {
                EXPECT_TRUE(std::isnan(z(i, j))) << x << ", " << y;
            }
        }
    EXPECT_EQ(inside, 41 * 21);
}

TEST(Griddata, LatticeInputWithHolesAsTheVolumeBinsGiveIt) {
    // Occupied cells of a 9 x 9 lattice (many cocircular points), two holes inside; queried on
    // the full lattice: data points come back exactly, holes are filled linearly.
    std::vector<double> x, y, v;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            if ((r == 4 && c == 5) || (r == 6 && c == 3)) continue;
            x.push_back(c);
            y.push_back(r);
            v.push_back(plane(c, r));
        }
    const std::vector<double> g = colon(1, 1, 9);
    const Matrix z = griddata_on_grid(x, y, v, g, g);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) EXPECT_NEAR(z(r, c), plane(c + 1, r + 1), 1e-12);
}

TEST(Griddata, DuplicatePointsAreMergedByTheirMean) {
    const std::vector<double> x = {0, 2, 0, 1, 1}, y = {0, 0, 2, 1, 1}, v = {0, 0, 0, 1, 3};
    {
        LogCapture log;
        const Matrix z = griddata(x, y, v, filled(1, 1, 1, 1.0), filled(1, 1, 1, 1.0));
        EXPECT_DOUBLE_EQ(z(0, 0), 2);
        EXPECT_TRUE(log.contains("duplicate")) << "the merge is reported";
    }
    {
        LogCapture log;
        griddata(x, y, v, filled(1, 1, 1, 0.5), filled(1, 1, 1, 0.5), {.warn_duplicates = false});
        EXPECT_TRUE(log.lines().empty()) << "silenced on request";
    }
}

TEST(Griddata, InputWithoutAreaGivesNaNAndAConsoleLine) {
    struct Case {
        const char* what;
        std::vector<double> x, y;
    };
    const Case cases[] = {
        {"no points", {}, {}},
        {"two points", {0, 1}, {0, 1}},
        {"three copies of one point", {1, 1, 1}, {2, 2, 2}},
        {"two distinct points among four", {0, 0, 1, 1}, {0, 0, 1, 1}},
        {"points on one line", {0, 1, 2, 3, 4, 5}, {1, 3, 5, 7, 9, 11}},
        {"NaN leaves two points", {0, 1, NAN}, {0, 1, 5}},
    };
    const GridPair q = meshgrid({0, 0.5, 1}, {0, 1});
    for (const auto& c : cases) {
        LogCapture log;
        const Matrix z = griddata(c.x, c.y, std::vector<double>(c.x.size(), 1.0), q.first, q.second);
        EXPECT_EQ(z.rows, 2) << c.what;
        EXPECT_EQ(z.cols, 3) << c.what;
        EXPECT_TRUE(all_nan(z)) << c.what;
        EXPECT_TRUE(log.contains("griddata")) << c.what;
    }
}

TEST(Griddata, ThinButRealTriangleStillInterpolates) {
    const std::vector<double> x = {0, 1, 0.5}, y = {0, 0, 1e-6}, v = {0, 1, 5};
    const Matrix z = griddata(x, y, v, filled(1, 1, 1, 0.5), filled(1, 1, 1, 0.5e-6));
    EXPECT_NEAR(z(0, 0), 0.25 * 0 + 0.25 * 1 + 0.5 * 5, 1e-6);
}

TEST(Griddata, QhullNeverWritesToStandardError) {
    // Inputs on which a triangulation runs into precision trouble: nearly on one line,
    // cocircular, clusters of near-duplicates.
    std::vector<Scatter> inputs;
    for (double eps : {1.01e-12, 1e-9}) {
        Scatter s;
        for (int i = 0; i < 60; ++i) {
            s.x.push_back(i * 0.1);
            s.y.push_back(0.3 * i * 0.1 + ((i % 7) ? 0 : eps));
        }
        inputs.push_back(s);
    }
    Scatter circle, clusters;
    for (int k = 0; k < 64; ++k) {
        circle.x.push_back(std::cos(k * std::numbers::pi / 32));
        circle.y.push_back(std::sin(k * std::numbers::pi / 32));
        clusters.x.push_back((k % 4) + 1e-15 * k);
        clusters.y.push_back((k / 4 % 4) - 1e-15 * k);
    }
    inputs.push_back(circle);
    inputs.push_back(clusters);

    test::TempDir dir;
    const std::string path = (dir / "stderr.txt").string();
    std::fflush(stderr);
    const int saved = dup(fileno(stderr));
    ASSERT_TRUE(std::freopen(path.c_str(), "w", stderr));
    std::vector<Matrix> results;
    {
        LogCapture log;
        for (auto& s : inputs) {
            s.v.assign(s.x.size(), 1.0);
            results.push_back(griddata(s.x, s.y, s.v, filled(2, 2, 1, 0.5), filled(2, 2, 1, 0.5)));
        }
    }
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    EXPECT_EQ(test::read_file(path), "");
    for (const Matrix& z : results) EXPECT_EQ(z.rows, 2);
    EXPECT_NEAR(results[2](0, 0), 1, 1e-12) << "a constant stays constant inside the circle";
}

TEST(Griddata, UnequalSizesGiveAnEmptyResult) {
    LogCapture log;
    EXPECT_TRUE(griddata({0, 1, 0}, {0, 0}, {1, 2, 3}, filled(1, 1, 1, 0.0), filled(1, 1, 1, 0.0))
                    .empty());
    EXPECT_TRUE(griddata({0, 1, 0}, {0, 0, 1}, {1, 2, 3}, filled(1, 2, 1, 0.0),
                         filled(2, 1, 1, 0.0))
                    .empty());
}

// Large sets go through strips triangulated side by side; every query must come out as the
// whole set's triangulation gives it: inside, on the hull, beyond it, in a sparse patch
// where strips have to widen, and on the columns of a grid or between them.
TEST(Griddata, LargeSetsInStripsMatchTheWholeTriangulation) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> ux(0, 6), uy(0, 100), uc(0, 1);
    std::vector<double> x, y, v;
    auto add = [&](double px, double py) {
        x.push_back(px);
        y.push_back(py);
        v.push_back(std::sin(3 * px) * py + 0.01 * py * py);
    };
    for (int i = 0; i < 50000; ++i) {
        const double px = ux(rng), py = uy(rng);
        // a sparse patch across the middle cut: wide triangles reaching over strips
        if (px > 2.3 && px < 3.7 && py < 40 && uc(rng) > 0.003) continue;
        add(px, py);
    }
    for (double px : {0.0, 6.0})
        for (double py : {0.0, 100.0}) add(px, py);
    ASSERT_GT(x.size(), 32768u);
    Matrix xi(60, 33, 1), yi(60, 33, 1);
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 33; ++c) {
            xi(r, c) = -0.3 + c * 0.2;      // columns on and between the strips' cuts, some beyond
            yi(r, c) = -2 + r * (104.0 / 59);  // rows beyond, on and inside the hull
        }
    const Matrix z = griddata(x, y, v, xi, yi);
    const auto whole = delaunay(x, y);
    ASSERT_TRUE(whole);
    const Matrix want = interpolate_linear(*whole, v, xi, yi);
    ASSERT_TRUE(z.same_shape(want));
    int inside = 0;
    for (size_t i = 0; i < z.size(); ++i) {
        if (std::isnan(want.data[i])) {
            EXPECT_TRUE(std::isnan(z.data[i])) << xi.data[i] << ", " << yi.data[i];
            continue;
        }
        ++inside;
        EXPECT_NEAR(z.data[i], want.data[i], 1e-9) << xi.data[i] << ", " << yi.data[i];
    }
    EXPECT_GT(inside, 1000);
}

TEST(Delaunay, TrianglesAreCounterClockwiseAndNeighboursMatch) {
    const Scatter s = scattered_rectangle(60);
    const auto t = delaunay(s.x, s.y);
    ASSERT_TRUE(t);
    // Euler: a triangulation of n points with h on the hull has 2n - h - 2 triangles; the
    // four corners are the only hull points here.
    EXPECT_EQ(t->triangles.size(), 2 * s.x.size() - 4 - 2);
    double area = 0;
    int hull_edges = 0;
    for (size_t i = 0; i < t->triangles.size(); ++i) {
        const auto& c = t->triangles[i];
        std::vector<double> tx, ty;
        for (int k : c) tx.push_back(t->x[k]), ty.push_back(t->y[k]);
        const double a2 = (tx[1] - tx[0]) * (ty[2] - ty[0]) - (ty[1] - ty[0]) * (tx[2] - tx[0]);
        EXPECT_GT(a2, 0);
        area += polyarea(tx, ty);
        for (int k = 0; k < 3; ++k) {
            const int nb = t->neighbours[i][k];
            if (nb < 0) {
                ++hull_edges;
                continue;
            }
            const auto& n = t->neighbours[nb];
            EXPECT_TRUE(n[0] == static_cast<int>(i) || n[1] == static_cast<int>(i) ||
                        n[2] == static_cast<int>(i));
        }
    }
    EXPECT_NEAR(area, 50, 1e-9);  // the triangles tile the rectangle
    EXPECT_GE(hull_edges, 4);
}

}  // namespace
}  // namespace cw
