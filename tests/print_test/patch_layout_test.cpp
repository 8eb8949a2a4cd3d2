// Patch layouts of the test charts: every row of the identifier dispatch in landscape and
// portrait, the corner model's pixels, the size rules, the step strip's settings read and the
// lens-distortion remap.
#include "print_test/patch_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

using std::numbers::pi;

// 1200 x 800 pixels between the corners (ul [1 1]), and the same turned.
const RoiCorners kLandscape = axis_aligned({1, 1}, {1201, 801});
const RoiCorners kPortrait = axis_aligned({1, 1}, {801, 1201});

// A patch in chart fractions: centre (u, v), width and height as shares of the chart's.
struct Frac {
    double u, v, w, h;
};

// The rectangle's centre and size back in fractions of an axis-aligned region.
Frac as_fraction(const PatchRect& r, const RoiCorners& c) {
    const double W = c.lr[0] - c.ul[0], H = c.lr[1] - c.ul[1];
    return {((r.left + r.right) / 2.0 - c.ul[0]) / W, ((r.top + r.bottom) / 2.0 - c.ul[1]) / H,
            (r.right - r.left) / W, (r.bottom - r.top) / H};
}

// Within a pixel of the expected place and size.
void expect_patch(const PatchRect& r, const RoiCorners& c, Frac f, const std::string& what) {
    const Frac got = as_fraction(r, c);
    const double W = c.lr[0] - c.ul[0], H = c.lr[1] - c.ul[1];
    EXPECT_NEAR(got.u * W, f.u * W, 1) << what << " u";
    EXPECT_NEAR(got.v * H, f.v * H, 1) << what << " v";
    EXPECT_NEAR(got.w * W, f.w * W, 1.01) << what << " width";
    EXPECT_NEAR(got.h * H, f.h * H, 1.01) << what << " height";
}

struct DispatchCase {
    const char* id;
    int n;
    int num_rows, num_cols;  // shape of sq_num
    Frac land_first, land_last, port_first, port_last;
};

constexpr double f6 = 0.6;  // the fill factor of these cases

// Expectations written from the charts' descriptions (fill factor 0.6, cflag 0).
const DispatchCase kDispatch[] = {
    {"sFr", 1, 1, 1, {0.5, 0.5, 1, 1}, {0.5, 0.5, 1, 1}, {0.5, 0.5, 1, 1}, {0.5, 0.5, 1, 1}},
    {"STAR", 19, 1, 1, {0.5, 0.5, 1, 1}, {27.0 / 29, 6.0 / 27, 0.03, 0.03}, {0.5, 0.5, 1, 1},
     {1.0 / 27, 7.0 / 29, 0.03, 0.03}},
    {"ChartBundle_1", 24, 4, 6, {1.0 / 12, 1.0 / 8, 0.1, 0.15}, {11.0 / 12, 7.0 / 8, 0.1, 0.15},
     {1.0 / 8, 11.0 / 12, 0.15, 0.1}, {7.0 / 8, 1.0 / 12, 0.15, 0.1}},
    {"CHARTBUNDLE_9", 20, 4, 5, {0.1, 1.0 / 8, 0.12, 0.15}, {0.9, 7.0 / 8, 0.12, 0.15}, {1.0 / 8, 0.9, 0.15, 0.12},
     {7.0 / 8, 0.1, 0.15, 0.12}},
    {"sq-20 chart", 20, 4, 5, {0.1, 7.0 / 8, 0.12, 0.15}, {0.9, 1.0 / 8, 0.12, 0.15}, {0.1, 7.0 / 8, 0.12, 0.15},
     {0.9, 1.0 / 8, 0.12, 0.15}},
    // The strip's last patch is twice as tall as its cell fraction says.
    {"Chartbundle_2", 288, 16, 24, {3.0 / 48, 3.0 / 32, 1.0 / 48, 1.0 / 32}, {47.0 / 48, 15.0 / 16, 1.0 / 48, 2.0 / 32},
     {3.0 / 32, 45.0 / 48, 1.0 / 32, 1.0 / 48}, {15.0 / 16, 1.0 / 48, 1.0 / 32, 2.0 / 48}},
    {"chartbundle_3", 285, 15, 19, {1.0 / 38, 1.0 / 30, 1.0 / 38, 1.0 / 30}, {37.0 / 38, 29.0 / 30, 1.0 / 38, 1.0 / 30},
     {1.0 / 30, 37.0 / 38, 1.0 / 30, 1.0 / 38}, {29.0 / 30, 1.0 / 38, 1.0 / 30, 1.0 / 38}},
    {"chartBUNDLE_4", 30, 3, 10, {1.0 / 20, 1.0 / 6, 1.0 / 20, 1.0 / 6}, {19.0 / 20, 5.0 / 6, 1.0 / 20, 1.0 / 6},
     {1.0 / 6, 19.0 / 20, 1.0 / 6, 1.0 / 20}, {5.0 / 6, 1.0 / 20, 1.0 / 6, 1.0 / 20}},
    {"Chartbundle_5", 140, 10, 14, {1.0 / 28, 1.0 / 20, 1.0 / 28, 1.0 / 20}, {27.0 / 28, 19.0 / 20, 1.0 / 28, 1.0 / 20},
     {1.0 / 20, 27.0 / 28, 1.0 / 20, 1.0 / 28}, {19.0 / 20, 1.0 / 28, 1.0 / 20, 1.0 / 28}},
    {"chartbundle_8", 53, 1, 53, {2.0 / 24, 1.0 / 14, 0.096, 1.2 / 14 - 0.004}, {0.5 + 2.0 / 32, 0.5, 1.2 / 32, 1.2 / 14},
     {2.0 / 24, 1.0 / 14, 0.096, 1.2 / 14 - 0.004}, {0.5 + 2.0 / 32, 0.5, 1.2 / 32, 1.2 / 14}},
    {"cdm_28 set", 53, 1, 53, {2.0 / 24, 1.0 / 14, 0.096, 1.2 / 14 - 0.004}, {0.5 + 2.0 / 32, 0.5, 1.2 / 32, 1.2 / 14},
     {2.0 / 24, 1.0 / 14, 0.096, 1.2 / 14 - 0.004}, {0.5 + 2.0 / 32, 0.5, 1.2 / 32, 1.2 / 14}},
    {"CHARTBUNDLE_10", 41, 1, 41, {2.0 / 24, 1.0 / 14, 0.05 - 0.0025, 1.2 / 14 - 0.004},
     {0.5 + 2.0 / 32, 0.5, 1.2 / 32, 1.2 / 14}, {2.0 / 24, 1.0 / 14, 0.05 - 0.0025, 1.2 / 14 - 0.004},
     {0.5 + 2.0 / 32, 0.5, 1.2 / 32, 1.2 / 14}},
    {"Cdm_12+4x", 41, 1, 41, {2.0 / 24, 1.0 / 14, 0.05 - 0.0025, 1.2 / 14 - 0.004},
     {0.5 + 2.0 / 32, 0.5, 1.2 / 32, 1.2 / 14}, {2.0 / 24, 1.0 / 14, 0.05 - 0.0025, 1.2 / 14 - 0.004},
     {0.5 + 2.0 / 32, 0.5, 1.2 / 32, 1.2 / 14}},
    {"qa-61", 20, 1, 20, {1.0 / 12, 1.0 / 12, 0.1, 0.1}, {1.0 / 12, 3.0 / 12, 0.1, 0.1}, {1.0 / 12, 1.0 / 12, 0.1, 0.1},
     {1.0 / 12, 3.0 / 12, 0.1, 0.1}},
    {"Qa-62", 20, 1, 20, {1.0 / 12, 1.0 / 12, 0.1, 0.1}, {1.0 / 12, 3.0 / 12, 0.1, 0.1}, {1.0 / 12, 1.0 / 12, 0.1, 0.1},
     {1.0 / 12, 3.0 / 12, 0.1, 0.1}},
    {"iso-15739", 12, 1, 12, {0.5, 3.0 / 26, 0.12, 3.6 / 26}, {0.5, 23.0 / 26, 0.12, 3.6 / 26},
     {0.5, 3.0 / 26, 0.12, 3.6 / 26}, {0.5, 23.0 / 26, 0.12, 3.6 / 26}},
    {"st-51", 18, 1, 18, {1.0 / 18, 0.2, 1.2 / 18, 0.21}, {17.0 / 18, 0.8, 1.2 / 18, 0.21},
     {0.2, 17.0 / 18, 0.21, 1.2 / 18}, {0.8, 1.0 / 18, 0.21, 1.2 / 18}},
    {"Sq-16 b", 16, 1, 16, {1.0 / 8, 7.0 / 8, 0.15, 0.15}, {7.0 / 8, 1.0 / 8, 0.15, 0.15}, {1.0 / 8, 7.0 / 8, 0.15, 0.15},
     {7.0 / 8, 1.0 / 8, 0.15, 0.15}},
    {"ite_gray12", 22, 1, 22, {1.0 / 22, 0.2, 1.2 / 22, 0.27}, {21.0 / 22, 0.8, 1.2 / 22, 0.27},
     {0.2, 21.0 / 22, 0.27, 1.2 / 22}, {0.8, 1.0 / 22, 0.27, 1.2 / 22}},
    {"GRAYWEDGE", 20, 1, 20, {1.0 / 40, 0.5, 0.03, 0.6}, {39.0 / 40, 0.5, 0.03, 0.6}, {0.5, 1.0 / 40, 0.6, 0.03},
     {0.5, 39.0 / 40, 0.6, 0.03}},
    {"Chartbundle_6", 20, 1, 20, {1.0 / 40, 0.5, 0.03, 0.6}, {39.0 / 40, 0.5, 0.03, 0.6}, {0.5, 1.0 / 40, 0.6, 0.03},
     {0.5, 39.0 / 40, 0.6, 0.03}},
    {"2_Rectangles", 2, 1, 2, {0.25, 0.5, 0.3, 0.6}, {0.75, 0.5, 0.3, 0.6}, {0.5, 0.25, 0.6, 0.3}, {0.5, 0.75, 0.6, 0.3}},
    {"st-52", 12, 1, 12, {0.4, 0.1, 0.12, 0.12}, {0.6, 0.9, 0.12, 0.12}, {0.4, 0.1, 0.12, 0.12}, {0.6, 0.9, 0.12, 0.12}},
    {"oecf-20abc", 20, 1, 20, {16.5 / 38, 2.5 / 38, 3.0 / 38, 3.0 / 38}, {21.5 / 38, 35.5 / 38, 3.0 / 38, 3.0 / 38},
     {16.5 / 38, 2.5 / 38, 3.0 / 38, 3.0 / 38}, {21.5 / 38, 35.5 / 38, 3.0 / 38, 3.0 / 38}},
    {"Circle_12", 12, 1, 12,
     {0.5 + 5.0 / 12 * std::sin(pi / 12), 0.5 - 5.0 / 12 * std::cos(pi / 12), 0.1, 0.1},
     {0.5 - 5.0 / 12 * std::sin(pi / 12), 0.5 - 5.0 / 12 * std::cos(pi / 12), 0.1, 0.1},
     {0.5 + 5.0 / 12 * std::sin(pi / 12), 0.5 - 5.0 / 12 * std::cos(pi / 12), 0.1, 0.1},
     {0.5 - 5.0 / 12 * std::sin(pi / 12), 0.5 - 5.0 / 12 * std::cos(pi / 12), 0.1, 0.1}},
};

class PatchLayoutTest : public ::testing::Test {
protected:
    // No settings file: the step strips take their default of 20 patches.
    std::string missing_ini() const { return (dir_ / "no_such.ini").string(); }
    test::TempDir dir_;
    LogCapture log_;
};

TEST_F(PatchLayoutTest, EveryDispatchRowInLandscapeAndPortrait) {
    for (const DispatchCase& c : kDispatch) {
        SCOPED_TRACE(c.id);
        for (const bool landscape : {true, false}) {
            const RoiCorners& region = landscape ? kLandscape : kPortrait;
            const PatchLayout p = make_squares(c.id, region, 0, f6, missing_ini());
            ASSERT_EQ(static_cast<int>(p.squares.size()), c.n) << (landscape ? "landscape" : "portrait");
            EXPECT_EQ(p.sq_num.rows, c.num_rows);
            EXPECT_EQ(p.sq_num.cols, c.num_cols);
            expect_patch(p.squares.front(), region, landscape ? c.land_first : c.port_first,
                         landscape ? "landscape patch 1" : "portrait patch 1");
            expect_patch(p.squares.back(), region, landscape ? c.land_last : c.port_last,
                         landscape ? "landscape last patch" : "portrait last patch");
        }
    }
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
}

TEST_F(PatchLayoutTest, TheNumberingOfEachKindOfChart) {
    // Grids: rows x columns, each cell the number of its patch, the same in both orientations.
    for (const RoiCorners* region : {&kLandscape, &kPortrait}) {
        const PatchLayout g = make_squares("chartbundle_1", *region, 0, f6, "");
        EXPECT_EQ(g.sq_num(0, 0), 1);
        EXPECT_EQ(g.sq_num(0, 5), 6);
        EXPECT_EQ(g.sq_num(3, 5), 24);
    }
    // "SQ-20": the first row of the matrix holds the bottom row's patches.
    const PatchLayout sq20 = make_squares("SQ-20", kLandscape, 0, f6, "");
    EXPECT_EQ(sq20.sq_num(0, 0), 1);
    EXPECT_EQ(sq20.sq_num(3, 4), 20);
    EXPECT_GT(sq20.squares[0].top, sq20.squares[19].bottom) << "patch 1 below patch 20";

    // "chartbundle_2": a frame of empty cells around the inner block; the strip fills rows 15
    // and 16 alike.
    const PatchLayout b2 = make_squares("chartbundle_2", kLandscape, 0, f6, "");
    for (int c = 0; c < 24; ++c) {
        EXPECT_EQ(b2.sq_num(0, c), 0);
        EXPECT_EQ(b2.sq_num(13, c), 0);
        EXPECT_EQ(b2.sq_num(14, c), 265 + c);
        EXPECT_EQ(b2.sq_num(15, c), 265 + c);
    }
    for (int r = 1; r <= 12; ++r) {
        EXPECT_EQ(b2.sq_num(r, 0), 0);
        EXPECT_EQ(b2.sq_num(r, 23), 0);
    }
    EXPECT_EQ(b2.sq_num(1, 1), 1);
    EXPECT_EQ(b2.sq_num(12, 22), 264);

    // Rings and strips: the row 1..n; whole chart and star: 0.
    const PatchLayout ring = make_squares("ST-52", kLandscape, 0, f6, "");
    for (int i = 0; i < 12; ++i) EXPECT_EQ(ring.sq_num.data[i], i + 1);
    for (const char* id : {"SFR", "star"}) {
        const PatchLayout p = make_squares(id, kLandscape, 0, f6, "");
        EXPECT_EQ(p.sq_num.size(), 1u);
        EXPECT_EQ(p.sq_num.data[0], 0);
    }
}

TEST_F(PatchLayoutTest, WholeChartIdentifiersInAnyCase) {
    const RoiCorners r = axis_aligned({101, 51}, {300, 150});
    for (const char* id : {"SFR", "sfr-1", "PATCHGRID", "Acuitykit_1", "EdgeMax", "acuitykit_2", "ACUITYKIT_3",
                           "acuitykit_4", "distortion", "GRAYWEDGE-AUTO", "Light", "light box", "LIGHTxyz"}) {
        SCOPED_TRACE(id);
        const PatchLayout p = make_squares(id, r, 1, 0.2, missing_ini());
        ASSERT_EQ(p.squares.size(), 1u);
        EXPECT_EQ(p.squares[0], (PatchRect{101, 300, 150, 51})) << "the region itself";
    }
    // Any other identifier beginning with "Graywe" is the step strip.
    EXPECT_EQ(make_squares("graywedge-manual", r, 0, f6, missing_ini()).squares.size(), 20u);
}

TEST_F(PatchLayoutTest, GridPatchesCoverTheFillFactorOfTheirCells) {
    // Patches 0.1 of the mean width wide and 0.15 of the mean height tall.
    const PatchLayout p = make_squares("chartbundle_1", kLandscape, 0, 0.6, "");
    for (const PatchRect& r : p.squares) {
        EXPECT_EQ(r.right - r.left, 120);
        EXPECT_EQ(r.bottom - r.top, 120);
    }
    // Portrait: patch 1 in the bottom-left cell, patch 6 in the top-left one.
    const PatchLayout q = make_squares("chartbundle_1", kPortrait, 0, 0.6, "");
    expect_patch(q.squares[0], kPortrait, {1.0 / 8, 11.0 / 12, 0.15, 0.1}, "patch 1");
    expect_patch(q.squares[5], kPortrait, {1.0 / 8, 1.0 / 12, 0.15, 0.1}, "patch 6");
    // Any other cflag: the fixed enlarged patches (5/3 of the half cell).
    const PatchLayout big = make_squares("chartbundle_1", kLandscape, 1, 0.6, "");
    EXPECT_NEAR(big.squares[0].right - big.squares[0].left, 1200 * 5.0 / 3 / 12, 1);
}

TEST_F(PatchLayoutTest, ASquareRegionIsPortrait) {
    // www = hhh: the portrait placement, patch 1 at the bottom left.
    const RoiCorners square = axis_aligned({1, 1}, {601, 601});
    const PatchLayout p = make_squares("chartbundle_1", square, 0, 0.6, "");
    expect_patch(p.squares[0], square, {1.0 / 8, 11.0 / 12, 0.15, 0.1}, "patch 1");
    EXPECT_FALSE(landscape_region(square));
    EXPECT_TRUE(landscape_region(axis_aligned({1, 1}, {602, 601})));
}

TEST_F(PatchLayoutTest, CentresFollowAQuadrilateralAndSizesItsMeanEdges) {
    // A sheared region: the top edge 100 pixels to the right of the bottom one.
    RoiCorners q;
    q.ul = {201, 1};
    q.ur = {1201, 1};
    q.ll = {101, 601};
    q.lr = {1101, 601};
    const PatchLayout p = make_squares("SFR", q, 0, 0.6, "");
    ASSERT_EQ(p.squares.size(), 1u);
    // Centre at the mean of the corners (651, 301); 1000 x 600 from the mean edges.
    EXPECT_EQ(p.squares[0], (PatchRect{151, 1151, 601, 1}));
    const PatchLayout g = make_squares("chartbundle_9", q, 0, 0.6, "");
    // Patch 1 at (0.1, 1/8): x = 1/8 of the way from the top edge's 301 to the bottom's 201.
    const double x = (1 - 0.125) * (201 + 0.1 * 1000) + 0.125 * (101 + 0.1 * 1000);
    EXPECT_NEAR((g.squares[0].left + g.squares[0].right) / 2.0, x, 0.5);
}

TEST_F(PatchLayoutTest, StarPortraitIsTheLandscapeLayoutTransposedFourPlacesOn) {
    const FractionLayout land = patch_fractions("star", true, 0, 0.6, "");
    const FractionLayout port = patch_fractions("star", false, 0, 0.6, "");
    ASSERT_EQ(land.fc.size(), 19u);
    ASSERT_EQ(port.fc.size(), 19u);
    // Landscape u in 29ths and v in 27ths, portrait u in 27ths and v in 29ths: a portrait
    // centre is a landscape one with u and v exchanged.
    for (int j = 4; j <= 19; ++j) {
        const int p = j <= 15 ? j + 4 : j - 12;
        EXPECT_NEAR(port.fc[p - 1].u, land.fc[j - 1].v, 1e-12) << "landscape row " << j;
        EXPECT_NEAR(port.fc[p - 1].v, land.fc[j - 1].u, 1e-12) << "landscape row " << j;
    }
    EXPECT_NEAR(land.fc[1].w, 25.0 / 29, 1e-12);
    EXPECT_NEAR(port.fc[1].w, 27.0 / 29, 1e-12);
}

TEST_F(PatchLayoutTest, RingsStripsAndCircles) {
    // "QA-61" and "QA-62" are one ring; patch 11 is the bottom-right cell.
    const PatchLayout a = make_squares("QA-61", kLandscape, 0, 0.6, "");
    const PatchLayout b = make_squares("QA-62", kLandscape, 0, 0.6, "");
    EXPECT_EQ(a.squares, b.squares);
    expect_patch(a.squares[10], kLandscape, {11.0 / 12, 11.0 / 12, 0.1, 0.1}, "patch 11");
    expect_patch(a.squares[5], kLandscape, {11.0 / 12, 1.0 / 12, 0.1, 0.1}, "patch 6");
    expect_patch(a.squares[15], kLandscape, {1.0 / 12, 11.0 / 12, 0.1, 0.1}, "patch 16");

    // "ST-51" on a portrait region: patch 1 at (0.2, 17/18), patch 10 at (0.8, 17/18).
    const PatchLayout st = make_squares("ST-51", kPortrait, 0, 0.6, "");
    expect_patch(st.squares[0], kPortrait, {0.2, 17.0 / 18, 0.21, 1.2 / 18}, "patch 1");
    expect_patch(st.squares[9], kPortrait, {0.8, 17.0 / 18, 0.21, 1.2 / 18}, "patch 10");

    // A circle of 12 starts half a step clockwise from the top; one of 10 at the top; the
    // patches follow clockwise on screen.
    const PatchLayout c12 = make_squares("circle_12", kLandscape, 0, 0.6, "");
    expect_patch(c12.squares[0], kLandscape,
                 {0.5 + 5.0 / 12 * std::sin(pi / 12), 0.5 - 5.0 / 12 * std::cos(pi / 12), 0.1, 0.1}, "12: patch 1");
    const PatchLayout c10 = make_squares("circle_10", kLandscape, 0, 0.6, "");
    ASSERT_EQ(c10.squares.size(), 10u);
    expect_patch(c10.squares[0], kLandscape, {0.5, 0.1, 0.12, 0.12}, "10: patch 1");
    expect_patch(c10.squares[1], kLandscape, {0.5 + 0.4 * std::sin(pi / 5), 0.5 - 0.4 * std::cos(pi / 5), 0.12, 0.12},
                 "10: patch 2, to the right");
    // Counts written with a leading 0 or a blank read as the same number.
    EXPECT_EQ(make_squares("circle_08", kLandscape, 0, 0.6, "").squares.size(), 8u);
    // With any cflag the patch is 1.2 half cells.
    const PatchLayout big = make_squares("circle_20", kLandscape, 1, 0.6, "");
    EXPECT_NEAR(big.squares[0].right - big.squares[0].left, 1200 * 1.2 / 20, 1);

    // The 53-patch border: patch 1 0.6/6 - 0.004 of the width, 1.2/14 - 0.004 of the height;
    // patch 2 1.2/24 - 0.0025 wide; the side columns narrow.
    const PatchLayout b8 = make_squares("chartbundle_8", kLandscape, 0, 0.6, "");
    expect_patch(b8.squares[0], kLandscape, {2.0 / 24, 1.0 / 14, 0.6 / 6 - 0.004, 1.2 / 14 - 0.004}, "patch 1");
    expect_patch(b8.squares[1], kLandscape, {5.0 / 24, 1.0 / 14, 1.2 / 24 - 0.0025, 1.2 / 14 - 0.004}, "patch 2");
    expect_patch(b8.squares[9], kLandscape, {0.95, 3.0 / 14, 0.06, 1.2 / 14 - 0.004}, "patch 10");
    expect_patch(b8.squares[14], kLandscape, {22.0 / 24, 13.0 / 14, 0.096, 1.2 / 14 - 0.004}, "patch 15");
    expect_patch(b8.squares[28], kLandscape, {0.5 - 10.0 / 32, 0.3125, 1.2 / 32, 0.12}, "patch 29");

    // The 41-patch border runs clockwise: 7 and 8 down the right column, 9 to 13 along the
    // bottom from the right, 14 to 16 up the left column.
    const PatchLayout b10 = make_squares("chartbundle_10", kLandscape, 0, 0.6, "");
    const Frac border41[] = {{0.95, 5.0 / 14, 0.06, 0}, {0.95, 9.0 / 14, 0.06, 0}, {22.0 / 24, 13.0 / 14, 0.0475, 0},
                             {6.0 / 24, 13.0 / 14, 0.0475, 0}, {0.05, 11.0 / 14, 0.06, 0}, {0.05, 3.0 / 14, 0.06, 0}};
    const int numbers[] = {7, 8, 9, 13, 14, 16};
    for (int k = 0; k < 6; ++k) {
        Frac f = border41[k];
        f.h = 1.2 / 14 - 0.004;
        expect_patch(b10.squares[numbers[k] - 1], kLandscape, f, "patch " + std::to_string(numbers[k]));
    }
}

TEST_F(PatchLayoutTest, TheStepStripReadsItsCountFromItsSection) {
    const auto ini = dir_ / "lumicor.ini";
    test::write_file(ini, "[q13]\nstepatch = 7.5\n[graywedge]\nstepatch = 11.4\n");
    const std::string file = ini.string();
    EXPECT_EQ(make_squares("Graywedge", kLandscape, 0, 0.6, file).squares.size(), 8u) << "q13, 7.5 rounded up";
    EXPECT_EQ(make_squares("chartbundle_6", kLandscape, 0, 0.6, file).squares.size(), 11u) << "graywedge, 11.4 down";

    const struct {
        const char* content;
        size_t patches;
    } cases[] = {
        {"[graywedge]\nstepatch = 0\n", 0},
        {"[graywedge]\nstepatch = -3\n", 0},
        {"[graywedge]\nstepatch = twelve\n", 20},  // not a number: as if missing
        {"[graywedge]\nstepatch = 1+1\n", 20},     // nothing is evaluated
        {"[graywedge]\nstepatch =\n", 20},
        {"[other]\nstepatch = 5\n", 20},
        {"[graywedge]\nstepatch = 1e12\n", static_cast<size_t>(kMaxStepPatches)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        test::write_file(ini, c.content);
        const PatchLayout p = make_squares("chartbundle_6", kLandscape, 0, 0.6, file);
        EXPECT_EQ(p.squares.size(), c.patches);
        EXPECT_EQ(p.sq_num.size(), c.patches);
    }
    // A file that does not exist: 20 patches, fillf/20 of the width and fillf of the height
    // each, on v = 0.5; the same on a portrait region from the top.
    const PatchLayout none = make_squares("chartbundle_6", kLandscape, 0, 0.6, missing_ini());
    ASSERT_EQ(none.squares.size(), 20u);
    expect_patch(none.squares[3], kLandscape, {7.0 / 40, 0.5, 0.03, 0.6}, "patch 4");
    const PatchLayout port = make_squares("graywedge", kPortrait, 0, 0.6, missing_ini());
    expect_patch(port.squares[0], kPortrait, {0.5, 1.0 / 40, 0.6, 0.03}, "portrait patch 1 at the top");
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PatchLayoutTest, UnrecognisedIdentifiersPrintAndGiveNothing) {
    const struct {
        const char* id;
        const char* why;
    } cases[] = {
        {"printest", "the print test has no patches"},
        {"", "empty"},
        {"chartbundle_7", "no such member of the set"},
        {"circle_11", "a count outside the table"},
        {"circle_8", "too short to hold characters 8 and 9"},
        {"circle", "no count at all"},
        {"circle_x1", "characters that are not a number"},
        {"circle_1+", "nothing is evaluated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        log_.clear();
        const PatchLayout p = make_squares(c.id, kLandscape, 0, 0.6, "");
        EXPECT_TRUE(p.squares.empty());
        ASSERT_EQ(p.sq_num.size(), 1u);
        EXPECT_EQ(p.sq_num.data[0], 0);
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(log_.lines()[0], std::string(c.id) + ": Program not recognized");
    }
}

// ---- distortion remap ------------------------------------------------------------------------

double centre_x(const PatchRect& r) { return (r.left + r.right) / 2.0; }
double centre_y(const PatchRect& r) { return (r.top + r.bottom) / 2.0; }

TEST_F(PatchLayoutTest, DistortionAboveOneThousandthOnly) {
    // Just above 0.001 either form moves a centre by far less than a pixel, so the forms are
    // seen at larger coefficients below; at 0.001 and under nothing is remapped, not even
    // about an image centre far from the chart's.
    const PatchLayout plain = make_squares("chartbundle_5", kLandscape, 0, 0.6, "");
    for (double d : {0.001, -0.001, 0.0005, 0.0})
        EXPECT_EQ(make_squares("chartbundle_5", kLandscape, 0, 0.6, "", d, {9000, 13000}).squares, plain.squares) << d;
    for (double d : {0.2, -0.2})
        EXPECT_NE(make_squares("chartbundle_5", kLandscape, 0, 0.6, "", d, {900, 1300}).squares, plain.squares) << d;
}

TEST_F(PatchLayoutTest, TheTanFormDrawsInnerCentresInward) {
    // About the middle of a 1202 x 802 image, i.e. (601, 401), the grid's own centre.
    const std::array<int, 2> sz{802, 1202};
    const PatchLayout plain = make_squares("chartbundle_5", kLandscape, 0, 0.6, "");
    const PatchLayout bent = make_squares("chartbundle_5", kLandscape, 0, 0.6, "", 0.8, sz);
    ASSERT_EQ(bent.squares.size(), plain.squares.size());
    // The corner patch is the outermost: it keeps its place. Patch 1 is one of the four.
    EXPECT_NEAR(centre_x(bent.squares[0]), centre_x(plain.squares[0]), 1);
    EXPECT_NEAR(centre_y(bent.squares[0]), centre_y(plain.squares[0]), 1);
    // An inner patch: rdist = (rmax / d) tan(d r / rmax), scaled so that rmax stays.
    const double rmax = std::hypot(600 - 1200.0 / 28, 400 - 800.0 / 20);
    // Patch 20: column 5, row 1 of the 14 x 10 grid.
    const double x = 1 + 1200 * (1.0 / 28 + 5.0 / 14) - 601, y = 1 + 800 * (1.0 / 20 + 1.0 / 10) - 401;
    const double r = std::hypot(x, y);
    const double scale = (rmax / 0.8 * std::tan(0.8 * r / rmax)) * rmax / (rmax / 0.8 * std::tan(0.8)) / r;
    EXPECT_LT(scale, 1) << "drawn inward";
    EXPECT_NEAR(centre_x(bent.squares[19]), 601 + x * scale, 1);
    EXPECT_NEAR(centre_y(bent.squares[19]), 401 + y * scale, 1);
    // The sizes do not change.
    EXPECT_NEAR(bent.squares[19].right - bent.squares[19].left, plain.squares[19].right - plain.squares[19].left, 1);
}

TEST_F(PatchLayoutTest, TheAtanFormPushesInnerCentresOutwardKeepingTheExtents) {
    const std::array<int, 2> sz{802, 1202};
    const PatchLayout plain = make_squares("chartbundle_5", kLandscape, 0, 0.6, "");
    const PatchLayout bent = make_squares("chartbundle_5", kLandscape, 0, 0.6, "", -0.8, sz);
    double plain_x = 0, bent_x = 0, plain_y = 0, bent_y = 0;
    for (size_t i = 0; i < plain.squares.size(); ++i) {
        plain_x = std::max(plain_x, std::abs(centre_x(plain.squares[i]) - 601));
        bent_x = std::max(bent_x, std::abs(centre_x(bent.squares[i]) - 601));
        plain_y = std::max(plain_y, std::abs(centre_y(plain.squares[i]) - 401));
        bent_y = std::max(bent_y, std::abs(centre_y(bent.squares[i]) - 401));
    }
    EXPECT_NEAR(bent_x, plain_x, 1);
    EXPECT_NEAR(bent_y, plain_y, 1);
    // Patch 20 moves outward.
    EXPECT_GT(std::hypot(centre_x(bent.squares[19]) - 601, centre_y(bent.squares[19]) - 401),
              std::hypot(centre_x(plain.squares[19]) - 601, centre_y(plain.squares[19]) - 401) + 2);
}

TEST_F(PatchLayoutTest, RemapCentreAndDivisorsOfZero) {
    // With a zero in the image size the remap turns about the patches' mean: a centre there
    // stays, as does the single whole-chart patch whatever the coefficient.
    const RoiCorners r = axis_aligned({101, 51}, {300, 150});
    for (double d : {0.5, -0.5})
        EXPECT_EQ(make_squares("SFR", r, 0, 0.6, "", d, {0, 0}).squares,
                  (std::vector<PatchRect>{{101, 300, 150, 51}}));
    // A strip read as a column about its own mean: every x on the centre. The atan form's x
    // divisor is 0, so x stays; y is still remapped with its extent kept.
    const PatchLayout plain = make_squares("2_rect", kPortrait, 0, 0.6, "");
    const PatchLayout bent = make_squares("2_rect", kPortrait, 0, 0.6, "", -0.5, {0, 5});
    EXPECT_EQ(bent.squares, plain.squares) << "two centres symmetric about their mean keep their places";
    const PatchLayout steps = make_squares("graywedge", kPortrait, 0, 0.6, missing_ini(), -0.7, {0, 0});
    const PatchLayout flat = make_squares("graywedge", kPortrait, 0, 0.6, missing_ini());
    for (size_t i = 0; i < steps.squares.size(); ++i) {
        EXPECT_EQ(steps.squares[i].left, flat.squares[i].left);
        EXPECT_EQ(steps.squares[i].right, flat.squares[i].right);
    }
    EXPECT_NE(steps.squares, flat.squares) << "the y centres moved";
}

TEST_F(PatchLayoutTest, ACoefficientOfHalfPiOrMoreIsNotApplied) {
    const PatchLayout plain = make_squares("chartbundle_4", kLandscape, 0, 0.6, "");
    for (double d : {pi / 2, 2.0, 100.0}) {
        log_.clear();
        EXPECT_EQ(make_squares("chartbundle_4", kLandscape, 0, 0.6, "", d, {802, 1202}).squares, plain.squares);
        EXPECT_EQ(log_.lines().size(), 1u);
    }
    // Just below the limit the remap runs.
    EXPECT_NE(make_squares("chartbundle_4", kLandscape, 0, 0.6, "", 1.5, {802, 1202}).squares, plain.squares);
}

TEST_F(PatchLayoutTest, TheStripOfChartbundle2StaysTwiceAsTallAfterTheRemap) {
    const PatchLayout bent = make_squares("chartbundle_2", kLandscape, 0, 0.6, "", 0.3, {802, 1202});
    // dy = 400 / 32: the strip's rectangles are 4 dy tall, the inner patches 2 dy.
    const PatchRect& strip = bent.squares[270];
    const PatchRect& inner = bent.squares[100];
    EXPECT_NEAR(strip.bottom - strip.top, 50, 1);
    EXPECT_NEAR(inner.bottom - inner.top, 25, 1);
}

}  // namespace
}  // namespace cw
