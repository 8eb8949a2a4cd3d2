// Gamut volumes: exact shapes sampled like the target band, the sRGB gamut against a volume
// computed independently from a closed triangle mesh, degenerate gamuts and the volume text.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "colour/hsl.h"
#include "colour/icctrancatch.h"
#include "colour/smoothing.h"
#include "platform/core/log.h"
#include "plot/gamut3d.h"
#include "plot/gamut_volume.h"

namespace cw {
namespace {

constexpr double kPi = std::numbers::pi;

// A grid laid out like the band (row 1 the top pole down to the bottom pole, across a full
// turn with the last column repeating the first), each row and column one direction bin.
// centre and semi-axes in (L*, a*, b*). `radial`: the surface point in each bin's direction
// from the centre; otherwise the ellipsoid's own parameter grid, whose points fall off the
// bin directions as a real gamut's do.
ColorArray ellipsoid_grid(int n, std::array<double, 3> centre, std::array<double, 3> semi,
                          bool radial = true) {
    ColorArray lab(n, n, 3);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double phi = kPi / 2 - kPi * i / (n - 1), theta = 2 * kPi * j / (n - 1);
            const std::array<double, 3> u = {std::sin(phi), std::cos(phi) * std::cos(theta),
                                             std::cos(phi) * std::sin(theta)};
            double q = 0;
            for (int k = 0; k < 3; ++k) q += u[k] * u[k] / (semi[k] * semi[k]);
            for (int k = 0; k < 3; ++k) lab(i, j, k) = centre[k] + (radial ? u[k] / std::sqrt(q) : semi[k] * u[k]);
        }
    return lab;
}

struct ShapeCase {
    const char* name;
    std::array<double, 3> centre, semi;
    bool radial;
    double tolerance;
};

// Counting the direction at -pi and +pi twice would over-estimate by 1/(n - 1): 2.8 % at 37.
TEST(GamutVolume, ExactShapesAtEveryResolution) {
    const ShapeCase shapes[] = {
        {"sphere R 40", {50, 0, 0}, {40, 40, 40}, true, 0.005},
        {"sphere R 60 off centre", {55, 12, -7}, {60, 60, 60}, true, 0.005},
        {"ellipsoid", {50, 5, 10}, {45, 70, 55}, true, 0.005},
        {"flat ellipsoid", {50, -10, 0}, {25, 120, 60}, true, 0.005},
        {"ellipsoid on its parameter grid", {50, 5, 10}, {45, 70, 55}, false, 0.01},
    };
    for (const ShapeCase& s : shapes)
        for (int n : {37, 73, 128}) {
            const double exact = 4.0 / 3 * kPi * s.semi[0] * s.semi[1] * s.semi[2];
            const GamutVolume v = gamut_volume(ellipsoid_grid(n, s.centre, s.semi, s.radial));
            ASSERT_TRUE(v.volume) << s.name << " n " << n << ": " << v.why;
            EXPECT_NEAR(*v.volume / exact, 1.0, s.tolerance) << s.name << " n " << n;
        }
}

// The volume enclosed by the RGB cube's surface mapped to L*a*b*: each face a fine grid of
// triangles, outward in RGB, summed by the divergence theorem (signed tetrahedra from the
// origin).
double srgb_mesh_volume(int m) {
    double vol = 0;
    for (int d = 0; d < 3; ++d)
        for (int side = 0; side < 2; ++side) {
            const int u = (d + 1) % 3, w = (d + 2) % 3;
            ColorArray rgb(m, m, 3);
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m; ++j) {
                    rgb(i, j, d) = side;
                    rgb(i, j, u) = static_cast<double>(i) / (m - 1);
                    rgb(i, j, w) = static_cast<double>(j) / (m - 1);
                }
            const ColorArray lab = icctrancatch(rgb, "-t1 -i *sRGB -o  *Lab ");
            EXPECT_FALSE(lab.empty());
            if (lab.empty()) return 0;
            auto p = [&](int i, int j) {
                return std::array<double, 3>{lab(i, j, 1), lab(i, j, 2), lab(i, j, 0)};
            };
            auto tet = [](const std::array<double, 3>& a, const std::array<double, 3>& b,
                          const std::array<double, 3>& c) {
                return (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                        a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
            };
            // e_u x e_w = e_d: counter-clockwise in (u, w) faces +d, outward on the side at 1.
            const double sign = side ? 1 : -1;
            for (int i = 0; i + 1 < m; ++i)
                for (int j = 0; j + 1 < m; ++j)
                    vol += sign * (tet(p(i, j), p(i + 1, j), p(i + 1, j + 1)) +
                                   tet(p(i, j), p(i + 1, j + 1), p(i, j + 1)));
        }
    return std::abs(vol);
}

// The target's band at saturation 1 (the RGB cube's surface), laid out in its columns.
ColorArray srgb_target() {
    ColorArray hsl(256, 1088, 3, 0.0);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            hsl(r, 576 + c, 0) = c / 255.0;
            hsl(r, 576 + c, 1) = 1;
            hsl(r, 576 + c, 2) = 1 - r / 255.0;
        }
    return hsl2rgb(hsl);
}

TEST(GamutVolume, SrgbAgreesWithTheClosedMeshOfTheCubeSurface) {
    const double reference = srgb_mesh_volume(129);
    ASSERT_GT(reference, 5e5);
    // The fine mesh has converged: a coarser one differs by far less than the tolerance.
    EXPECT_NEAR(srgb_mesh_volume(65) / reference, 1.0, 0.002);

    std::vector<int> pltzone;
    for (int c = 577; c <= 831; c += 2) pltzone.push_back(c);
    const ColorArray band = band_sample(srgb_target(), pltzone);
    for (int n : {37, 73, 128}) {
        const ColorArray lab = icctrancatch(imgrescale(band, {n, n}), "-t1 -i *sRGB -o  *Lab ");
        const GamutVolume v = gamut_volume(lab);
        ASSERT_TRUE(v.volume) << v.why;
        EXPECT_NEAR(*v.volume / reference, 1.0, 0.03) << "n " << n << ": " << *v.volume << " vs " << reference;
    }
}

// A redraw asks again for an unchanged gamut's volume and gets the kept estimate; any other
// samples, even one value off, get their own.
TEST(GamutVolume, AKeptEstimateServesOnlyTheSameSamples) {
    forget_gamut_volumes();
    const ColorArray a = ellipsoid_grid(37, {50, 0, 0}, {40, 60, 50}, false);
    ColorArray b = a;
    for (int j = 0; j < b.cols; ++j) b(18, j, 1) *= 1.5;  // the equator pushed out in a*
    const GamutVolume va = gamut_volume(a), vb = gamut_volume(b);
    ASSERT_TRUE(va.volume && vb.volume);
    EXPECT_GT(*vb.volume, *va.volume);
    EXPECT_EQ(gamut_volume(a).volume, va.volume);
    forget_gamut_volumes();
    EXPECT_EQ(gamut_volume(b).volume, vb.volume);
    EXPECT_EQ(gamut_volume(a).volume, va.volume);
}

// A gamut without depth (the grey axis of a grey output, a flat disc, two colours) has the
// volume 0 and says its shape; one collapsed to a point (a box without a profile) or without
// colours has none.
TEST(GamutVolume, DegenerateGamutsHaveNoDepthOrNoVolume) {
    LogCapture log;
    struct Case {
        const char* name;
        ColorArray lab;
        std::string shape;  // "": no volume at all
    };
    ColorArray point(37, 37, 3, 0.0);
    ColorArray axis(37, 37, 3, 0.0);  // the grey axis only: two directions
    ColorArray disc(37, 37, 3, 0.0);  // flat: one ring of directions
    ColorArray two(37, 37, 3, 0.0);   // two colours
    for (int i = 0; i < 37; ++i)
        for (int j = 0; j < 37; ++j) {
            axis(i, j, 0) = 100.0 * i / 36;
            disc(i, j, 0) = 50;
            disc(i, j, 1) = 40 * std::cos(2 * kPi * j / 36);
            disc(i, j, 2) = 40 * std::sin(2 * kPi * j / 36);
            two(i, j, 0) = i < 18 ? 20 : 80;
        }
    ColorArray nan = ellipsoid_grid(37, {50, 0, 0}, {40, 40, 40});
    nan(3, 4, 1) = std::nan("");
    const Case cases[] = {{"point", point, ""},         {"grey axis", axis, "a line"}, {"disc", disc, "flat"},
                          {"two colours", two, "a line"}, {"no colour", nan, ""},      {"empty", ColorArray(), ""},
                          {"2 x 2", ColorArray(2, 2, 3, 1.0), ""}};
    for (const Case& c : cases) {
        const GamutVolume v = gamut_volume(c.lab);
        EXPECT_EQ(v.shape, c.shape) << c.name;
        if (c.shape.empty()) {
            EXPECT_FALSE(v.volume) << c.name;
        } else {
            EXPECT_EQ(v.volume, 0.0) << c.name;
        }
        EXPECT_FALSE(v.why.empty()) << c.name;
    }
    // Decided before any interpolation: the gridding never complains.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(GamutVolume, Text) {
    EXPECT_EQ(volume_text(1, 830412, 2, 412345.0),
              (std::vector<std::string>{"Gamut volumes", "(1)  830412", "(2)  412345"}));
    EXPECT_EQ(volume_text(3, std::nullopt, 4, 12345678.0),
              (std::vector<std::string>{"Gamut volumes", "(3)  n/a", "(4)  1.234568e+07"}));
    EXPECT_EQ(volume_text(1, GamutVolume{830412.0, {}, {}}, 2, GamutVolume{0.0, "two directions", "a line"}),
              (std::vector<std::string>{"Gamut volumes", "(1)  830412", "(2)  0 (a line)"}));
}

}  // namespace
}  // namespace cw
