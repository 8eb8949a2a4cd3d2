// The light plot grid: dotted lines at the inner ticks, five-pixel edge ticks, a frame, and
// limits left as they were.
#include <gtest/gtest.h>

#include <cmath>

#include "colour/lightgrid.h"
#include "platform/graphics/render/renderer.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

using namespace gfx;

struct Segment {
    double x0, y0, x1, y1;
};

Segment segment_of(Handle l) {
    const std::vector<double> x = get_vector(l, "XData"), y = get_vector(l, "YData");
    return {x.at(0), y.at(0), x.at(1), y.at(1)};
}

class LightGrid : public ::testing::Test {
protected:
    void SetUp() override {
        fig = figure({{"Position", {1, 1, 560, 420}}});
        ax = axes(fig);
        plot(ax, {0, 10}, {0, 5});
        hold(ax, true);
    }
    void TearDown() override { close(fig); }
    Handle fig, ax;
};

TEST_F(LightGrid, DottedGridAtInnerTicksAndFivePixelEdgeTicks) {
    const std::vector<double> xt = get_vector(ax, "XTick"), yt = get_vector(ax, "YTick");
    ASSERT_EQ(xt.front(), 0);  // the ticks include both limits, which get nothing
    ASSERT_EQ(xt.back(), 10);
    ASSERT_EQ(yt.front(), 0);
    ASSERT_EQ(yt.back(), 5);
    const size_t inner_x = xt.size() - 2, inner_y = yt.size() - 2;
    const size_t before = children_of(ax).size();

    lightgrid(ax, Rgb{0.8, 0.8, 0.8}, "k");

    const std::vector<Handle> dotted = findobj(ax, "LineStyle", ":");
    EXPECT_EQ(dotted.size(), inner_x + inner_y);
    for (Handle h : dotted) EXPECT_EQ(get_rgb(h, "Color"), (Rgb{0.8, 0.8, 0.8}));
    // two tick marks per inner tick, four frame lines, all black
    const size_t added = children_of(ax).size() - before;
    EXPECT_EQ(added, dotted.size() + 2 * (inner_x + inner_y) + 4);
    EXPECT_EQ(findobj(ax, "Color", "k").size(), 2 * (inner_x + inner_y) + 4);

    // the first dotted line stands at the first inner x tick, bottom to top
    const Segment g = segment_of(dotted.front());
    EXPECT_EQ(g.x0, xt[1]);
    EXPECT_EQ(g.y0, 0);
    EXPECT_EQ(g.y1, 5);
    // a vertical tick mark is 5 pixels of the axes' height in data units
    const double ticy = 5 * 5.0 / (0.815 * 420);
    bool found = false;
    for (Handle h : findobj(ax, "Color", "k")) {
        const Segment s = segment_of(h);
        if (s.x0 == xt[1] && s.y0 == 0 && s.x1 == xt[1]) {
            EXPECT_NEAR(s.y1, ticy, 1e-12);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    // the limits are fixed where they were
    EXPECT_EQ(get_text(ax, "XLimMode"), "manual");
    EXPECT_EQ(get_vector(ax, "XLim"), (std::vector<double>{0, 10}));
    EXPECT_EQ(get_vector(ax, "YLim"), (std::vector<double>{0, 5}));

    const QImage img = render_figure(fig);
    ASSERT_TRUE(img.save(QString::fromStdString(test::artifact_path("lightgrid.png").string())));
}

TEST_F(LightGrid, OffDrawsTicksAndFrameOnly) {
    set(ax, {{"XTick", {0, 2.5, 5, 7.5}}, {"YTick", {1, 2, 3, 4, 5}}});
    lightgrid(ax, "off", "k");
    EXPECT_TRUE(findobj(ax, "LineStyle", ":").empty());
    // x: 2.5, 5, 7.5 (0 lies on the frame); y: 1 to 4 (5 lies on the frame)
    EXPECT_EQ(findobj(ax, "Color", "k").size(), 2u * (3 + 4) + 4);
}

TEST_F(LightGrid, TheCurrentAxes) {
    make_current(ax);
    lightgrid(Rgb{0.5, 0.5, 0.5}, Rgb{0, 0, 0});
    EXPECT_FALSE(findobj(ax, "LineStyle", ":").empty());
}

}  // namespace
}  // namespace cw
