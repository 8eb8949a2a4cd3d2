// Contour plots in axes: the line objects and contour matrix of contour, their colours by
// level through the figure's colour map, inline and "+"-mark labels, lines in 3-D, and a
// rendered picture of labelled contours over a curvilinear grid.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "platform/core/log.h"
#include "platform/graphics/contour/contour.h"
#include "platform/graphics/contour/labels.h"
#include "platform/graphics/model/colormap.h"
#include "platform/graphics/model/contour_plot.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "tests/support/drawn_texts.h"
#include "tests/support/fixtures.h"

namespace cw::gfx {
namespace {

using std::numbers::pi;

// z = x^2 + y^2 sampled two ways: on the column/row grid (centre at column and row 26, one
// unit a step of 0.08) and on a polar grid whose samples lie on circles about the origin.
struct Field {
    Matrix X, Y, Z;
    double unit = 1;      // data units per unit of x^2 + y^2's coordinates
    double cx = 0, cy = 0;  // centre of the circles in data units
    bool curvilinear = true;
};

Field column_row_field() {
    Field f;
    f.Z = Matrix(51, 51, 1);
    for (int i = 0; i < 51; ++i)
        for (int j = 0; j < 51; ++j) {
            const double x = (j + 1 - 26) * 0.08, y = (i + 1 - 26) * 0.08;
            f.Z(i, j) = x * x + y * y;
        }
    f.unit = 1 / 0.08;
    f.cx = f.cy = 26;
    f.curvilinear = false;
    return f;
}

double paraboloid(double x, double y) { return x * x + y * y; }

Field polar_field(int rows = 30, int cols = 73,
                  const std::function<double(double, double)>& z = paraboloid) {
    Field f;
    f.X = Matrix(rows, cols, 1), f.Y = Matrix(rows, cols, 1), f.Z = Matrix(rows, cols, 1);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const double r = 0.1 + 1.9 * i / (rows - 1), th = 2 * pi * j / (cols - 1);
            f.X(i, j) = r * std::cos(th);
            f.Y(i, j) = r * std::sin(th);
            f.Z(i, j) = z(f.X(i, j), f.Y(i, j));
        }
    return f;
}

// C as a caller rounds it for shorter label texts.
Matrix rounded_to_thousandths(Matrix C) {
    for (double& v : C.data) v = std::round(1000 * v) / 1000;
    return C;
}

ContourPlot contour_of(Handle ax, const Field& f, const std::vector<double>& levels,
                       const Options& opts = {}) {
    return f.curvilinear ? contour(ax, f.X, f.Y, f.Z, levels, opts) : contour(ax, f.Z, levels, opts);
}

class ContourPlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        fig = figure({{"Position", {1, 1, 400, 400}}});
        ax = axes(fig);
    }
    void TearDown() override { close(fig); }
    Handle fig, ax;
};

TEST_F(ContourPlotTest, CirclesAtTheirRadiiOnBothGridsOneLinePerPieceOfC) {
    for (const Field& f : {column_row_field(), polar_field()}) {
        SCOPED_TRACE(f.curvilinear ? "polar grid" : "column/row grid");
        // 9 lies outside the data on both grids
        const ContourPlot c = contour_of(ax, f, {0.25, 1, 2.25, 9});
        const auto pieces = parse_contour_matrix(c.C);
        ASSERT_TRUE(pieces);
        ASSERT_EQ(pieces->size(), 3u);
        ASSERT_EQ(c.lines.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            const ContourPiece& p = (*pieces)[k];
            EXPECT_EQ(get_vector(c.lines[k], "XData"), p.x);
            EXPECT_EQ(get_vector(c.lines[k], "YData"), p.y);
            EXPECT_TRUE(get_vector(c.lines[k], "ZData").empty());
            // round the circle; on the polar grid the seam is crossed twice, equal up to rounding
            EXPECT_NEAR(p.x.front(), p.x.back(), 1e-12);
            EXPECT_NEAR(p.y.front(), p.y.back(), 1e-12);
            EXPECT_EQ(p.closed, !f.curvilinear);
            const double want = std::sqrt(p.level) * f.unit;
            // linear interpolation across a cell bends a circle inwards by a little
            for (size_t i = 0; i < p.size(); ++i)
                EXPECT_NEAR(std::hypot(p.x[i] - f.cx, p.y[i] - f.cy), want, 0.01 * want);
        }
        EXPECT_EQ((*pieces)[0].level, 0.25);
        EXPECT_EQ((*pieces)[2].level, 2.25);
        EXPECT_EQ(children_of(ax).size(), 3u) << "newplot replaced the previous plot";
    }
}

TEST_F(ContourPlotTest, NoLevelInsideTheDataGivesNoLinesAndAnEmptyMatrix) {
    const Field f = polar_field();
    const ContourPlot c = contour(ax, f.X, f.Y, f.Z, {-1, 5});
    EXPECT_TRUE(c.lines.empty());
    EXPECT_TRUE(c.C.empty());
    EXPECT_TRUE(children_of(ax).empty());
    // automatic levels: round ones inside the data
    const ContourPlot a = contour(ax, f.X, f.Y, f.Z);
    ASSERT_FALSE(a.lines.empty());
    const auto pieces = parse_contour_matrix(a.C);
    ASSERT_TRUE(pieces);
    for (const ContourPiece& p : *pieces) {
        EXPECT_GT(p.level, 0.01);
        EXPECT_LT(p.level, 4);
    }
}

TEST_F(ContourPlotTest, RefusedInputMakesNothingAndSaysWhy) {
    const Field f = polar_field();
    const Matrix small(1, 5, 1, 0.0);
    Matrix wrong_x(f.Z.rows, f.Z.cols + 1, 1, 0.0);
    struct Case {
        const char* name;
        std::function<ContourPlot()> call;
        const char* says;
    } cases[] = {
        {"one row", [&] { return contour(ax, small, {}); }, "contour: Z must be"},
        {"shapes differ", [&] { return contour(ax, wrong_x, f.Y, f.Z, {}); }, "of one size"},
        {"not an axes", [&] { return contour(fig, f.Z, {1}); }, "not an axes"},
        {"bad option", [&] { return contour(ax, f.X, f.Y, f.Z, {1, 2}, {{"LineWidth", -2}}); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const ContourPlot r = c.call();
        EXPECT_TRUE(r.lines.empty());
        EXPECT_TRUE(r.C.empty());
        EXPECT_FALSE(log.lines().empty());
        EXPECT_TRUE(log.contains(c.says));
        EXPECT_TRUE(children_of(ax).empty());
    }
}

TEST_F(ContourPlotTest, ColoursByLevelFollowTheFigureMapWhenDrawn) {
    colormap(fig, jet(64));
    const Field f = polar_field();
    const ContourPlot c = contour(ax, f.X, f.Y, f.Z, {0.25, 1, 2.25});
    ASSERT_EQ(c.lines.size(), 3u);
    const ColorArray map = jet(64);
    auto row = [&](int r) { return Rgb{map(r, 0), map(r, 1), map(r, 2)}; };
    // the levels span the map: the lowest takes the first row, the highest the last, 1 sits
    // at (1 - 0.25) / 2 of the way, in row floor(0.375 * 64)
    const Rgb want[3] = {row(0), row(24), row(63)};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(get_text(c.lines[k], "Color"), "flat");
        EXPECT_EQ(line_color(*lookup(c.lines[k]), map), want[k]) << k;
    }

    // a map set afterwards recolours the drawn lines: the outer circle (r = 1.5) crosses
    // the horizontal through the centre of the plot box
    axis(ax, "equal");
    xlim(ax, -2, 2);
    ylim(ax, -2, 2);
    auto pixel_on_outer_circle = [&] {
        const AxesLayout L = layout_axes(ax);
        const double px = L.box.x + L.box.w * (1.5 + 2) / 4, py = L.box.y + L.box.h / 2;
        set(c.lines[0], "Visible", "off");
        set(c.lines[1], "Visible", "off");
        set(c.lines[2], "LineWidth", 4);
        const QImage img = render_figure(fig);
        // the darkest pixel in a small window: the line is thin and antialiased
        QRgb best = qRgb(255, 255, 255);
        for (int dx = -2; dx <= 2; ++dx) {
            const QRgb p = img.pixel(static_cast<int>(px) + dx, static_cast<int>(py));
            if (qGray(p) < qGray(best)) best = p;
        }
        return best;
    };
    const QRgb red = pixel_on_outer_circle();
    EXPECT_GT(qRed(red), 100);
    EXPECT_LT(qBlue(red), 60);
    ColorArray green(64, 3, 1, 0.0);
    for (int r = 0; r < 64; ++r) green(r, 1) = 0.6;
    colormap(fig, green);
    const QRgb now = pixel_on_outer_circle();
    EXPECT_LT(qRed(now), 60);
    EXPECT_GT(qGreen(now), 80);

    // a fixed colour ignores the map; one level alone sits in the middle of it
    const ContourPlot k = contour(ax, f.X, f.Y, f.Z, {1, 2}, {{"Color", "k"}});
    for (Handle h : k.lines) EXPECT_EQ(line_color(*lookup(h), map), (Rgb{0, 0, 0}));
    const ContourPlot one = contour(ax, f.X, f.Y, f.Z, {1});
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_EQ(line_color(*lookup(one.lines[0]), map), row(32));
    EXPECT_FALSE(line_color(*lookup(one.lines[0]), ColorArray{})) << "no map: not drawn";
}

TEST_F(ContourPlotTest, InlineLabelsFromARoundedMatrixSitOnTheExactLinesAndCutThem) {
    const Field f = polar_field(40, 97);
    const ContourPlot c = contour(ax, f.X, f.Y, f.Z, {1.0 / 3, 2.0 / 3, 2});
    ASSERT_EQ(c.lines.size(), 3u);
    set(ax, "YDir", "reverse");  // labels must still read along the lines
    axis(ax, "equal");
    xlim(ax, -2, 2);
    ylim(ax, -2, 2);
    const std::vector<Handle> labels = clabel(rounded_to_thousandths(c.C), c.lines, {{"Color", {0, 0, 0.5}}});
    ASSERT_FALSE(labels.empty());
    std::map<std::string, int> per_text;
    for (Handle t : labels) {
        ASSERT_EQ(type_of(t), "text");
        const std::string s = get_text(t, "String");
        per_text[s]++;
        EXPECT_EQ(get_rgb(t, "Color"), (Rgb{0, 0, 0.5}));
        EXPECT_EQ(get_text(t, "HorizontalAlignment"), "center");
        const std::vector<double> pos = get_vector(t, "Position");
        const double level = std::stod(s), r = std::hypot(pos[0], pos[1]);
        EXPECT_NEAR(r, std::sqrt(level), 0.01) << s;
        // along the circle: the text's direction on screen is perpendicular to the radius
        // (screen y runs down: the data y of the direction flips)
        const double a = get_number(t, "Rotation") * pi / 180;
        const double dot = std::cos(a) * pos[0] + -std::sin(a) * pos[1];
        EXPECT_NEAR(dot / r, 0, 0.05) << s << " at " << pos[0] << ", " << pos[1] << " turned " << get_number(t, "Rotation");
    }
    EXPECT_EQ(per_text.count("0.333"), 1u) << "the text comes from the rounded level";
    EXPECT_EQ(per_text.count("0.667"), 1u);
    EXPECT_GE(per_text["2"], 2) << "the long outer circle carries several labels";

    // each labelled line is cut open: its data breaks at NaN, the rest stays on the circle
    for (size_t k = 0; k < 3; ++k) {
        const std::vector<double> x = get_vector(c.lines[k], "XData");
        const std::vector<double> y = get_vector(c.lines[k], "YData");
        const auto breaks = std::count_if(x.begin(), x.end(), [](double v) { return std::isnan(v); });
        const double level = (*parse_contour_matrix(c.C))[k].level;
        // the line (open at the polar grid's seam) falls into one arc more than it has labels
        EXPECT_EQ(breaks, per_text[cw::contour_label_text(std::round(1000 * level) / 1000)]);
        for (size_t i = 0; i < x.size(); ++i)
            if (!std::isnan(x[i])) {
                EXPECT_NEAR(std::hypot(x[i], y[i]), std::sqrt(level), 0.02);
            }
    }

    // mismatched input labels nothing and changes nothing
    LogCapture log;
    EXPECT_TRUE(clabel(Matrix(3, 4, 1, 1.0), c.lines).empty());
    EXPECT_TRUE(log.contains("clabel"));
    EXPECT_TRUE(clabel(c.C, {}).empty());
    log.clear();
    EXPECT_TRUE(clabel(Matrix(2, 0, 1), c.lines).empty());
    EXPECT_TRUE(clabel(Matrix{}, c.lines).empty());
    EXPECT_TRUE(log.lines().empty()) << "a contour without lines labels nothing quietly";
}

TEST_F(ContourPlotTest, Contour3LinesStandAtTheirLevelAndGetPlusMarks) {
    const Field f = polar_field();
    const ContourPlot c = contour3(ax, f.X, f.Y, f.Z, {1, 2.25}, {{"Color", "k"}});
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(view(ax), (std::array<double, 2>{-37.5, 30})) << "an axes not held turns to 3-D";
    const auto pieces = *parse_contour_matrix(c.C);
    for (size_t k = 0; k < 2; ++k) {
        const std::vector<double> z = get_vector(c.lines[k], "ZData");
        ASSERT_EQ(z.size(), pieces[k].size());
        for (double v : z) EXPECT_EQ(v, pieces[k].level);
    }

    const std::vector<Handle> made = clabel(c.C, c.lines, {{"Color", "r"}});
    ASSERT_GE(made.size(), 3u);
    const Handle marks = made.back();
    ASSERT_EQ(type_of(marks), "line");
    EXPECT_EQ(get_text(marks, "Marker"), "+");
    EXPECT_EQ(get_text(marks, "LineStyle"), "none");
    EXPECT_EQ(get_rgb(marks, "Color"), (Rgb{1, 0, 0}));
    const std::vector<double> mx = get_vector(marks, "XData"), my = get_vector(marks, "YData"),
                              mz = get_vector(marks, "ZData");
    ASSERT_EQ(mx.size(), made.size() - 1);
    for (size_t i = 0; i + 1 < made.size(); ++i) {
        const std::vector<double> pos = get_vector(made[i], "Position");
        EXPECT_EQ(pos, (std::vector<double>{mx[i], my[i], mz[i]})) << "text beside its mark";
        EXPECT_EQ(get_text(made[i], "HorizontalAlignment"), "left");
        EXPECT_NEAR(std::hypot(pos[0], pos[1]), std::sqrt(pos[2]), 0.01) << "on the line at its level";
        EXPECT_EQ(get_text(made[i], "String"), cw::contour_label_text(pos[2]));
    }
    for (Handle h : c.lines) {
        const std::vector<double> x = get_vector(h, "XData");
        EXPECT_TRUE(std::none_of(x.begin(), x.end(), [](double v) { return std::isnan(v); }))
            << "3-D lines are not cut";
    }

    // a held axes keeps its view
    view(ax, 20, 40);
    hold(ax, true);
    contour3(ax, f.Z, {1});
    EXPECT_EQ(view(ax), (std::array<double, 2>{20, 40}));
}

TEST_F(ContourPlotTest, FloorContoursLieFlatAtTheLowerZLimitBeneathTheSurface) {
    Field f = polar_field();
    for (double& z : f.Z.data) z += 3;  // z from about 3 to 7
    ASSERT_TRUE(surface(ax, f.X, f.Y, f.Z));
    const double floor_z = get_vector(ax, "ZLim")[0];
    EXPECT_LE(floor_z, 3.01);
    const ContourPlot c = floor_contour(ax, f.X, f.Y, f.Z);
    ASSERT_FALSE(c.lines.empty());
    for (Handle h : c.lines) {
        const std::vector<double> z = get_vector(h, "ZData");
        ASSERT_EQ(z.size(), get_vector(h, "XData").size());
        for (double v : z) EXPECT_EQ(v, floor_z);
        EXPECT_EQ(get_text(h, "Color"), "flat");
    }
    EXPECT_EQ(children_of(ax).size(), c.lines.size() + 1) << "added beside the surface";
}

// Labels keep clear of the texts and the legend already in the axes, of each other, and stay
// inside the plot box, as the renderer draws them; a line under a text slides its label off.
TEST_F(ContourPlotTest, LabelsKeepClearOfTheAxesTextsAndItsLegend) {
    const Field f = polar_field(40, 97);
    const ContourPlot c = contour(ax, f.X, f.Y, f.Z, {0.05, 0.25, 0.5, 1, 1.5, 2, 2.5, 3, 3.5});
    axis(ax, "equal");
    xlim(ax, -2, 2);
    ylim(ax, -2, 2);
    hold(ax, true);
    const Options right = {{"HorizontalAlignment", "right"}, {"Interpreter", "none"}};
    std::vector<Handle> texts = {text(ax, 1.9, 1.85, "Output: default_cmyk.icc", right),
                                 text(ax, 1.9, 1.65, "Input:  sRGB.icc", right),
                                 text(ax, 0, 0.5, "over the middle", {{"HorizontalAlignment", "center"}})};
    for (double x = -1.5; x <= 1.5; x += 0.5)
        for (double y = -1.5; y <= 1.5; y += 0.5)
            texts.push_back(text(ax, x, y, "+", {{"HorizontalAlignment", "center"}, {"Clipping", "on"}}));
    legend(ax, {c.lines[0]}, {"a line"}, {{"Location", "southwest"}});
    const std::vector<Handle> labels = clabel(c.C, c.lines);
    ASSERT_GE(labels.size(), 9u) << "every circle keeps a label";

    test::DrawnTexts others;
    const test::DrawnTexts drawn = test::texts_of(fig, labels, others);
    EXPECT_EQ(drawn.texts.size(), labels.size());
    ASSERT_EQ(drawn.legends.size(), 1u);
    for (const std::string& o : test::overlaps(drawn, others)) ADD_FAILURE() << o;
    const AxesLayout L = layout_axes(ax);
    const QRectF box(L.box.x, L.box.y, L.box.w, L.box.h);
    for (const gfx::DrawnText& t : drawn.texts) EXPECT_TRUE(box.contains(t.box.boundingRect())) << test::where(t);
    ASSERT_TRUE(drawn.image.save(QString::fromStdString(test::artifact_path("labels_axes_texts_and_legend.png"))));
}

// Labelled contours of a tilted field over a polar grid, through the axes and the renderer,
// for a person to look at: build/artifacts/contour_plot_labelled_polar.png.
TEST_F(ContourPlotTest, PictureOfLabelledContoursOverACurvilinearGrid) {
    set(fig, "Position", {1, 1, 640, 560});
    const Field f = polar_field(40, 97, [](double x, double y) { return x * x + 0.5 * y * y + 0.6 * x * y; });
    colormap(fig, jet(64));
    const ContourPlot c = contour(ax, f.X, f.Y, f.Z, {}, {{"LineWidth", 1}});
    ASSERT_FALSE(c.lines.empty());
    axis(ax, "equal");
    title(ax, "Labelled contours over a polar grid");
    EXPECT_FALSE(clabel(rounded_to_thousandths(c.C), c.lines, {{"Color", {0, 0, 0.5}}}).empty());
    const QImage img = render_figure(fig);
    ASSERT_FALSE(img.isNull());
    ASSERT_TRUE(img.save(QString::fromStdString(test::artifact_path("contour_plot_labelled_polar.png"))));
}

}  // namespace
}  // namespace cw::gfx
