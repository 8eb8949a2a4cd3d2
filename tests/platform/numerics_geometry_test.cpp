#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/numerics/geometry.h"

namespace cw {
namespace {

using std::numbers::pi;

TEST(Polyarea, RegularPolygonsMatchTheFormulaEitherWayRound) {
    // Far from the origin, where a plain shoelace sum loses digits.
    const double r = 2.5, cx = 1e4, cy = -3e3;
    for (int n : {3, 4, 5, 6, 12, 100, 1000}) {
        std::vector<double> x, y;
        for (int k = 0; k < n; ++k) {
            x.push_back(cx + r * std::cos(2 * pi * k / n));
            y.push_back(cy + r * std::sin(2 * pi * k / n));
        }
        const double expected = n / 2.0 * r * r * std::sin(2 * pi / n);
        EXPECT_NEAR(polyarea(x, y), expected, 1e-9 * expected) << n;
        std::reverse(x.begin(), x.end());
        std::reverse(y.begin(), y.end());
        EXPECT_NEAR(polyarea(x, y), expected, 1e-9 * expected) << n << " clockwise";
    }
}

TEST(Polyarea, EdgeCases) {
    EXPECT_EQ(polyarea({0, 1}, {0, 1}), 0);
    EXPECT_EQ(polyarea({}, {}), 0);
    EXPECT_EQ(polyarea({0, 1, 2}, {0, 1, 2}), 0);                // collinear
    EXPECT_DOUBLE_EQ(polyarea({0, 2, 2, 0, 0}, {0, 0, 1, 1, 0}), 2);  // repeated first point
    EXPECT_TRUE(std::isnan(polyarea({0, 1, 1}, {0, 0})));
    EXPECT_TRUE(std::isnan(polyarea({0, 1, NAN}, {0, 0, 1})));
}

TEST(Coordinates, KnownAnglesAndRoundTrips) {
    struct Case {
        double x, y, z, az, el, r;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 1},           {0, 2, 0, pi / 2, 0, 2},
        {-1, 0, 0, pi, 0, 1},         {0, 0, 3, 0, pi / 2, 3},
        {0, 0, -1, 0, -pi / 2, 1},    {1, 1, std::sqrt(2.0), pi / 4, pi / 4, 2},
        {0, -1, 0, -pi / 2, 0, 1},
    };
    for (const auto& c : cases) {
        const SphericalCoords s = cart2sph(c.x, c.y, c.z);
        EXPECT_NEAR(s.azimuth, c.az, 1e-15) << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(s.elevation, c.el, 1e-15);
        EXPECT_NEAR(s.r, c.r, 1e-15);
        const SpacePoint p = sph2cart(s.azimuth, s.elevation, s.r);
        EXPECT_NEAR(p.x, c.x, 1e-15);
        EXPECT_NEAR(p.y, c.y, 1e-15);
        EXPECT_NEAR(p.z, c.z, 1e-15);

        const PolarCoords pc = cart2pol(c.x, c.y);
        EXPECT_NEAR(pc.theta, c.az, 1e-15);
        EXPECT_NEAR(pc.rho, std::hypot(c.x, c.y), 1e-15);
        const PlanePoint q = pol2cart(pc.theta, pc.rho);
        EXPECT_NEAR(q.x, c.x, 1e-15);
        EXPECT_NEAR(q.y, c.y, 1e-15);
    }
}

TEST(Grids, MeshgridRunsXAcrossAndNdgridRunsTheFirstDown) {
    const GridPair m = meshgrid({1, 2, 3}, {10, 20});
    ASSERT_EQ(m.first.rows, 2);
    ASSERT_EQ(m.first.cols, 3);
    EXPECT_EQ(m.first(1, 2), 3);
    EXPECT_EQ(m.second(1, 2), 20);
    EXPECT_EQ(m.second(0, 2), 10);

    const GridPair n = ndgrid({1, 2, 3}, {10, 20});
    ASSERT_EQ(n.first.rows, 3);
    ASSERT_EQ(n.first.cols, 2);
    EXPECT_EQ(n.first(2, 0), 3);
    EXPECT_EQ(n.second(2, 1), 20);
    EXPECT_EQ(n.second(0, 0), 10);
    EXPECT_TRUE(meshgrid({}, {1}).first.empty());
}

}  // namespace
}  // namespace cw
