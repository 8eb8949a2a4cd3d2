// Small figures rendered offscreen, checked where the pixels matter: image orientation,
// colour-mapped corners, legend background, invisible axes, lines, markers, texts and the
// colour bar.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/model/text_boxes.h"
#include "platform/graphics/render/camera.h"
#include "platform/graphics/render/renderer.h"
#include "tests/support/drawn_texts.h"
#include "tests/support/fixtures.h"

namespace cw::gfx {
namespace {

// A 200 x 200 figure whose axes box runs from pixel 20 to 180 both ways.
class GraphicsRender : public ::testing::Test {
protected:
    void SetUp() override {
        fig = figure({{"Position", {1, 1, 200, 200}}, {"Color", {0.8, 0.8, 0.8}}});
        ax = axes(fig, {{"Position", {0.1, 0.1, 0.8, 0.8}}});
    }
    void TearDown() override { close(fig); }
    QImage render() const { return render_figure(fig); }
    Handle fig, ax;
};

QRgb rgb8(double r, double g, double b) {
    auto v = [](double x) { return static_cast<int>(std::lround(x * 255)); };
    return qRgb(v(r), v(g), v(b));
}

::testing::AssertionResult near_colour(QRgb got, QRgb want, int tol = 1) {
    if (std::abs(qRed(got) - qRed(want)) <= tol && std::abs(qGreen(got) - qGreen(want)) <= tol &&
        std::abs(qBlue(got) - qBlue(want)) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << qRed(got) << ", " << qGreen(got) << ", "
                                         << qBlue(got) << "), want (" << qRed(want) << ", "
                                         << qGreen(want) << ", " << qBlue(want) << ")";
}

TEST_F(GraphicsRender, ImageUnderEitherYDirection) {
    // row 1: red, green; row 2: blue, white
    Image8 px(2, 2, 3, 0);
    px(0, 0, 0) = 255;
    px(0, 1, 1) = 255;
    px(1, 0, 2) = 255;
    for (int k = 0; k < 3; ++k) px(1, 1, k) = 255;
    ASSERT_TRUE(image(ax, px));
    ASSERT_EQ(get_text(ax, "YDir"), "reverse");
    QImage down = render();
    // the box is 160 pixels, each image pixel 80: row 1 on top
    EXPECT_TRUE(near_colour(down.pixel(50, 50), qRgb(255, 0, 0)));
    EXPECT_TRUE(near_colour(down.pixel(150, 50), qRgb(0, 255, 0)));
    EXPECT_TRUE(near_colour(down.pixel(50, 150), qRgb(0, 0, 255)));

    set(ax, "YDir", "normal");  // row 1 at the bottom: the picture flips upside down
    QImage up = render();
    EXPECT_TRUE(near_colour(up.pixel(50, 150), qRgb(255, 0, 0)));
    EXPECT_TRUE(near_colour(up.pixel(150, 150), qRgb(0, 255, 0)));
    EXPECT_TRUE(near_colour(up.pixel(50, 50), qRgb(0, 0, 255)));
    EXPECT_TRUE(near_colour(up.pixel(150, 50), qRgb(255, 255, 255)));

    set(ax, "XDir", "reverse");  // and mirrored left to right
    EXPECT_TRUE(near_colour(render().pixel(150, 150), qRgb(255, 0, 0)));

    // XData running backwards mirrors the picture as well
    set(ax, "XDir", "normal");
    set(children_of(ax)[0], "XData", {2, 1});
    EXPECT_TRUE(near_colour(render().pixel(150, 150), qRgb(255, 0, 0)));
}

TEST_F(GraphicsRender, ScaledImageCornersAreTheEndsOfTheColourMap) {
    Matrix c(30, 40, 1);
    for (int r = 0; r < c.rows; ++r)
        for (int k = 0; k < c.cols; ++k) c(r, k) = 3.5 + r + 0.25 * k;  // smallest top left
    ASSERT_TRUE(imagesc(ax, c));
    set(ax, {{"XTick", {}}, {"YTick", {}}});  // no tick marks over the corners
    EXPECT_EQ(get_vector(ax, "CLim"), (std::vector<double>{3.5, 3.5 + 29 + 0.25 * 39}));
    const ColorArray map = jet(64);
    const AxesLayout L = layout_axes(ax, 200, 200);
    const QImage img = render();
    const int left = static_cast<int>(std::ceil(L.box.x)) + 2, right = static_cast<int>(L.box.right()) - 3;
    const int top = static_cast<int>(std::ceil(L.box.y)) + 2, bottom = static_cast<int>(L.box.bottom()) - 3;
    EXPECT_TRUE(near_colour(img.pixel(left, top), rgb8(map(0, 0), map(0, 1), map(0, 2)), 0));
    EXPECT_TRUE(near_colour(img.pixel(right, bottom), rgb8(map(63, 0), map(63, 1), map(63, 2)), 0));

    // an inverted grey map, and values beyond a manual CLim take the end rows
    colormap(fig, flip_rows(gray(64)));
    caxis(ax, 10, 20);
    const QImage g = render();
    EXPECT_TRUE(near_colour(g.pixel(left, top), qRgb(255, 255, 255), 0));
    EXPECT_TRUE(near_colour(g.pixel(right, bottom), qRgb(0, 0, 0), 0));
}

TEST_F(GraphicsRender, LegendBackgroundAndLines) {
    hold(ax, true);
    const Handle ring = plot(ax, {0, 1}, {0.5, 0.5}, {{"Color", {0, 0.6, 0}}, {"LineWidth", 3}});
    xlim(ax, 0, 1);
    ylim(ax, 0, 1);
    legend(ax, {ring}, {"L=0.5"}, {{"Location", "southwest"}, {"Color", {0.7, 0.85, 0.95}}});
    const QImage img = render();
    // the legend box sits inside the lower left corner of the plot box
    EXPECT_TRUE(near_colour(img.pixel(29, 171), rgb8(0.7, 0.85, 0.95)));
    // the thick line crosses the middle of the box
    EXPECT_TRUE(near_colour(img.pixel(100, 100), rgb8(0, 0.6, 0)));
    // the axes background above it stays white
    EXPECT_TRUE(near_colour(img.pixel(100, 60), qRgb(255, 255, 255)));
    ASSERT_TRUE(img.save(QString::fromStdString(test::artifact_path("graphics_legend.png").string())));
}

TEST_F(GraphicsRender, InvisibleAxesStillShowTheirChildren) {
    hold(ax, true);
    plot(ax, {0, 1}, {0.5, 0.5}, {{"Color", {1, 0, 0}}, {"LineWidth", 3}});
    axis_limits(ax, {0, 1, 0, 1});
    set(ax, "Visible", "off");
    const QImage img = render();
    EXPECT_TRUE(near_colour(img.pixel(100, 100), qRgb(255, 0, 0)));
    EXPECT_TRUE(near_colour(img.pixel(100, 60), rgb8(0.8, 0.8, 0.8)));  // no white box
    EXPECT_TRUE(near_colour(img.pixel(20, 60), rgb8(0.8, 0.8, 0.8)));   // no box edge
}

TEST_F(GraphicsRender, LinesAndMarkersWhereTheCameraPutsThem) {
    hold(ax, true);
    axis_limits(ax, {0, 10, 0, 10});
    set(ax, "XDir", "reverse");
    // a square marker with a yellow face at (2.5, 7.5): x reversed, so at pixel (140, 60)
    plot(ax, {2.5}, {7.5}, {{"LineStyle", "none"}, {"Marker", "s"}, {"MarkerSize", 12},
                            {"MarkerFaceColor", {1, 1, 0}}, {"MarkerEdgeColor", {0, 0, 0}}});
    const Camera cam = Camera::for_axes(layout_axes(ax, 200, 200));
    EXPECT_NEAR(cam.map(2.5, 7.5).x(), 140, 1e-9);
    EXPECT_NEAR(cam.map(2.5, 7.5).y(), 60, 1e-9);
    EXPECT_NEAR(cam.unmap(QPointF(140, 60))[0], 2.5, 1e-12);
    const QImage img = render();
    EXPECT_TRUE(near_colour(img.pixel(140, 60), qRgb(255, 255, 0)));
    // a dotted line leaves gaps, a solid one does not
    plot(ax, {0, 10}, {2, 2}, {{"LineStyle", ":"}, {"LineWidth", 2}, {"Color", {0, 0, 1}}});
    plot(ax, {0, 10}, {4, 4}, {{"LineStyle", "-"}, {"LineWidth", 2}, {"Color", {0, 0, 1}}});
    const QImage lines = render();
    int solid = 0, dotted = 0;
    for (int x = 40; x < 160; ++x) {
        solid += near_colour(lines.pixel(x, 116), qRgb(0, 0, 255), 40) ? 1 : 0;
        dotted += near_colour(lines.pixel(x, 148), qRgb(0, 0, 255), 40) ? 1 : 0;
    }
    EXPECT_EQ(solid, 120);
    EXPECT_GT(dotted, 20);
    EXPECT_LT(dotted, 80);
}

TEST_F(GraphicsRender, TextsInDataAndNormalizedUnits) {
    hold(ax, true);
    axis_limits(ax, {0, 1, 0, 1});
    // a block of "M" right-aligned at the top right corner in normalized units
    text(ax, 1, 1, "MM", {{"Units", "normalized"}, {"HorizontalAlignment", "right"},
                          {"VerticalAlignment", "top"}, {"Color", {1, 0, 0}}, {"FontSize", 20},
                          {"FontWeight", "bold"}});
    text(ax, 0.1, 0.1, "+", {{"HorizontalAlignment", "center"}, {"FontSize", 14}});
    const QImage img = render();
    auto count = [&](QRect r, QRgb want) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += near_colour(img.pixel(x, y), want, 60) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(QRect(130, 21, 49, 28), qRgb(255, 0, 0)), 100);  // inside the top right corner
    EXPECT_EQ(count(QRect(22, 22, 90, 60), qRgb(255, 0, 0)), 0);
    EXPECT_EQ(count(QRect(130, 52, 49, 60), qRgb(255, 0, 0)), 0);
    // the "+" centred on (0.1, 0.1): dark pixels around (36, 164)
    EXPECT_GT(count(QRect(30, 158, 12, 12), qRgb(0, 0, 0)), 5);
}

TEST_F(GraphicsRender, ClippedTextsShowWholeWhileTheirPointIsInThePlot) {
    hold(ax, true);
    axis_limits(ax, {0, 1, 0, 1});
    const std::vector<double> red{1, 0, 0}, blue{0, 0, 1};
    // A label just inside the right edge that runs past it, and one whose point a zoom has
    // taken out of the plot.
    text(ax, 0.95, 0.5, "MMMM", {{"Color", red}, {"FontSize", 16}, {"Clipping", "on"}});
    text(ax, 1.2, 0.5, "MMMM", {{"Color", blue}, {"FontSize", 16}, {"Clipping", "on"}});
    const QImage img = render();
    auto count = [&](QRect r, QRgb want) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += near_colour(img.pixel(x, y), want, 60) ? 1 : 0;
        return n;
    };
    // The box ends at pixel 180: the first label goes on beyond it, whole.
    EXPECT_GT(count(QRect(182, 85, 17, 30), qRgb(255, 0, 0)), 20);
    // The second is not drawn at all, inside or outside the box.
    EXPECT_EQ(count(QRect(0, 0, 200, 200), qRgb(0, 0, 255)), 0);
}

// A text that would cross the plot's edge or lie under the legend steps aside by the least
// that clears it, and the renderer draws it there: inside the box, off the legend.
TEST_F(GraphicsRender, TextsMoveIntoViewByTheLeastThatClearsThem) {
    set(fig, "Position", {1, 1, 400, 400});
    xlim(ax, 0, 320);
    ylim(ax, 0, 320);  // one unit a pixel, the box from pixel 40 to 360
    hold(ax, true);
    const Handle l = line(ax, {0, 1}, {0, 1});
    legend(ax, {l}, {"a line"}, {{"Location", "southwest"}});
    enum class Edge { None, Right, Bottom, LegendRight };
    struct Case {
        const char* what;
        double x, y;
        const char* align;
        Edge lands_on;  // the edge the moved text then touches
    };
    const Case cases[] = {
        {"clear", 160, 240, "center", Edge::None},
        {"past the right edge", 300, 240, "left", Edge::Right},
        {"below the bottom", 240, 1, "center", Edge::Bottom},
        {"on the legend's right end", 60, 10, "left", Edge::LegendRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Handle t = text(ax, c.x, c.y, "13-Dec-2026", {{"HorizontalAlignment", c.align}, {"Clipping", "on"}});
        const std::vector<double> before = get_vector(t, "Position");
        move_into_view(t);
        const std::vector<double> after = get_vector(t, "Position");
        EXPECT_EQ(after != before, c.lands_on != Edge::None);
        test::DrawnTexts others;
        const test::DrawnTexts drawn = test::texts_of(fig, {t}, others);
        ASSERT_EQ(drawn.texts.size(), 1u);
        ASSERT_EQ(drawn.legends.size(), 1u);
        const QRectF r = drawn.texts[0].box.boundingRect(), lg = drawn.legends[0];
        EXPECT_TRUE(QRectF(40, 40, 320, 320).contains(r));
        EXPECT_FALSE(r.intersects(lg));
        // by the least: just inside the edge, or just clear of the legend
        switch (c.lands_on) {
            case Edge::Right: EXPECT_NEAR(r.right(), 360, 0.01); break;
            case Edge::Bottom: EXPECT_NEAR(r.bottom(), 360, 0.01); break;
            case Edge::LegendRight: EXPECT_NEAR(r.left(), lg.right() + 2, 0.01); break;
            case Edge::None: break;
        }
        delete_object(t);
    }
}

TEST_F(GraphicsRender, ColourBarShowsTheMap) {
    Matrix c(8, 8, 1);
    for (int i = 0; i < 64; ++i) c.data[static_cast<size_t>(i)] = i;
    imagesc(ax, c);
    colormap(fig, gray(64));
    const Handle cb = colorbar(ax, "vert");
    const AxesLayout L = layout_axes(ax, 200, 200);
    EXPECT_EQ(L.colorbar, cb);
    EXPECT_LT(L.box.w, 160);  // room made for the bar
    const QImage img = render();
    ASSERT_TRUE(img.save(QString::fromStdString(test::artifact_path("graphics_colorbar.png").string())));
    // the bar stands right of the box; its bottom is row 1 (black), its top row 64 (white)
    const int x = static_cast<int>(L.box.right() + 0.035 * 160 + 0.02 * 160);
    EXPECT_TRUE(near_colour(img.pixel(x, static_cast<int>(L.box.bottom()) - 3), qRgb(0, 0, 0), 8));
    EXPECT_TRUE(near_colour(img.pixel(x, static_cast<int>(L.box.y) + 3), qRgb(255, 255, 255), 8));

    set(cb, "Location", "horiz");
    const AxesLayout H = layout_axes(ax, 200, 200);
    EXPECT_FALSE(H.colorbar_vertical);
    EXPECT_LT(H.box.h, 160);
}

}  // namespace
}  // namespace cw::gfx
