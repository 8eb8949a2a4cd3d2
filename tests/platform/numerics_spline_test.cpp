#include <gtest/gtest.h>

#include <cmath>

#include "platform/numerics/interp.h"
#include "platform/numerics/spline.h"

namespace cw {
namespace {

// A not-a-knot spline reproduces any cubic exactly, end conditions included, so a cubic
// sampled on uneven points tests the end rows of the system as well as the inside.
TEST(Spline, ReproducesCubicsOnUnevenPoints) {
    auto f = [](double x) { return 2 - 3 * x + 0.5 * x * x - 0.25 * x * x * x; };
    const std::vector<double> xs = {-2, -1.5, 0, 0.2, 1, 2.5, 4, 4.1, 7};
    std::vector<double> ys;
    for (double x : xs) ys.push_back(f(x));
    auto pp = spline_notaknot(xs, ys);
    ASSERT_TRUE(pp);
    for (double x : {-2.0, -1.7, -0.3, 0.1, 0.9, 3.3, 4.05, 6.5, 7.0})
        EXPECT_NEAR((*pp)(x), f(x), 1e-11) << x;
    // the end pieces carry on outside the data
    EXPECT_NEAR((*pp)(-3), f(-3), 1e-10);
    EXPECT_NEAR((*pp)(8), f(8), 1e-10);
}

TEST(Spline, FewPointsGiveLineAndParabola) {
    EXPECT_EQ(spline({0, 2}, {1, 5}, {1, 3}), (std::vector<double>{3, 7}));
    // three points: the parabola y = x^2 through them, also outside
    auto p = spline({-1, 0, 2}, {1, 0, 4}, {1, 3, -2});
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0], 1, 1e-14);
    EXPECT_NEAR(p[1], 9, 1e-13);
    EXPECT_NEAR(p[2], 4, 1e-13);
}

TEST(Spline, SortsPointsAndRefusesUnusableTables) {
    auto f = [](double x) { return x * x * x; };
    EXPECT_NEAR(spline({3, 0, 1, 2}, {f(3), f(0), f(1), f(2)}, {1.5})[0], f(1.5), 1e-13);
    EXPECT_FALSE(spline_notaknot({0, 1, 1, 2}, {0, 1, 2, 3}));  // repeated x
    EXPECT_FALSE(spline_notaknot({0}, {1}));
    EXPECT_FALSE(spline_notaknot({0, 1, 2}, {0, 1}));
    EXPECT_TRUE(spline({0, 1}, {0, 1, 2}, {0.5}).empty());
}

TEST(Interp1, MethodsInsideAndOutsideTheTable) {
    const std::vector<double> x = {0, 1, 3}, y = {0, 10, 30};
    struct Case {
        InterpMethod method;
        double xi;
        double expected;
    };
    const Case cases[] = {
        {InterpMethod::linear, 0.25, 2.5}, {InterpMethod::linear, 3, 30},
        {InterpMethod::linear, 2, 20},     {InterpMethod::nearest, 0.49, 0},
        {InterpMethod::nearest, 0.5, 10},  {InterpMethod::nearest, 2.9, 30},
        {InterpMethod::spline, 2, 20},     {InterpMethod::spline, 4, 40},  // extended
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(interp1(x, y, {c.xi}, c.method)[0], c.expected)
            << static_cast<int>(c.method) << " at " << c.xi;
    for (double out : {-0.1, 3.1, std::nan("")}) {
        EXPECT_TRUE(std::isnan(interp1(x, y, {out})[0])) << out;
        EXPECT_EQ(interp1(x, y, {out}, InterpMethod::nearest, -1)[0], -1);
    }
    EXPECT_TRUE(std::isnan(interp1(x, y, {4}, InterpMethod::spline, std::nan(""), false)[0]));
    // unsorted tables are sorted with their values
    EXPECT_DOUBLE_EQ(interp1({3, 0, 1}, {30, 0, 10}, {2})[0], 20);
    EXPECT_TRUE(interp1({0, 0, 1}, {1, 2, 3}, {0.5}).empty());
}

}  // namespace
}  // namespace cw
