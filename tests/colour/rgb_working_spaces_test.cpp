#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "colour/components.h"
#include "colour/rgb_working_spaces.h"
#include "platform/core/log.h"
#include "tests/colour/colour_checks.h"

namespace cw {
namespace {

using test::expect_pixel;
using test::one_colour;

// Reference values below were worked out by hand (outside this code) from the CIE L*a*b*
// inverse, the published matrices and the sRGB curve.
TEST(Lab2rgb, HandWorkedSrgbPoints) {
    struct Case {
        std::array<double, 3> lab;
        std::array<double, 3> rgb;
    };
    const Case cases[] = {
        // white: linear 1.0000007, 1.0000011 (both clipped to 1) and 0.9999996
        {{100, 0, 0}, {1, 1, 0.9999998048}},
        {{0, 0, 0}, {0, 0, 0}},
        // linear 0.2106929442, 0.1543062299, 0.4021779824
        {{50, 20, -30}, {0.4963659676, 0.4292603388, 0.6668164040}},
        // linear R is -0.02075: clipped to 0 before encoding
        {{30, -40, 10}, {0, 0.3311962648, 0.2116908347}},
    };
    for (const Case& c : cases)
        expect_pixel(lab2rgb(one_colour(c.lab[0], c.lab[1], c.lab[2])), 0, c.rgb, 1e-9);
}

// Lab of the sRGB primaries and white relative to D65, as published in colour-science
// references, land on the corners of the RGB cube.
TEST(Lab2rgb, PublishedSrgbPrimaries) {
    struct Case {
        std::array<double, 3> lab;
        std::array<double, 3> rgb;
    };
    const Case cases[] = {
        {{53.2408, 80.0925, 67.2032}, {1, 0, 0}},
        {{87.7347, -86.1827, 83.1793}, {0, 1, 0}},
        {{32.2970, 79.1875, -107.8602}, {0, 0, 1}},
        {{97.1393, -21.5537, 94.4780}, {1, 1, 0}},
    };
    for (const Case& c : cases)
        expect_pixel(lab2rgb(one_colour(c.lab[0], c.lab[1], c.lab[2]), "sRGB"), 0, c.rgb, 3e-3);
}

// The white of every space (L* = 100) comes out white: catches a wrong white or matrix row.
TEST(Lab2rgb, EverySpaceMapsItsWhiteToWhite) {
    for (const char* space : {"sRGB", "adobe", "wide", "proph", "apple", "color"})
        expect_pixel(lab2rgb(one_colour(100, 0, 0), space), 0, std::array<double, 3>{1, 1, 1},
                     1e-3, space);
}

// sRGB -> XYZ with the published IEC 61966-2-1 matrix -> L*a*b* by the CIE formula -> back
// through lab2rgb.
TEST(Lab2rgb, RoundTripThroughPublishedSrgbMatrix) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    for (double r : {0.1, 0.5, 0.9})
        for (double g : {0.05, 0.4, 0.95})
            for (double b : {0.2, 0.7}) {
                const double R = lin(r), G = lin(g), B = lin(b);
                const double X = 0.4124 * R + 0.3576 * G + 0.1805 * B;
                const double Y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
                const double Z = 0.0193 * R + 0.1192 * G + 0.9505 * B;
                const double fx = f(X / 0.950456), fy = f(Y), fz = f(Z / 1.088754);
                ColorArray lab = one_colour(116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz));
                expect_pixel(lab2rgb(lab), 0, std::array<double, 3>{r, g, b}, 1e-3);
            }
}

// Around the cube threshold: L* = 8 takes the cube ((24/116)^3 = 0.0088565 > 0.008856),
// L* = 7 the linear part (Y = 7 / 903.3). A neutral colour under a linearised power curve
// gives Y times the matrix applied to the white.
TEST(Lab2rgb, CubeThresholdAndLinearOption) {
    const double white_r = 2.04148 * 0.950456 - 0.564977 - 0.344713 * 1.088754;  // Adobe R row
    const double y8 = std::pow(24.0 / 116, 3), y7 = 7 / 903.3;
    EXPECT_NEAR(lab2rgb(one_colour(8, 0, 0), "adobe", "lin").pixel(0)[0], y8 * white_r, 1e-13);
    EXPECT_NEAR(lab2rgb(one_colour(7, 0, 0), "adobe", "LINEAR").pixel(0)[0], y7 * white_r, 1e-13);
    // without the option the power curve applies
    EXPECT_NEAR(lab2rgb(one_colour(7, 0, 0), "adobe").pixel(0)[0], std::pow(y7 * white_r, 1 / 2.2),
                1e-12);
    // sRGB keeps its two pieces with exponent 1
    const double lin_r = 0.2106929442, lin_b = 0.4021779824;
    ColorArray rgb = lab2rgb(one_colour(50, 20, -30), "sRGB", "lin");
    EXPECT_NEAR(rgb.pixel(0)[0], 1.055 * lin_r - 0.055, 1e-9);
    EXPECT_NEAR(rgb.pixel(0)[2], 1.055 * lin_b - 0.055, 1e-9);
    EXPECT_NEAR(lab2rgb(one_colour(1, 0, 0), "srgb", "lin").pixel(0)[1],
                12.92 * (1 / 903.3) * (-0.969256 * 0.950456 + 1.875992 + 0.041556 * 1.088754),
                1e-12);
    // an option that is not "lin..." changes nothing
    EXPECT_EQ(lab2rgb(one_colour(50, 20, -30), "sRGB", "li"), lab2rgb(one_colour(50, 20, -30)));
}

TEST(Lab2rgb, ArgumentFormsAndShapes) {
    ColorArray image(2, 3, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            image(r, c, 0) = 20 + 10 * r + 5 * c;
            image(r, c, 1) = 10 * c - 15;
            image(r, c, 2) = 7 * r - 20;
        }
    const ColorArray rgb = lab2rgb(image);
    ASSERT_EQ(rgb.rows, 2);
    ASSERT_EQ(rgb.cols, 3);
    ASSERT_EQ(rgb.chans, 3);

    // a list of N colours gives N x 3 (here N x 1 x 3), pixel for pixel the same values
    const ColorArray list = to_list(image);
    const ColorArray rgb_list = lab2rgb(list);
    ASSERT_EQ(rgb_list.rows, 6);
    ASSERT_EQ(rgb_list.cols, 1);
    EXPECT_EQ(rgb_list, to_list(rgb));

    // separate planes: one result stacks them, three results keep the plane shape
    const Matrix L = plane(image, 0), a = plane(image, 1), b = plane(image, 2);
    EXPECT_EQ(lab2rgb(L, a, b), rgb);
    auto [R, G, B] = lab2rgb_planes(L, a, b, "sRGB");
    EXPECT_EQ(R, plane(rgb, 0));
    EXPECT_EQ(G, plane(rgb, 1));
    EXPECT_EQ(B, plane(rgb, 2));
    auto planes = lab2rgb_planes(image);
    EXPECT_EQ(planes[1], plane(rgb, 1));

    // planes of one row give a list
    const Matrix L1 = rows_of(L, 1, 1), a1 = rows_of(a, 1, 1), b1 = rows_of(b, 1, 1);
    const ColorArray from_row = lab2rgb(L1, a1, b1, "adobe");
    ASSERT_EQ(from_row.rows, 3);
    ASSERT_EQ(from_row.cols, 1);
    EXPECT_EQ(from_row, to_list(lab2rgb(rows_of(image, 1, 1), "adobe")));

    LogCapture log;
    EXPECT_TRUE(lab2rgb(L, a, rows_of(b, 1, 1)).empty());
    EXPECT_TRUE(lab2rgb(plane(image, 0)).empty());  // one channel is not L*a*b*
}

TEST(WorkingSpaceNames, PrefixInAnyCaseSelectsTheSpace) {
    // a saturated colour that every space renders differently
    const ColorArray lab = one_colour(60, 45, -35);
    struct Case {
        const char* name;
        const char* canonical;
    };
    const Case cases[] = {
        {"sRGB IEC61966-2.1", "srgb"}, {"SRGB", "srgb"},
        {"Adobe RGB (1998)", "adobe"}, {"ADOBE RGB (1998)", "adobe"},
        {"Wide Gamut RGB", "wide"},    {"wide gamut rgb", "wide"},
        {"ProPhoto RGB", "proph"},     {"PROPHOTO RGB", "proph"},
        {"Apple RGB", "apple"},        {"ColorMatch RGB", "color"},
        {"colormatch rgb", "color"},   {"", "srgb"},
    };
    for (const Case& c : cases) EXPECT_EQ(lab2rgb(lab, c.name), lab2rgb(lab, c.canonical)) << c.name;

    const char* spaces[] = {"srgb", "adobe", "wide", "proph", "apple", "color"};
    for (const char* s : spaces)
        for (const char* t : spaces)
            if (s != t) {
                EXPECT_NE(lab2rgb(lab, s), lab2rgb(lab, t)) << s << " vs " << t;
            }

    const ColorArray xyz = one_colour(0.3, 0.4, 0.2);
    EXPECT_EQ(xyz2rgb(xyz, "eciRGB v2"), xyz2rgb(xyz, "eci"));
    EXPECT_NE(xyz2rgb(xyz, "eci"), xyz2rgb(xyz, "proph"));

    LogCapture log;
    EXPECT_TRUE(lab2rgb(lab, "eciRGB v2").empty());
    EXPECT_TRUE(log.contains("Color space error"));
    log.clear();
    EXPECT_TRUE(xyz2rgb(xyz, "Display P3").empty());
    EXPECT_TRUE(lab2rgb(lab, "sRG").empty());  // too short for the prefix
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Color space error", "Color space error"}));
}

// Published white points of the spaces (D65 for sRGB, Adobe and Apple; D50 for the others)
// give RGB white: catches a transposed matrix or a wrong row.
TEST(Xyz2rgb, PublishedWhitesGiveWhite) {
    struct Case {
        const char* space;
        std::array<double, 3> white;
    };
    const Case cases[] = {
        {"sRGB", {0.95047, 1, 1.08883}},  {"adobe", {0.95047, 1, 1.08883}},
        {"apple", {0.95047, 1, 1.08883}}, {"wide", {0.96422, 1, 0.82521}},
        {"eci", {0.96422, 1, 0.82521}},   {"proph", {0.96422, 1, 0.82521}},
        {"color", {0.96422, 1, 0.82521}},
    };
    for (const Case& c : cases)
        expect_pixel(xyz2rgb(one_colour(c.white[0], c.white[1], c.white[2]), c.space), 0,
                     std::array<double, 3>{1, 1, 1}, 1.5e-3, c.space);
}

TEST(Xyz2rgb, HandWorkedValuesAreNotClipped) {
    // white of lab2rgb through xyz2rgb's own sRGB matrix: linear 1.0000710932, 0.9999968529,
    // 0.9997720004
    expect_pixel(xyz2rgb(one_colour(0.950456, 1, 1.088754)), 0,
                 std::array<double, 3>{1.0000312507, 0.9999986166, 0.9998997685}, 1e-9);
    // the XYZ of the published sRGB primaries (IEC matrix columns)
    expect_pixel(xyz2rgb(one_colour(0.4124, 0.2126, 0.0193)), 0, std::array<double, 3>{1, 0, 0},
                 2e-3);
    expect_pixel(xyz2rgb(one_colour(0.1805, 0.0722, 0.9505)), 0, std::array<double, 3>{0, 0, 1},
                 2e-3);
    // out-of-range input is converted by the same formulas
    ColorArray bright = xyz2rgb(one_colour(2 * 0.950456, 2, 2 * 1.088754));
    EXPECT_GT(bright.pixel(0)[0], 1.3);
}

// Negative linear values: real part of the principal power under power curves, the linear
// piece under the sRGB curve.
TEST(Xyz2rgb, NegativeLinearValues) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* space;
        double r_row_x;  // R-row coefficient of X: X = -0.01 / it gives linear R = -0.01
        double g;        // curve exponent
    };
    const Case cases[] = {{"eci", 1.78276, 1 / 1.8}, {"adobe", 2.04148, 1 / 2.2},
                          {"apple", 2.95176, 1 / 1.8}};
    for (const Case& c : cases) {
        const double r = xyz2rgb(one_colour(-0.01 / c.r_row_x, 0, 0), c.space).pixel(0)[0];
        EXPECT_NEAR(r, std::pow(0.01, c.g) * std::cos(pi * c.g), 1e-12) << c.space;
    }
    const double eci = xyz2rgb(one_colour(-0.01 / 1.78276, 0, 0), "eci").pixel(0)[0];
    EXPECT_NEAR(eci, -0.1736 * std::pow(0.01, 1 / 1.8), 1e-4);
    EXPECT_LT(eci, 0);
    EXPECT_GT(xyz2rgb(one_colour(-0.01 / 2.04148, 0, 0), "adobe").pixel(0)[0], 0);
    EXPECT_NEAR(xyz2rgb(one_colour(-0.01 / 3.24071, 0, 0), "sRGB").pixel(0)[0], -0.1292, 1e-12);
}

TEST(Xyz2rgb, ArgumentForms) {
    ColorArray image(2, 2, 3);
    for (size_t i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) image.data[i * 3 + k] = 0.1 + 0.2 * i + 0.05 * k;
    const ColorArray rgb = xyz2rgb(image, "wide");
    ASSERT_TRUE(rgb.same_shape(image));

    // three columns joined into a list; the three results are the columns of the result
    const ColorArray list = to_list(image);
    auto [X, Y, Z] = list_columns<3>(list);
    const ColorArray from_columns = xyz2rgb(X, Y, Z, "wide");
    EXPECT_EQ(from_columns, to_list(rgb));
    auto [r, g, b] = list_columns<3>(rgb);
    EXPECT_EQ(g, plane(from_columns, 1));

    LogCapture log;
    EXPECT_TRUE(xyz2rgb(X, Y, rows_of(Z, 1, 2)).empty());
}

}  // namespace
}  // namespace cw
