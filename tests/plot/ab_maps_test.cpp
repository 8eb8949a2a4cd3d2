// Plot types 3 and 4, the a*b* gamut and saturation maps: the rows, rings, areas, table,
// legend, markers, arrows and texts they draw, checked on the object tree with engine
// doubles of known geometry and with real profiles, and written as pictures for a person.
#include <gtest/gtest.h>

#include <regex>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <sstream>

#include "colour/hsl.h"
#include "platform/graphics/render/renderer.h"
#include "plot/ab_difference_map.h"
#include "plot/ab_gamut_map.h"
#include "plot/ab_maps.h"
#include "plot/ab_saturation_map.h"
#include "tests/plot/lab_double.h"
#include "tests/support/drawn_texts.h"
#include "tests/plot/plot_fixture.h"

namespace cw::test {
namespace {

// ---- an analytic sRGB -> L*a*b* (D50) ---------------------------------------------------------

std::array<double, 3> srgb_to_lab_d50(const double* rgb) {
    // The matrix below applies to linear light only, so the sRGB curve is undone first: a straight
    // line near black and a power above it.
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = lin(rgb[0]), g = lin(rgb[1]), b = lin(rgb[2]);
    // sRGB primaries adapted to D50 (Bradford), as ICC profiles hold them.
    const double X = 0.4360747 * r + 0.3850649 * g + 0.1430804 * b;
    // The three weights of Y sum to 1, so white gives Y = 1 without a divisor in fy, and L* = 116
    // - 16 = 100.
    const double Y = 0.2225045 * r + 0.7168786 * g + 0.0606169 * b;
    const double Z = 0.0139322 * r + 0.0971045 * g + 0.7141733 * b;
    // The two branches meet at the threshold: for t = 216 / 24389 the straight part gives (8 + 16)
    // / 116 = 6 / 29, which is also the cube root.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    const double fx = f(X / 0.9642), fy = f(Y), fz = f(Z / 0.8249);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Column c (1..256, taken around the circle) of a ring smoothed 1/4 1/2 1/4, when each sample
// holds its own column number.
double smoothed_column(int c) {
    // Wraps column numbers that run off either end: 0 becomes 256 and 257 becomes 1. Away from the
    // seam the smoothing returns c itself, but column 1 gives 0.25 * 256 + 0.5 * 1 + 0.25 * 2 = 65
    // and column 256 gives 192.
    auto col = [](int i) { return static_cast<double>((i + 255) % 256 + 1); };
    return 0.25 * col(c - 1) + 0.5 * col(c) + 0.25 * col(c + 1);
}

// Rounds to six decimals, so that values reached by different floating-point routes count as equal
// when they are compared as multisets.
double micro(double v) { return std::round(v * 1e6) / 1e6; }

// The test's own shoelace, closed from the last point to the first.
double shoelace(const std::vector<double>& x, const std::vector<double>& y) {
    // A ring that repeats its start keeps its true area. With the 258 samples 256, 1, ..., 256, 1
    // the closing edge from 1 back to 256 cancels the second edge from 256 to 1. The absolute
    // value makes the direction of travel irrelevant.
    double s = 0;
    for (size_t i = 0, n = x.size(); i < n; ++i) s += x[i] * y[(i + 1) % n] - x[(i + 1) % n] * y[i];
    return std::abs(s) / 2;
}

// ---- the fixture ------------------------------------------------------------------------------

class AbMapTest : public PlotTest {
protected:
    // Puts the two maps under test in as branches 3 and 4 after the base set-up, then builds the
    // target from lightvar, which therefore has to be set first. outarg2 and outarg4 start out
    // equal to ftarg; a test that later assigns another target to h.ftarg leaves these two as they
    // are.
    void SetUp() override {
        PlotTest::SetUp();
        set_plot_branch(3, ab_gamut_map);
        set_plot_branch(4, ab_saturation_map);
        h.lightvar = 0.5;
        h.ftarg = hsl_target(h.lightvar);
        h.outarg2 = h.ftarg;
        h.outarg4 = h.ftarg;
        // The plot's place as the start-up takes it from the laid-out window.
        h.axpos = win["axes1"].position();
    }

    std::vector<gfx::Handle> lines() const { return of_type("line"); }
    static std::vector<double> xs(gfx::Handle l) { return gfx::get_vector(l, "XData"); }
    static std::vector<double> ys(gfx::Handle l) { return gfx::get_vector(l, "YData"); }
    // A NaN in the data breaks a line into separate strokes. Here it is what tells the arrows from
    // the rings and markers, which are line objects too.
    static bool is_arrow(gfx::Handle l) {
        const std::vector<double> x = xs(l);
        return std::any_of(x.begin(), x.end(), [](double v) { return std::isnan(v); });
    }
    // Lines of `n` points (rings: 256 input, 258 or 260 output).
    std::vector<gfx::Handle> lines_of(size_t n) const {
        // Counts points only, so a ring that is drawn a second time on top is returned twice.
        // Tests therefore collect rows in sets or ask for a minimum number of lines.
        return of_type_where("line", [n](gfx::Handle l) { return xs(l).size() == n; });
    }
    std::vector<gfx::Handle> arrows() const { return of_type_where("line", is_arrow); }
    std::vector<gfx::Handle> markers(const char* shape) const {
        return of_type_where("line", [shape](gfx::Handle l) { return gfx::get_text(l, "Marker") == shape; });
    }
    std::vector<gfx::Handle> texts() const { return of_type("text"); }
    // Returns an empty handle when the axes have no legend, so callers assert it before reading
    // properties.
    gfx::Handle legend() const {
        for (gfx::Handle c : gfx::children_of(ax1()))
            if (gfx::type_of(c) == "legend") return c;
        return {};
    }
    // The table axes of the figure: those at the record's sz_harea.
    std::vector<gfx::Handle> tables(const MainWindowState& r) const {
        // The search covers the whole figure and uses the position held in the given record, not
        // the current state. A record kept from an earlier drawing can thus show whether that
        // drawing's table is still there. The plot axes are left out in case they match.
        const std::vector<double> pos(r.sz_harea.begin(), r.sz_harea.end());
        std::vector<gfx::Handle> out;
        for (gfx::Handle o : gfx::findobj(gfx::ancestor_figure(ax1()), "Position", pos))
            if (o != ax1() && gfx::type_of(o) == "axes") out.push_back(o);
        return out;
    }
    // Gives an empty list unless the table axes hold exactly one child, so tests assert the number
    // of lines before they index into them.
    std::vector<std::string> table_lines(const MainWindowState& r) const {
        std::vector<std::string> out;
        const std::vector<gfx::Handle> kids = gfx::children_of(r.harea);
        if (kids.size() != 1) return out;
        std::istringstream in(gfx::get_text(kids[0], "String"));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // The numbers after the label of a table line.
    static std::vector<double> numbers_after(const std::string& line, size_t label) {
        // The first `label` characters are skipped because reading stops at the first thing that
        // is not a number, and the words would end it at once. The cut has to fall in the blanks
        // before the first column: 17 suits the gamut table and 19 the saturation table.
        std::istringstream in(line.substr(label));
        std::vector<double> out;
        for (double v; in >> v;) out.push_back(v);
        return out;
    }
};

// ---- the shared pieces -------------------------------------------------------------------------

TEST(AbMapPieces, LevelAndRingRows) {
    // Row r of a zone stands for a value close to 1 - (r - 1) / 255, counted from the top. Row 26
    // is thus lightness 0.9, row 129 is 0.5 and row 231 is 0.1; on the same scale the saturation
    // rings, 51 rows apart, run from 1.0 at row 1 to 0.0 at row 256.
    EXPECT_EQ(gamut_level_rows(), (std::vector<int>{26, 78, 129, 180, 231}));
    EXPECT_EQ(saturation_ring_rows(), (std::vector<int>{1, 52, 103, 154, 205, 256}));
    EXPECT_EQ(arrow_row(0.5), 129);
    EXPECT_EQ(arrow_row(1), 1);
    // There are 25 columns, but the drawing tests find 24 arrows: column 256 has the same hue as
    // column 1, so the last one would repeat the first.
    EXPECT_EQ(arrow_columns().size(), 25u);
    EXPECT_EQ(arrow_columns()[1], 12);
    EXPECT_EQ(arrow_columns()[24], 256);
}

TEST(AbMapPieces, MarkerSamples) {
    // Thirteen samples spread evenly from 3 to n - 2 and rounded. For 258 the step is 253 / 12 =
    // 21.08, so the seventh is 3 + 126.5 = 129.5, which gives 130. For 260 the step is 21.25.
    EXPECT_EQ(sgvort(258), (std::vector<int>{3, 24, 45, 66, 87, 108, 130, 151, 172, 193, 214, 235, 256}));
    EXPECT_EQ(sgvort(260), (std::vector<int>{3, 24, 46, 67, 88, 109, 131, 152, 173, 194, 216, 237, 258}));
    // Twelve samples at steps of 256 / 12 = 21.33 from sample 1, on an input ring without extra
    // samples at its ends: 1 + 2 * 21.33 = 43.67 gives 44.
    EXPECT_EQ(gamut_marker_samples(), (std::vector<int>{1, 22, 44, 65, 86, 108, 129, 150, 172, 193, 214, 236}));
}

TEST(AbMapPieces, LimitsRoundOutwardIncludeTheOriginAndOnlyWiden) {
    // The third colour has no a*, so its b* of 99 must not count either; if it did, the upper b*
    // limit would be 100 and not 21.
    ColorArray lab = list_of({{50, 10.2, -3.5}, {50, 40.7, 20.0}, {50, NAN, 99}});
    struct Case { AbFrame remembered, expected; };
    // The result joins the remembered frame with the padded extent of the data, and the origin
    // enters through the all-zero memory. For a* the data give floor(10.2) - 1 = 9 to ceil(40.7) +
    // 1 = 42. The first case therefore starts at 0, while the third keeps its remembered 5.
    for (Case c : {Case{{0, 0, 0, 0}, {0, 42, -5, 21}},            // the origin always inside
                   Case{{-50, 60, -70, 80}, {-50, 60, -70, 80}},   // a wider memory stays
                   Case{{5, 30, -2, 10}, {5, 42, -5, 21}}}) {      // widened where the data reach
        EXPECT_EQ(ab_limits({lab}, c.remembered), c.expected);
    }
    // Several arrays share one frame: the second brings floor(-12.5) - 1 = -14 and ceil(33.1) + 1
    // = 35, while 42 and -5 still come from the first.
    const ColorArray more = list_of({{50, -12.5, 33.1}});
    EXPECT_EQ(ab_limits({lab, more}, {0, 0, 0, 0}), (AbFrame{-14, 42, -5, 35}));
    // Integers move by one: floor - 1 and ceil + 1.
    const ColorArray whole = list_of({{50, 3, -3}});
    EXPECT_EQ(ab_limits({whole}, {0, 0, 0, 0}), (AbFrame{0, 4, -4, 0}));
}

TEST(AbMapPieces, GridExtent) {
    // Both ends are multiples of 20 within the frame, and a multiple lying on the edge itself is
    // not used: -20 to 20 leaves only 0. In the wide frame the grid stops at -80 and 100 although
    // -100 and 120 are still inside.
    EXPECT_EQ(grid_extent(-101, 121), (std::array<double, 2>{-80, 100}));
    EXPECT_EQ(grid_extent(-20, 20), (std::array<double, 2>{0, 0}));
    EXPECT_EQ(grid_extent(-21, 41), (std::array<double, 2>{-20, 40}));
}

// Rings close on themselves with the seam smoothed like every other sample.
TEST(AbMapPieces, ClosedRingsAreSmoothedAcrossTheSeam) {
    // Only the row with index 1 is filled. closed_ring counts rows from 1, so its argument 2 below
    // means this row; an offset of one would read a row without the test's values.
    ColorArray zone(3, 256, 4);
    auto v = [](int c, int k) { return (k + 1) * 0.001 * c * c; };  // c 1-based; curved, so smoothing shows
    for (int c = 1; c <= 256; ++c)
        for (int k = 0; k < 4; ++k) zone(1, c - 1, k) = v(c, k);
    // The first three channels are smoothed and the fourth passes through unchanged, which is why
    // k is tested before the weights are applied.
    auto sm = [&](int c, int k) {  // the test's own 1/4 1/2 1/4, cyclic
        auto at = [&](int i) { return v((i + 255) % 256 + 1, k); };
        return k < 3 ? 0.25 * at(c - 1) + 0.5 * at(c) + 0.25 * at(c + 1) : at(c);
    };
    // The 258 samples run 256, 1, ..., 256, 1 and the 260 samples run 255, 256, 1, ..., 256, 1, 2.
    // The overlap at both ends lets the outline close without a gap.
    struct Case { int keep; int first_column; };
    for (Case cs : {Case{258, 256}, Case{260, 255}}) {
        const ColorArray ring = closed_ring(zone, 2, cs.keep);
        ASSERT_EQ(ring.cols, cs.keep);
        ASSERT_EQ(ring.chans, 4);
        for (int i = 0; i < cs.keep; ++i)
            for (int k = 0; k < 4; ++k) {
                // Turns sample i, counted from 0, into its column, counted from 1: with first
                // column 255, sample 2 gives (254 + 2) % 256 + 1 = 1.
                const int c = (cs.first_column - 1 + i) % 256 + 1;
                EXPECT_NEAR(ring(0, i, k), sm(c, k), 1e-12) << cs.keep << " sample " << i << " channel " << k;
            }
        // Closed: the outline comes back to where it started.
        EXPECT_EQ(ring(0, cs.keep - 1, 0), ring(0, cs.keep - 257, 0));
    }
}

TEST(AbMapPieces, TableLinesLineUp) {
    // The areas go in from the lightest level to the darkest, in the order of the level rows, and
    // the table shows them reversed: 1920, given first, ends up under 0.9.
    const std::vector<std::string> g = gamut_area_table({1920, 18146, 32345, 15236, 2468}, {1384, 12526, 22476, 10441, 1955});
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0], "L (HSL lightness)    0.1     0.3     0.5     0.7     0.9");
    EXPECT_EQ(g[1], "Area (ideal)        2468   15236   32345   18146    1920");
    EXPECT_EQ(g[2], "Area (measured)     1955   10441   22476   12526    1384");

    // Here too the order is reversed, from S = 1.0 first to S = 0.0 first. Areas are shown as
    // whole numbers, so the measured 0.4 appears as 0.
    const std::vector<std::string> s =
        saturation_area_table(0.5, {32532, 26755, 18664, 9721, 2676, 0}, {22610, 18033, 12369, 6393, 1754, 0.4});
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0], "S (HSL Sat @ L=0.50)  0.0    0.2    0.4    0.6    0.8    1.0");
    EXPECT_EQ(s[1], "Area (ideal)            0   2676   9721  18664  26755  32532");
    EXPECT_EQ(s[2], "Area (measured)         0   1754   6393  12369  18033  22610");
    // Every column ends where its header number ends.
    for (const auto* lines : {&g, &s})
        for (const std::string& l : *lines) EXPECT_EQ(l.size(), (*lines)[0].size()) << l;
    // Fixes the first column's end at 25 characters, which leaves room for a five-digit area
    // behind the 19 characters that numbers_after skips.
    EXPECT_EQ(s[0].find("0.0") + 3, 25u);
}

// ---- plot type 3 ---------------------------------------------------------------------------------

TEST_F(AbMapTest, GamutMapReadsTheFiveLevelRowsOfZoneS1) {
    // With this engine and target, a* reads back the row of a sample and b* its column, so each
    // plotted point tells where in the target it came from. The double works by being constructed
    // and is handed to no call.
    LabDouble engine(where_from);
    h.ftarg = located_target();
    h.vectab = 0.5;
    ASSERT_EQ(draw_next(PlotType::AbGamutLSteps).pltOK, 1);
    std::set<double> in_rows, out_rows;
    for (gfx::Handle l : lines_of(256)) {
        const std::vector<double> a = xs(l), b = ys(l);
        in_rows.insert(a[0]);
        // A level is read along one row, so its a* must not change from end to end.
        EXPECT_EQ(*std::min_element(a.begin(), a.end()), *std::max_element(a.begin(), a.end()));
        EXPECT_NEAR(b.front(), 1, 1e-9);  // columns 1..256: zone_s1
        EXPECT_NEAR(b.back(), 256, 1e-9);
    }
    // The output rows have been through the smoothing, which can leave tiny floating-point errors;
    // without rounding, one row could appear as several values in the set.
    for (gfx::Handle l : lines_of(258)) out_rows.insert(std::round(xs(l)[0]));
    EXPECT_EQ(in_rows, (std::set<double>{26, 78, 129, 180, 231}));
    EXPECT_EQ(out_rows, in_rows);
    // The arrows start on row 129 (lightness 0.5) at the 24 arrow columns.
    const std::vector<gfx::Handle> a = arrows();
    ASSERT_EQ(a.size(), 24u);
    for (size_t m = 0; m < a.size(); ++m) {
        EXPECT_NEAR(xs(a[m])[0], 129, 1e-9);
        EXPECT_NEAR(ys(a[m])[0], arrow_columns()[m], 1e-9);
    }
}

TEST_F(AbMapTest, GamutMapLimitsFollowTheInputOnlyAndOnlyWiden) {
    // Input circles of radius 40 about a* = 3.3, output circles of radius 60.
    double r_in = 40;
    // The radius is captured by reference, so that changing r_in later alters the input ring of
    // the next drawing while the engine stays in place. The output radius is fixed at 60.
    LabDouble engine([&](const ColorArray& d, const std::string& prof) {
        return on_circle(d, prof, [&](const std::string& p, double, double) { return p == "in" ? r_in : 60; }, 3.3);
    });
    set_box(1, "in", 0);
    set_box(3, "out", 0);
    MainWindowState r = draw_next(PlotType::AbGamutLSteps);
    ASSERT_EQ(r.pltOK, 1);
    // The expected frame comes from the points actually drawn, since the samples need not hit the
    // extremes of the circle.
    double amin = 1e9, amax = -1e9, bmin = 1e9, bmax = -1e9, out_amax = -1e9;
    for (gfx::Handle l : lines_of(256))
        for (size_t i = 0; i < xs(l).size(); ++i) {
            amin = std::min(amin, xs(l)[i]);
            amax = std::max(amax, xs(l)[i]);
            bmin = std::min(bmin, ys(l)[i]);
            bmax = std::max(bmax, ys(l)[i]);
        }
    for (gfx::Handle l : lines_of(258)) {
        const std::vector<double> a = xs(l);
        out_amax = std::max(out_amax, *std::max_element(a.begin(), a.end()));
    }
    // Each side is rounded outward and then moved one unit further: the input's largest a*, 3.3 +
    // 40 = 43.3, gives 44 + 1 = 45. The output reaches about 63 and must not influence this.
    const AbFrame expected = {std::floor(amin) - 1, std::ceil(amax) + 1, std::floor(bmin) - 1, std::ceil(bmax) + 1};
    EXPECT_EQ(r.lab2Daxis, expected);
    EXPECT_EQ(gfx::get_vector(ax1(), "XLim"), (std::vector<double>{expected[0], expected[1]}));
    EXPECT_EQ(gfx::get_vector(ax1(), "YLim"), (std::vector<double>{expected[2], expected[3]}));
    // The output reaches beyond the frame and is clipped by it.
    EXPECT_GT(out_amax, expected[1] + 10);

    // A smaller input keeps the frame; after a rescale it fits again.
    r_in = 20;
    r = draw_next(PlotType::AbGamutLSteps);
    EXPECT_EQ(r.lab2Daxis, expected);
    // An all-zero frame is the cleared memory. Without this step the wider frame of radius 40
    // would stay, because limits only ever widen. Radius 20 then gives a* from -16.7 to 23.3,
    // hence -18 and 25.
    h.lab2Daxis = {0, 0, 0, 0};
    r = draw_next(PlotType::AbGamutLSteps);
    EXPECT_EQ(r.lab2Daxis, (AbFrame{-18, 25, -21, 21}));
}

TEST_F(AbMapTest, GamutMapAreasAgainstTheShoelaceOfRegularPolygons) {
    const double r = 40;
    LabDouble engine([&](const ColorArray& d, const std::string& prof) {
        return on_circle(d, prof, [&](const std::string&, double, double) { return r; });
    });
    set_box(1, "in", 0);
    set_box(3, "out", 0);
    MainWindowState out = draw_next(PlotType::AbGamutLSteps);
    ASSERT_EQ(out.pltOK, 1);
    const std::vector<std::string> table = table_lines(out);
    ASSERT_EQ(table.size(), 3u);
    // Each level is the hue circle: 256 samples, the last on the first, a regular 255-gon.
    const double n = 255, gideal = n / 2 * r * r * std::sin(2 * std::numbers::pi / n);
    for (double v : numbers_after(table[1], 17)) EXPECT_EQ(v, std::round(gideal));
    // The measured areas are those of the drawn output outlines, darkest level first.
    std::vector<double> own;
    // Areas are taken from the lines on the axes and not from the plot's own sums, so the table is
    // held against what is visible.
    for (gfx::Handle l : lines_of(258)) own.push_back(shoelace(xs(l), ys(l)));
    ASSERT_GE(own.size(), 5u);  // the five levels, then three of them again on top
    const std::vector<double> shown = numbers_after(table[2], 17);
    ASSERT_EQ(shown.size(), 5u);
    // The table rises from L = 0.1 to 0.9 while the outlines begin with the lightest level, hence
    // 4 - j. Only the first five outlines are used; the repeats come after them.
    for (int j = 0; j < 5; ++j) EXPECT_EQ(shown[4 - j], std::round(own[j])) << "level " << j;
}

TEST_F(AbMapTest, SrgbAreasMatchAnAnalyticConversion) {
    set_box(1, "*sRGB", 0);
    set_box(3, "*sRGB", 0);
    MainWindowState out = draw_next(PlotType::AbGamutLSteps);
    ASSERT_EQ(out.pltOK, 1);
    const std::vector<std::string> table = table_lines(out);
    ASSERT_EQ(table.size(), 3u);
    const std::vector<double> ideal = numbers_after(table[1], 17), measured = numbers_after(table[2], 17);
    ASSERT_EQ(ideal.size(), 5u);
    ASSERT_EQ(measured.size(), 5u);
    // The target's first 256 columns, the zone that the gamut map draws. The expected values are
    // computed from the same device colours, but without the profile engine.
    const ColorArray zone = cols(*h.ftarg, 1, 256);
    const std::vector<int> rows = {26, 78, 129, 180, 231};
    for (int j = 0; j < 5; ++j) {
        std::vector<double> a, b, sa, sb;
        for (int c = 0; c < 256; ++c) {
            // The pointer to channel 0 is read as three doubles in a row, so this relies on the
            // channels of one sample lying next to each other in data.
            const auto lab = srgb_to_lab_d50(&zone.data[zone.index(rows[j] - 1, c, 0)]);
            a.push_back(lab[1]);
            b.push_back(lab[2]);
        }
        // The output outline: the row smoothed 1/4 1/2 1/4 around the circle.
        for (int c = 0; c < 256; ++c) {
            double rgb[3];
            for (int k = 0; k < 3; ++k) {
                // Columns count from 0 here, so the neighbour of 0 is 255 and that of 255 is 0.
                // Device values are smoothed before they are converted; averaging L*a*b* values
                // would give a different outline.
                auto at = [&](int i) { return zone((rows[j] - 1), (i + 256) % 256, k); };
                rgb[k] = 0.25 * at(c - 1) + 0.5 * at(c) + 0.25 * at(c + 1);
            }
            const auto lab = srgb_to_lab_d50(rgb);
            sa.push_back(lab[1]);
            sb.push_back(lab[2]);
        }
        // The ideal area belongs to the raw row and the measured one to the smoothed row, so the
        // two differ even though both boxes hold the same profile.
        const double want_ideal = shoelace(a, b), want_measured = shoelace(sa, sb);
        // The tolerance is half a percent for the difference between profile and formula, plus 0.5
        // for rounding to whole numbers: an area of 2000 may be off by 10.5.
        EXPECT_NEAR(ideal[4 - j], want_ideal, 0.005 * want_ideal + 0.5) << "level row " << rows[j];
        EXPECT_NEAR(measured[4 - j], want_measured, 0.005 * want_measured + 0.5) << "level row " << rows[j];
    }
}

TEST_F(AbMapTest, GamutMapTableLegendTextsAndStyle) {
    LabDouble engine(where_from);
    h.ftarg = located_target();
    h.dfz = 11;
    // The underscores matter: a text interpreter would turn them into subscripts, which is why
    // Interpreter must be "none" for the name texts below.
    h.iccname(1) = "my_input_profile.icc";
    h.iccname(3) = "out_v2.icc";
    MainWindowState r = draw_next(PlotType::AbGamutLSteps);
    ASSERT_EQ(r.pltOK, 1);

    // The table: an invisible axes at sz_harea holding one fixed-width text.
    const std::vector<gfx::Handle> t = tables(r);
    // The table is found by its place in the figure and must be the very handle stored in the
    // record, since the record's handle is what table_lines reads.
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], r.harea);
    EXPECT_EQ(gfx::get_text(r.harea, "Visible"), "off");
    const std::vector<gfx::Handle> kids = gfx::children_of(r.harea);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(gfx::get_text(kids[0], "FontName"), "FixedWidth");
    EXPECT_EQ(gfx::get_number(kids[0], "FontSize"), 9);
    EXPECT_EQ(gfx::get_vector(kids[0], "Position")[0], 0.05);
    EXPECT_EQ(gfx::get_vector(kids[0], "Position")[1], 0.4);
    EXPECT_EQ(table_lines(r).at(0), "L (HSL lightness)    0.1     0.3     0.5     0.7     0.9");

    // Legend: the input reference line, then the output line of each level, darkest first.
    const gfx::Handle lg = legend();
    ASSERT_TRUE(lg);
    EXPECT_EQ(gfx::get_strings(lg, "String"),
              (std::vector<std::string>{"Input", "L=0.1", "L=0.3", "L=0.5", "L=0.7", "L=0.9"}));
    EXPECT_EQ(gfx::get_text(lg, "Location"), "southwest");
    EXPECT_EQ(rgb_of(lg), (Rgb{0.7, 0.85, 0.95}));
    // PlotChildren runs parallel to the legend's strings, so index k ties a label to the line it
    // explains. Entry 0 is the dotted input line, taken from row 129, the level L = 0.5.
    const gfx::Value pc = gfx::get(lg, "PlotChildren");
    ASSERT_TRUE(pc.handles());
    ASSERT_EQ(pc.handles()->size(), 6u);
    const gfx::Handle ref = (*pc.handles())[0];
    EXPECT_EQ(xs(ref).size(), 256u);
    EXPECT_EQ(xs(ref)[0], 129);
    EXPECT_EQ(gfx::get_text(ref, "LineStyle"), ":");
    // From the darkest level to the lightest, matching the labels: row 231 belongs to L=0.1 and
    // row 26 to L=0.9.
    const std::vector<double> rows = {231, 180, 129, 78, 26};
    for (size_t k = 1; k < 6; ++k) {
        const gfx::Handle l = (*pc.handles())[k];
        EXPECT_EQ(xs(l).size(), 258u);
        EXPECT_NEAR(xs(l)[10], rows[k - 1], 1e-9) << "entry " << k;
        EXPECT_EQ(gfx::get_text(l, "LineStyle"), "-");
    }

    // Names shown literally; the date at the bottom; the title and labels.
    const gfx::Handle in = text_starting("Input:  "), out = text_starting("Output: ");
    ASSERT_TRUE(in);
    ASSERT_TRUE(out);
    EXPECT_EQ(gfx::get_text(in, "String"), "Input:  my_input_profile.icc");
    EXPECT_EQ(gfx::get_text(out, "String"), "Output: out_v2.icc");
    for (gfx::Handle x : {in, out}) {
        EXPECT_EQ(gfx::get_text(x, "Interpreter"), "none");
        EXPECT_EQ(gfx::get_text(x, "HorizontalAlignment"), "right");
        EXPECT_EQ(gfx::get_number(x, "FontSize"), 9);
        EXPECT_EQ(rgb_of(x), (Rgb{0.2, 0.2, 0.4}));
    }
    // The date: the one other text, centred near the bottom.
    std::vector<gfx::Handle> others;
    // The date changes from day to day, so it is found by elimination: what remains after the "+"
    // marks and the two profile names must be a single text.
    for (gfx::Handle x : texts())
        if (gfx::get_text(x, "String") != "+" && x != in && x != out) others.push_back(x);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_FALSE(gfx::get_text(others[0], "String").empty());
    EXPECT_EQ(gfx::get_text(others[0], "HorizontalAlignment"), "center");
    // Within the lowest twentieth of the frame's height, measured in b* units from its lower
    // limit.
    EXPECT_LT(gfx::get_vector(others[0], "Position")[1], r.lab2Daxis[2] + 0.05 * (r.lab2Daxis[3] - r.lab2Daxis[2]));
    EXPECT_EQ(gfx::get_text(gfx::get_handle(ax1(), "Title"), "String"),
              "a*b* Gamut map for S(HSL)=1; L(HSL) from 0.1 to 0.9");
    EXPECT_EQ(gfx::get_text(gfx::get_handle(ax1(), "Title"), "FontWeight"), "bold");
    EXPECT_EQ(gfx::get_text(gfx::get_handle(ax1(), "XLabel"), "String"), "a*");
    EXPECT_EQ(gfx::get_text(gfx::get_handle(ax1(), "YLabel"), "String"), "b*");
    const gfx::Handle fig = gfx::ancestor_figure(ax1());
    EXPECT_EQ(gfx::get_text(fig, "Renderer"), "painters");
    EXPECT_EQ(gfx::get_text(fig, "RotateMode"), "off");
}

TEST_F(AbMapTest, GamutMapMarkersAndArrowsByOption) {
    LabDouble engine(where_from);
    h.ftarg = located_target();
    // The 36 markers are three levels with twelve samples each, and lab2dg switches squares and
    // circles together. Arrows vanish at both ends of vectab, here at 0.02 and 0.98, because a row
    // near lightness 0 or 1 is practically one colour, black or white, and has no hues to follow.
    struct Case { int lab2dg; double vectab; size_t markers, arrows; };
    for (Case c : {Case{1, 0, 36, 0}, Case{1, 0.02, 36, 0}, Case{1, 0.5, 36, 24}, Case{2, 0.5, 0, 24},
                   Case{2, 0.98, 0, 0}, Case{1, 1, 36, 0}}) {
        h.lab2dg = c.lab2dg;
        h.vectab = c.vectab;
        ASSERT_EQ(draw_next(PlotType::AbGamutLSteps).pltOK, 1);
        EXPECT_EQ(markers("s").size(), c.markers) << c.lab2dg << " " << c.vectab;
        EXPECT_EQ(markers("o").size(), c.markers) << c.lab2dg << " " << c.vectab;
        EXPECT_EQ(arrows().size(), c.arrows) << c.lab2dg << " " << c.vectab;
    }
    // Markers of the levels 0.7, 0.5, 0.3: squares on the input at samples 1, 22, 44, ...,
    // circles on the output at the sgvort samples (columns one before them on the 258).
    h.lab2dg = 1;
    ASSERT_EQ(draw_next(PlotType::AbGamutLSteps).pltOK, 1);
    // Multisets keep repeated values, so the check sees that each sample was marked once per
    // level; a plain set would hide a missing or doubled marker.
    std::multiset<double> sq_cols, sq_rows, ci_cols;
    for (gfx::Handle m : markers("s")) {
        sq_rows.insert(xs(m)[0]);
        sq_cols.insert(ys(m)[0]);
    }
    for (gfx::Handle m : markers("o")) ci_cols.insert(micro(ys(m)[0]));
    for (int s : gamut_marker_samples()) EXPECT_EQ(sq_cols.count(s), 3u) << s;
    // Sample p of the 258 is column p - 1 (sample 1 column 256).
    std::multiset<double> want;
    // sgvort gives thirteen samples and only the first twelve carry markers. Sample 3 is column 2,
    // which the smoothing leaves at 2, as none of the twelve touches the seam.
    for (int k = 0; k < 3; ++k)
        for (int u = 0; u < 12; ++u) want.insert(micro(smoothed_column(sgvort(258)[u] - 1)));
    EXPECT_EQ(ci_cols, want);
    EXPECT_EQ(std::set<double>(sq_rows.begin(), sq_rows.end()), (std::set<double>{78, 129, 180}));
}

// ---- plot type 4 ---------------------------------------------------------------------------------

TEST_F(AbMapTest, SaturationMapReadsSixRingsOfItsZone) {
    LabDouble engine(where_from);
    h.ftarg = located_target();
    h.vectab = 1;
    struct Case { int print_test; double first_column; };
    // printest.on chooses the zone of the target that is read: columns 833 to 1088 when it is 0
    // and 257 to 512 when it is 1. Lines left from the first case would fail the second, whose
    // columns do not overlap with it.
    for (Case c : {Case{0, 833}, Case{1, 257}}) {
        h.printest.on = c.print_test;
        ASSERT_EQ(draw_next(PlotType::AbGamutMapHslL).pltOK, 1);
        std::set<double> in_rows, out_rows;
        for (gfx::Handle l : lines_of(256)) {
            in_rows.insert(xs(l)[0]);
            EXPECT_NEAR(ys(l).front(), c.first_column, 1e-9);
            EXPECT_NEAR(ys(l).back(), c.first_column + 255, 1e-9);
        }
        for (gfx::Handle l : lines_of(260)) out_rows.insert(std::round(xs(l)[0]));
        EXPECT_EQ(in_rows, (std::set<double>{1, 52, 103, 154, 205, 256})) << c.print_test;
        EXPECT_EQ(out_rows, in_rows);
        // vectab 1 puts the arrows on the ring S = 1.0 (row 1).
        const std::vector<gfx::Handle> a = arrows();
        ASSERT_EQ(a.size(), 24u);
        for (size_t m = 0; m < a.size(); ++m) {
            EXPECT_NEAR(xs(a[m])[0], 1, 1e-9);
            // The arrow columns count from 1 within a zone, so the zone's first column less one is
            // added: arrow column 12 is target column 844 in the first case and 268 in the second.
            EXPECT_NEAR(ys(a[m])[0], c.first_column - 1 + arrow_columns()[m], 1e-9);
        }
    }
}

TEST_F(AbMapTest, SaturationMapLimitsFollowTheOuterRingOfBothBoxes) {
    // Rings of lower saturation lie further out here: only ring S = 1.0 may set the frame.
    LabDouble engine([&](const ColorArray& d, const std::string& prof) {
        // The factor 2 - S gives 30 and 45 at S = 1.0 but 60 and 90 at S = 0.
        return on_circle(d, prof, [&](const std::string& p, double S, double) { return (p == "in" ? 30 : 45) * (2 - S); });
    });
    set_box(1, "in", 0);
    set_box(3, "out", 0);
    MainWindowState r = draw_next(PlotType::AbGamutMapHslL);
    ASSERT_EQ(r.pltOK, 1);
    // The output's outer ring of 45 plus one unit decides. Had the input alone counted, the limit
    // would be 31, and with the ring S = 0.8 included it would be 55.
    EXPECT_EQ(r.lab2Daxis, (AbFrame{-46, 46, -46, 46}));
}

TEST_F(AbMapTest, SaturationMapMarkersArrowsAndViews) {
    LabDouble engine(where_from);
    h.ftarg = located_target();
    struct Case { int lab2dv; double vectab; size_t markers, arrows; };
    // Views 1 and 2 carry markers, five rings with twelve each, while 3 and 4 carry none. Arrows
    // appear from just above 0.02 and remain at 1, unlike on the gamut map, because vectab now
    // picks a saturation and the ring S = 1.0 still holds every hue.
    for (Case c : {Case{1, 0, 60, 0}, Case{2, 0.02, 60, 0}, Case{3, 0.03, 0, 24}, Case{4, 1, 0, 24}}) {
        h.lab2dv = c.lab2dv;
        h.vectab = c.vectab;
        ASSERT_EQ(draw_next(PlotType::AbGamutMapHslL).pltOK, 1);
        EXPECT_EQ(markers("o").size(), c.markers) << c.lab2dv;
        EXPECT_EQ(markers("s").size(), 0u);
        EXPECT_EQ(arrows().size(), c.arrows) << c.vectab;
    }
    // Markers at the sgvort samples of the output rings S = 0.2 to 1.0.
    h.lab2dv = 1;
    ASSERT_EQ(draw_next(PlotType::AbGamutMapHslL).pltOK, 1);
    std::multiset<double> at;
    // Taking off 832 turns target columns 833 to 1088 into 1 to 256, the numbering that
    // smoothed_column uses.
    for (gfx::Handle m : markers("o")) at.insert(micro(ys(m)[0] - 832));
    // Sample p of the 260 is column p - 2 (sample 1 column 255); the first sits on the seam.
    std::multiset<double> want;
    // Sample 3 of the 260 is column 1, where the smoothing mixes in column 256 and gives 65 rather
    // than 1, so this list also checks the seam.
    for (int k = 0; k < 5; ++k)
        for (int u = 0; u < 12; ++u) want.insert(micro(smoothed_column(sgvort(260)[u] - 2)));
    EXPECT_EQ(at, want);
}

TEST_F(AbMapTest, SaturationMapLightAndDarkViews) {
    LabDouble engine(where_from);
    h.ftarg = located_target();
    // Differs from the 0.5 of SetUp, so a title or table head that did not follow lightvar would
    // fail below.
    h.lightvar = 0.45;
    // What changes between the light and the dark view. The ring colours are listed from S = 1.0
    // down to S = 0.0, the order of the legend entries after the input line.
    struct View {
        int lab2dv;
        std::vector<Rgb> rings;
        Rgb text, legend;
        const char* weight;
        double grid_grey;
    };
    const std::vector<View> views = {
        {1, {{0, 0, 0}, {0, 0, 1}, {0, 0.6, 0}, {0.8, 0, 0}, {0.6, 0.4, 0}, {0, 0, 0}}, {0.2, 0.2, 0.4},
         {0.7, 0.85, 0.95}, "normal", 0.65},
        {2, {{1, 1, 1}, {0.8, 0.7, 1}, {0.4, 1, 0.4}, {1, 0.6, 0.6}, {0.9, 0.9, 0}, {0.8, 0.8, 0.8}}, {1, 1, 1},
         {0.55, 0.82, 0.9}, "bold", 0.35}};
    for (const View& v : views) {
        h.lab2dv = v.lab2dv;
        MainWindowState r = draw_next(PlotType::AbGamutMapHslL);
        ASSERT_EQ(r.pltOK, 1);
        const gfx::Handle lg = legend();
        ASSERT_TRUE(lg);
        EXPECT_EQ(gfx::get_strings(lg, "String"),
                  (std::vector<std::string>{"Input", "S=1.0", "S=0.8", "S=0.6", "S=0.4", "S=0.2", "S=0.0"}));
        EXPECT_EQ(rgb_of(lg), v.legend);
        const std::vector<gfx::Handle> pc = *gfx::get(lg, "PlotChildren").handles();
        ASSERT_EQ(pc.size(), 7u);
        EXPECT_EQ(rgb_of(pc[0]), (Rgb{0.2, 0.2, 0.2}));
        EXPECT_EQ(gfx::get_text(pc[0], "LineStyle"), ":");
        const std::vector<double> rows = {1, 52, 103, 154, 205, 256};
        for (size_t k = 1; k < 7; ++k) {
            EXPECT_EQ(rgb_of(pc[k]), v.rings[k - 1]) << v.lab2dv << " ring " << k;
            EXPECT_NEAR(xs(pc[k])[10], rows[k - 1], 1e-9);
            EXPECT_EQ(xs(pc[k]).size(), 260u);
        }
        for (const char* prefix : {"Input:  ", "Output: "}) {
            const gfx::Handle t = text_starting(prefix);
            ASSERT_TRUE(t);
            EXPECT_EQ(rgb_of(t), v.text);
            EXPECT_EQ(gfx::get_text(t, "FontWeight"), v.weight);
        }
        // The "+" marks of the lowest row in the view's grey.
        double lowest = 1e9;
        Rgb lowest_grey{};
        for (gfx::Handle t : texts())
            if (gfx::get_text(t, "String") == "+" && gfx::get_vector(t, "Position")[1] < lowest) {
                lowest = gfx::get_vector(t, "Position")[1];
                lowest_grey = rgb_of(t);
            }
        EXPECT_NEAR(lowest_grey[0], v.grid_grey, 1e-12);
        // The background: light or dark greys at the origin.
        gfx::Handle img;
        for (gfx::Handle c : gfx::children_of(ax1()))
            if (gfx::type_of(c) == "image") img = c;
        ASSERT_TRUE(img);
        const gfx::Value cdata = gfx::get(img, "CData");
        const Image8* px = cdata.image8();
        ASSERT_TRUE(px);
        // Finds the background pixel at a* = b* = 0, taking the image to start at the frame's
        // lower limits with one pixel per unit: a lower a* limit of -46 makes it column 46.
        const int col0 = static_cast<int>(-r.lab2Daxis[0]), row0 = static_cast<int>(-r.lab2Daxis[2]);
        const int g = (*px)(row0, col0, 1);
        // In sRGB a neutral L* of 76 is about 187 and one of 56 about 134, so the bounds 180 and
        // 140 hold the two views apart with a small margin.
        if (v.lab2dv == 1) {
            EXPECT_GT(g, 180) << "L* 76 to 92";
        } else {
            EXPECT_LT(g, 140) << "L* 36 to 56";
        }
        const std::vector<std::string> table = table_lines(r);
        ASSERT_EQ(table.size(), 3u);
        EXPECT_EQ(table[0], "S (HSL Sat @ L=0.45)  0.0    0.2    0.4    0.6    0.8    1.0");
    }
    EXPECT_EQ(gfx::get_text(gfx::get_handle(ax1(), "Title"), "String"),
              "a*b* Saturation map for L(HSL) = 0.45;  S from 0 to 1");
    EXPECT_EQ(gfx::get_text(gfx::ancestor_figure(ax1()), "Renderer"), "painters");
}

TEST_F(AbMapTest, GreyRingHasNoArea) {
    set_box(1, "*sRGB", 0);
    set_box(3, kAdobeFile, 0);
    MainWindowState r = draw_next(PlotType::AbGamutMapHslL);
    ASSERT_EQ(r.pltOK, 1);
    const std::vector<std::string> table = table_lines(r);
    ASSERT_EQ(table.size(), 3u);
    for (int k : {1, 2}) {
        const std::vector<double> v = numbers_after(table[static_cast<size_t>(k)], 19);
        ASSERT_EQ(v.size(), 6u);
        EXPECT_EQ(v[0], 0) << table[static_cast<size_t>(k)];
        EXPECT_GT(v[5], 1000);
    }
}

// ---- both ------------------------------------------------------------------------------------

// A gamut within 10 units of grey: its b* extent rounds to one grid row, so no "+" at all.
TEST_F(AbMapTest, NarrowGamutsGetNoGridMarks) {
    double r = 9;
    LabDouble engine([&](const ColorArray& d, const std::string& prof) {
        return on_circle(d, prof, [&](const std::string&, double, double) { return r; });
    });
    auto marks = [&] {
        size_t n = 0;
        for (gfx::Handle t : texts()) n += gfx::get_text(t, "String") == "+";
        return n;
    };
    for (int type : {3, 4}) {
        // Type 4 would otherwise inherit the frame that type 3 left behind at radius 25, and a
        // frame never shrinks by itself.
        h.lab2Daxis = {0, 0, 0, 0};
        r = 9;
        MainWindowState out = draw_next(plot_type(type));
        ASSERT_EQ(out.pltOK, 1);
        EXPECT_EQ(out.lab2Daxis, (AbFrame{-10, 10, -10, 10}));
        EXPECT_EQ(marks(), 0u) << type;
        // A wider gamut gets its marks every 20 units: a* and b* from -20 to 20.
        h.lab2Daxis = {0, 0, 0, 0};
        r = 25;
        ASSERT_EQ(draw_next(plot_type(type)).pltOK, 1);
        // Radius 25 gives a frame from -26 to 26, which holds the multiples -20, 0 and 20 on each
        // axis, hence 3 * 3 marks.
        EXPECT_EQ(marks(), 9u) << type;
    }
}

// A CMYK profile in box 1 reads CMYK made from the target's RGB, whether box 1 is the input
// or the output of the view, arrows included.
TEST_F(AbMapTest, CmykBoxOneDrawsBothTypesWithArrows) {
    set_box(1, kCmykFile, 1);
    set_box(3, kSrgbFile, 0);
    h.vectab = 0.5;
    for (int type : {3, 4})
        for (auto [m, n] : {std::pair{1, 3}, std::pair{3, 1}}) {
            MainWindowState r = draw_next(plot_type(type), m, n);
            EXPECT_EQ(r.pltOK, 1) << type << ": " << m << " > " << n;
            EXPECT_EQ(arrows().size(), 24u) << type << ": " << m << " > " << n;
            EXPECT_EQ(tables(r).size(), 1u);
        }
    // Asked once after all four drawings, so a conversion failure reported in any of them would
    // show here.
    EXPECT_FALSE(dialogs_.showed("icctrans.dll failure: bad profile format?"));
}

TEST_F(AbMapTest, FailedConversionDrawsNothingAndTheNextDrawingRemovesTheTable) {
    LabDouble engine(where_from);
    h.ftarg = located_target();
    h.vectab = 0.5;
    for (int type : {3, 4}) {
        // The failure set at the end of the previous round is still active when type 4 begins, and
        // its first drawing has to succeed to leave a table behind.
        engine.fail = nullptr;
        const MainWindowState first = draw_next(plot_type(type));
        ASSERT_EQ(first.pltOK, 1);
        ASSERT_EQ(tables(first).size(), 1u);
        // The last conversion of the drawing (the arrows' output samples) fails.
        engine.fail = [](const ColorArray& d, const std::string&) { return d.rows == 25; };
        const int before = static_cast<int>(engine.calls.size());
        MainWindowState r = draw_next(plot_type(type));
        EXPECT_EQ(r.pltOK, 0);
        // More than two conversions must have been tried, which shows that the drawing failed
        // late, when the ring colours were already converted, and still left nothing on the axes.
        EXPECT_GT(static_cast<int>(engine.calls.size()) - before, 2);
        EXPECT_TRUE(gfx::children_of(ax1()).empty()) << "type " << type;
        // Looks for the earlier drawing's table through its own record. The table is an axes
        // beside the plot, so emptying the plot axes would not remove it.
        EXPECT_TRUE(tables(first).empty()) << "type " << type;
        EXPECT_EQ(gfx::get_text(gfx::get_handle(ax1(), "Title"), "String"), "");
    }
    // After a drawing of type 3 any next drawing, of any type, removes its table.
    engine.fail = nullptr;
    const MainWindowState drawn = draw_next(PlotType::AbGamutLSteps);
    ASSERT_EQ(tables(drawn).size(), 1u);
    draw_next(PlotType::XyDiagram);
    EXPECT_TRUE(tables(drawn).empty());
}

TEST_F(AbMapTest, PicturesForAPerson) {
    h.vectab = 0.5;
    // The view 1 > 3: the Adobe-compatible RGB gamut around sRGB's.
    set_box(1, kAdobeFile, 0);
    set_box(3, kSrgbFile, 0);
    // Uses EXPECT throughout, so the picture is still saved when a check fails and can be looked
    // at. The number of rings is a lower bound, since lines may be drawn more than once.
    auto check = [&](int type, size_t rings, const std::string& name) {
        MainWindowState r = draw_next(plot_type(type));
        EXPECT_EQ(r.pltOK, 1) << name;
        EXPECT_EQ(lines_of(256).size() >= rings, true) << name;
        EXPECT_EQ(arrows().size(), 24u) << name;
        EXPECT_EQ(tables(r).size(), 1u) << name;
        save_picture(name);
    };
    check(3, 5, "type03_adobe_to_srgb.png");
    h.lab2dv = 1;
    check(4, 6, "type04_adobe_to_srgb_light.png");
    h.lab2dv = 2;
    check(4, 6, "type04_adobe_to_srgb_dark.png");
    // The left flow: sRGB into the CMYK output profile.
    set_box(1, kSrgbFile, 0);
    set_box(2, kCmykFile, 1);
    // SetUp left outarg2 equal to the target itself. With a CMYK profile in box 2 it is replaced
    // by the target converted to that profile, and the four channels confirm that the conversion
    // delivered CMYK.
    h.outarg2 = icctrancatch(h.ftarg, "-t1 -i " + kSrgbFile + " -b -o " + kCmykFile);
    ASSERT_EQ(h.outarg2->chans, 4);
    // Clears the frame remembered from the Adobe pictures, which would otherwise keep the new map
    // at least as wide as theirs.
    h.lab2Daxis = {0, 0, 0, 0};
    h.vectab = 0.7;
    MainWindowState r = draw_next(PlotType::AbGamutLSteps, 1, 2);
    EXPECT_EQ(r.pltOK, 1);
    save_picture("type03_srgb_to_cmyk.png");
    // Moves the arrows to the ring S = 1.0. The gamut map above needed a value inside its range,
    // as it draws no arrows at 1.
    h.vectab = 1;
    h.lab2dv = 1;
    r = draw_next(PlotType::AbGamutMapHslL, 1, 2);
    EXPECT_EQ(r.pltOK, 1);
    save_picture("type04_srgb_to_cmyk_light.png");
    h.lab2dv = 2;
    r = draw_next(PlotType::AbGamutMapHslL, 1, 2);
    EXPECT_EQ(r.pltOK, 1);
    save_picture("type04_srgb_to_cmyk_dark.png");
}

// The Input, Output and date texts of the a*b* maps stand on a ground of the map's own
// background, as the hue-lightness map's stand on theirs: the gamut outlines, the arrows, the
// "+" marks and the contours pass beneath them, and the texts keep apart, at every text size. Pictures:
// build/artifacts/ab_texts_*.png.
TEST_F(AbMapTest, TheMapsTextsStandOnAGroundOfTheirOwn) {
    static const std::regex date(R"(\d\d-[A-Z][a-z][a-z]-\d{4})");
    // SetUp provides branches 3 and 4 only, so the difference map has to be added for the type 5
    // drawings.
    set_plot_branch(5, ab_difference_map);
    h.vectab = 0.5;
    set_box(1, kAdobeFile, 0);
    set_box(3, kSrgbFile, 0);
    const struct {
        PlotType type;
        int lab2dv;
        const char* name;
    } maps[] = {{PlotType::AbGamutLSteps, 1, "type03"},
                {PlotType::AbGamutMapHslL, 1, "type04_light"},
                {PlotType::AbGamutMapHslL, 2, "type04_dark"},
                {PlotType::AbDifferenceMap, 1, "type05"}};
    for (int dfz : {8, 10, 12}) {
        for (const auto& m : maps) {
            const std::string name = std::string("ab_texts_") + m.name + "_" + std::to_string(dfz) + "pt.png";
            SCOPED_TRACE(name);
            h.dfz = dfz;
            h.lab2dv = m.lab2dv;
            // Cleared for each picture, so that every map is framed by its own data and not by the
            // maps drawn before it.
            h.lab2Daxis = {0, 0, 0, 0};
            ASSERT_EQ(draw_next(m.type).pltOK, 1);
            save_picture(name);
            std::vector<gfx::Handle> labels;
            for (gfx::Handle t : texts()) {
                const std::string text = gfx::get_text(t, "String");
                // The date text is recognised by its form, two digits, a capitalised three-letter
                // month and a four-digit year, since its content depends on the day of the run.
                if (text.starts_with("Input:  ") || text.starts_with("Output: ") || std::regex_search(text, date))
                    labels.push_back(t);
            }
            ASSERT_EQ(labels.size(), 3u);
            const gfx::Handle fig = gfx::ancestor_figure(ax1());
            DrawnTexts others;
            // This picture of the full map has to be taken before the loop below hides the lines;
            // it is compared pixel by pixel with the bare one.
            const DrawnTexts mine = texts_of(fig, labels, others);
            ASSERT_EQ(mine.texts.size(), 3u);
            // With an empty second set, the three texts are checked against one another only.
            EXPECT_EQ(overlaps(mine, DrawnTexts{}), std::vector<std::string>{}) << "the texts keep apart";
            // The map with nothing over its background but the three texts.
            std::vector<gfx::Handle> hidden;
            // Hides all visible children except the background image and the three texts. Only
            // those that were on are remembered, so restoring them does not turn on objects that
            // were already off.
            for (gfx::Handle c : gfx::children_of(ax1()))
                if (gfx::type_of(c) != "image" && std::find(labels.begin(), labels.end(), c) == labels.end() &&
                    gfx::get_text(c, "Visible") == "on") {
                    gfx::set(c, "Visible", "off");
                    hidden.push_back(c);
                }
            const QImage bare = draw_texts(fig).image;
            // Restored before the comparison, so that a failed check cannot leave the map half
            // hidden for later drawings.
            for (gfx::Handle c : hidden) gfx::set(c, "Visible", "on");
            for (const gfx::DrawnText& t : mine.texts) {
                // toAlignedRect grows the box outward to whole pixels. Taking one pixel off each
                // side then leaves out the border, where the ground may cover a pixel only in part
                // and a line next to it could show.
                const QRect box = t.box.boundingRect().toAlignedRect().adjusted(1, 1, -1, -1);
                // Both pictures hold the same background and texts, so a pixel that differs inside
                // the box comes from a line, mark or arrow showing there. One such pixel fails the
                // test.
                int crossed = 0;
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x)
                        if (mine.image.pixel(x, y) != bare.pixel(x, y)) ++crossed;
                EXPECT_EQ(crossed, 0) << where(t) << ": pixels of lines or marks in the text";
            }
        }
    }
}

}  // namespace
}  // namespace cw::test
