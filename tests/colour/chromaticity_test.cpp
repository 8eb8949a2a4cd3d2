/*
 * Checks the conversions between XYZ, xyY, u'v' and xy against known points, against each other
 * and across their argument forms, then the spectral-locus table and its interpolation. Single
 * colours are compared with expected channels first, then twelve colours go round two paths so
 * that the functions confirm one another. Images, lists and separate columns are compared exactly,
 * which depends on lists running in column order while pixel(i) follows storage order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "colour/chromaticity.h"
#include "colour/components.h"
#include "platform/core/log.h"
#include "tests/colour/colour_checks.h"

namespace cw {
namespace {

using test::expect_pixel;
using test::one_colour;
using V3 = std::array<double, 3>;
using V2 = std::array<double, 2>;

// The point (0.3, 0.4, 0) in xyY is expected to give X and Z of 0.3 * kEps / (0.4 + kEps), about
// 1.7e-16, while Y stays 0. That case uses a tolerance of 1e-30, since a looser one would accept
// plain zero.
constexpr double kEps = std::numeric_limits<double>::epsilon();

struct Case {
    const char* what;
    ColorArray result;
    V3 expected;
    // Absolute, per channel. Zero demands an exact result; 5e-5 is half a unit in the fourth
    // decimal.
    double tol;
};

// Published whites (ICC D50, CIE D65) and hand-worked points.
TEST(Chromaticity, PublishedWhitesAndHandWorkedPoints) {
    // In the case with white {9, 2, 9} only Yn counts: Y / Yn = 0.5 / 2 gives 903.3 / 4, while u'
    // and v' divide by X + 15Y + 3Z = 9.5 without using the white.
    const Case cases[] = {
        {"xyz2xyy black", xyz2xyy(one_colour(0, 0, 0)), {0, 0, 0}, 0},
        {"xyz2xyy D50", xyz2xyy(one_colour(0.9642, 1, 0.8249)), {0.3457, 0.3585, 1}, 5e-5},
        {"xyz2xyy D65", xyz2xyy(one_colour(0.95047, 1, 1.08883)), {0.3127, 0.3290, 1}, 5e-5},
        {"xyz2xyy sums to one", xyz2xyy(one_colour(0.2, 0.3, 0.5)), {0.2, 0.3, 0.3}, 1e-15},
        {"xyy2xyz D50", xyy2xyz(one_colour(0.3457, 0.3585, 1)), {0.9643, 1, 0.8251}, 1e-4},
        {"xyy2xyz D65", xyy2xyz(one_colour(0.3127, 0.3290, 1)), {0.9505, 1, 1.0891}, 1e-4},
        {"xyy2xyz Y = 0",
         xyy2xyz(one_colour(0.3, 0.4, 0)),
         {0.3 * kEps / (0.4 + kEps), 0, 0.3 * kEps / (0.4 + kEps)},
         1e-30},
        {"xyz2uv default white", xyz2uv(one_colour(0.96422, 1, 0.82521)),
         {903.3, 0.2092, 0.4881}, 5e-5},
        {"xyz2uv D65", xyz2uv(one_colour(0.95047, 1, 1.08883)), {903.3, 0.1978, 0.4683}, 5e-5},
        {"xyz2uv black", xyz2uv(one_colour(0, 0, 0)), {0, 0, 0}, 0},
        {"xyz2uv only Yn of the white", xyz2uv(one_colour(0.5, 0.5, 0.5), {9, 2, 9}),
         {903.3 / 4, 4 * 0.5 / 9.5, 9 * 0.5 / 9.5}, 1e-12},
        {"uv2xy D50", uv2xy(list_of({{0.2092, 0.4881}})), {0.3457, 0.3585, 0}, 1e-4},
        {"uv2xy D65", uv2xy(list_of({{0.1978, 0.4683}})), {0.3127, 0.3290, 0}, 1e-4},
        {"uv2xy zero", uv2xy(list_of({{0, 0}})), {0, 0, 0}, 0},
        // a zero or negative denominator gives zeros, not Inf or NaN
        {"uv2xy zero denominator", uv2xy(list_of({{0, 0.75}})), {0, 0, 0}, 0},
        {"uv2xy negative denominator", uv2xy(list_of({{0.1, 1.2}})), {0, 0, 0}, 0},
        {"uv2xy wider input", uv2xy(one_colour(0.2092, 0.4881, 7)), {0.3457, 0.3585, 0}, 1e-4},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.result.empty()) << c.what;
        // uv2xy returns two channels, so the third expected number in its cases is padding and is
        // not compared.
        const size_t k = std::min(c.result.chans, 3);
        for (size_t i = 0; i < k; ++i) {
            EXPECT_FALSE(std::isnan(c.result.pixel(0)[i])) << c.what;
            EXPECT_NEAR(c.result.pixel(0)[i], c.expected[i], c.tol) << c.what << " channel " << i;
        }
    }
}

// u'v' and xy describe the same chromaticity: going XYZ -> u'v' -> xy must agree with
// XYZ -> xy directly, and xyY -> XYZ -> xyY must come back.
TEST(Chromaticity, RoundTripsAgree) {
    ColorArray xyz(3, 4, 3);
    for (size_t i = 0; i < 12; ++i) {
        double* p = xyz.pixel(i);
        p[0] = 0.05 + 0.08 * i;
        p[1] = 0.9 - 0.07 * i;
        // 7 and 12 share no factor, so (i * 7) % 12 takes each value from 0 to 11 once and Z does
        // not rise in step with X. All three stay above zero, which keeps the divisors away from
        // zero.
        p[2] = 0.02 + 0.11 * ((i * 7) % 12);
    }
    const ColorArray xy_direct = xyz2xyy(xyz);
    const ColorArray Luv = xyz2uv(xyz);  // (L, u', v')
    // plane counts from 0, so 1 and 2 pick u' and v'. With L left in front, uv2xy would read L and
    // u' as its two coordinates.
    const ColorArray xy_via_uv = uv2xy(stack_planes(std::vector<Matrix>{plane(Luv, 1), plane(Luv, 2)}));
    const ColorArray back = xyy2xyz(xy_direct);
    ASSERT_EQ(xy_via_uv.chans, 2);
    for (size_t i = 0; i < 12; ++i) {
        expect_pixel(xy_via_uv, i, V2{xy_direct.pixel(i)[0], xy_direct.pixel(i)[1]}, 1e-14);
        expect_pixel(back, i, V3{xyz.pixel(i)[0], xyz.pixel(i)[1], xyz.pixel(i)[2]}, 1e-14);
    }
}

TEST(Chromaticity, ImagesListsAndSeparateComponents) {
    ColorArray uv(2, 3, 2);
    for (size_t i = 0; i < 6; ++i) {
        uv.pixel(i)[0] = 0.1 + 0.05 * i;
        uv.pixel(i)[1] = 0.3 + 0.03 * i;
    }
    const ColorArray xy = uv2xy(uv);
    ASSERT_TRUE(xy.same_shape(uv));
    // the separate results are the columns of the list in column order
    auto [x, y] = list_columns<2>(xy);
    ASSERT_EQ(x.rows, 6);
    EXPECT_EQ(x.data[1], xy(1, 0, 0));  // second in column order: row 2 of column 1
    // Index 2 in column order of a 2-row image is row 0 of column 1.
    EXPECT_EQ(y.data[2], xy(0, 1, 1));
    auto [u, v] = list_columns<2>(uv);
    EXPECT_EQ(uv2xy(u, v), to_list(xy));

    ColorArray xyz = list_of({{0.2, 0.3, 0.4}, {0.5, 0.6, 0.1}});
    auto [X, Y, Z] = list_columns<3>(xyz);
    EXPECT_EQ(xyz2xyy(X, Y, Z), xyz2xyy(xyz));
    EXPECT_EQ(xyy2xyz(X, Y, Z), xyy2xyz(xyz));
    EXPECT_EQ(xyz2uv(X, Y, Z, {1, 2, 1}), xyz2uv(xyz, {1, 2, 1}));

    LogCapture log;
    // Z is cut to one row against two in X and Y, and such a mismatch must give an empty result.
    EXPECT_TRUE(xyz2xyy(X, Y, rows_of(Z, 1, 1)).empty());
    EXPECT_TRUE(xyz2uv(uv).empty());  // two channels are not XYZ
}

TEST(SpectralLocus, TableRowsAndSplineBetween) {
    const Matrix t = ciedat();
    // 370 to 780 in steps of 5 makes 83 rows, and 790 is the 84th after a step of 10.
    ASSERT_EQ(t.rows, 84);
    ASSERT_EQ(t.cols, 4);
    EXPECT_EQ(t(0, 0), 370);
    EXPECT_EQ(t(83, 0), 790);
    for (int k = 1; k < 4; ++k) {
        EXPECT_EQ(t(0, k), t(2, k));    // 370 and 375 copy 380
        EXPECT_EQ(t(83, k), t(82, k));  // 790 copies 780
    }
    // every table wavelength returns its row
    std::vector<double> nm;
    // The table holds nanometres and ccordxyz takes metres.
    for (int r = 0; r < t.rows; ++r) nm.push_back(t(r, 0) * 1e-9);
    const ColorArray at_rows = ccordxyz(nm);
    for (int r = 0; r < t.rows; ++r)
        expect_pixel(at_rows, r, V3{t(r, 1), t(r, 2), t(r, 3)}, 1e-12);
    expect_pixel(ccxyz({380e-9}), 0, V3{0.1741, 0.0050, 0.8209}, 1e-12);
    expect_pixel(ccxyz({700e-9}, 0), 0, V3{0.7347, 0.2653, 0.0}, 1e-12);

    // between the rows: values of the not-a-knot spline through the table, computed
    // independently from its second-derivative form
    struct Between {
        double nm;
        V3 xyz;
    };
    const Between between[] = {
        {502.5, {0.004443322798, 0.598544679263, 0.397011997939}},
        {447.3, {0.159172545251, 0.015470636440, 0.825356818310}},
        {556.0, {0.344459016045, 0.652085816861, 0.003455139623}},
        {610.75, {0.668143747286, 0.331670121052, 0.000186084632}},
        {698.9, {0.734687355014, 0.265312644995, 0.0}},
        {380.5, {0.174095609275, 0.005002194069, 0.820902196657}},
    };
    for (const Between& b : between)
        expect_pixel(ccordxyz({b.nm * 1e-9}), 0, b.xyz, 1e-10, std::to_string(b.nm));
}

}  // namespace
}  // namespace cw
