// The graphics object model without rendering: object trees, properties by name, automatic
// limits and ticks as read back, cla and cla reset, hold, legends, colour maps, the camera
// and axis modes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/graphics/model/graphics.h"

namespace cw::gfx {
namespace {

// A figure of 560 x 420 pixels with one axes, closed again at the end of the test.
class GraphicsModel : public ::testing::Test {
protected:
    void SetUp() override {
        fig = figure({{"Position", {1, 1, 560, 420}}});
        ax = axes(fig);
    }
    void TearDown() override { close(fig); }
    Handle fig, ax;
};

TEST_F(GraphicsModel, TreeHandlesAndDeletion) {
    const Handle l1 = plot(ax, {1, 2, 3}, {4, 5, 6});
    hold(ax, true);
    const Handle l2 = plot(ax, {1, 2}, {1, 2});
    const Handle t = text(ax, 1, 1, "hello");
    EXPECT_EQ(type_of(fig), "figure");
    EXPECT_EQ(type_of(ax), "axes");
    EXPECT_EQ(get_text(l1, "Type"), "line");
    EXPECT_EQ(get_handle(l1, "Parent"), ax);
    EXPECT_EQ(parent_of(ax), fig);
    EXPECT_EQ(children_of(ax), (std::vector<Handle>{l1, l2, t}));  // drawing order
    EXPECT_EQ(*get(ax, "Children").handles(), (std::vector<Handle>{t, l2, l1}));  // newest first
    EXPECT_EQ(get_handle(fig, "CurrentAxes"), ax);
    EXPECT_EQ(gca(), ax);

    delete_object(l2);
    EXPECT_FALSE(is_valid(l2));
    EXPECT_EQ(children_of(ax), (std::vector<Handle>{l1, t}));
    EXPECT_TRUE(get(l2, "Color").empty());  // a deleted handle reads nothing
    const Handle l3 = plot(ax, {0, 1}, {0, 1});
    EXPECT_NE(l3, l2);  // handles are never reused

    // deleting an axes takes its children and hands "current" to the newest other axes
    const Handle ax2 = axes(fig, {{"Position", {0.1, 0.1, 0.3, 0.3}}});
    EXPECT_EQ(get_handle(fig, "CurrentAxes"), ax2);
    delete_object(ax2);
    EXPECT_EQ(get_handle(fig, "CurrentAxes"), ax);
    delete_object(ax);
    EXPECT_FALSE(is_valid(l1));
    EXPECT_FALSE(is_valid(get_handle(ax, "Title")));
    EXPECT_FALSE(is_valid(get_handle(fig, "CurrentAxes")));
}

TEST_F(GraphicsModel, FindByPropertyAndDelete) {
    // the area-table pattern: an invisible axes found again by its Position and deleted
    const std::vector<double> table_pos = {0.13, 0.12, 0.775, 0.12};
    const Handle table = axes(fig, {{"Position", table_pos}, {"Visible", "off"}});
    text(table, 0.05, 0.4, "Area", {{"Units", "normalized"}, {"FontName", "FixedWidth"}});
    make_current(ax);
    EXPECT_EQ(findobj({}, "Position", table_pos), std::vector<Handle>{table});
    EXPECT_TRUE(findobj({}, "Position", std::vector<double>{0.13, 0.12, 0.775, 0.13}).empty());
    delete_objects(findobj(fig, "Position", table_pos));
    EXPECT_FALSE(is_valid(table));
    EXPECT_TRUE(is_valid(ax));

    hold(ax, true);
    const Handle dotted = plot(ax, {0, 1}, {0, 1}, ":");
    plot(ax, {0, 1}, {1, 0}, {{"LineStyle", "-"}});
    text(ax, 0, 0, "x", {{"FontWeight", "Bold"}});
    EXPECT_EQ(findobj(ax, "LineStyle", ":"), std::vector<Handle>{dotted});
    EXPECT_EQ(findobj(ax, "Type", "line").size(), 2u);
    EXPECT_EQ(findobj(ax, "FontWeight", "BOLD").size(), 1u);  // compared as set() stores it
    // titles and labels are owned by the axes but are not among the objects found
    title(ax, "x", {{"FontWeight", "bold"}});
    EXPECT_EQ(findobj(ax, "FontWeight", "bold").size(), 1u);
}

TEST_F(GraphicsModel, PropertiesByNameAndRefusedValues) {
    const Handle l = plot(ax, {1, 2}, {3, 4});
    EXPECT_TRUE(set(l, "linewidth", 2.5));  // names are case-blind
    EXPECT_EQ(get_number(l, "LineWidth"), 2.5);
    EXPECT_TRUE(set(l, "Color", "k"));
    EXPECT_EQ(get_rgb(l, "Color"), (Rgb{0, 0, 0}));
    EXPECT_TRUE(set(l, "MarkerFaceColor", "NONE"));
    EXPECT_EQ(get_text(l, "MarkerFaceColor"), "none");

    struct Refused {
        Handle h;
        const char* name;
        Value value;
    };
    const Refused cases[] = {
        {l, "LineStyle", "~"},                    // not a line style
        {l, "Color", {1.2, 0, 0}},                // outside 0..1
        {l, "Color", {1, 0}},                     // not three values
        {l, "LineWidth", -1},                     // not positive
        {l, "Colour", {1, 0, 0}},                 // no such property
        {l, "Type", "text"},                      // read-only
        {ax, "XLim", {2, 1}},                     // limits must rise
        {ax, "XLim", {1, 1}},
        {ax, "Position", {0, 0, 1}},              // four values
        {fig, "Colormap", ColorArray(4, 2, 1)},   // N x 3 only
        {fig, "Renderer", "directx"},
        {fig, "CurrentAxes", l},                  // not an axes
    };
    for (const Refused& c : cases) {
        LogCapture log;
        const Value before = get(c.h, c.name);
        EXPECT_FALSE(set(c.h, c.name, c.value)) << c.name << " " << c.value.describe();
        EXPECT_EQ(get(c.h, c.name), before) << c.name;
        EXPECT_FALSE(log.lines().empty()) << c.name;
    }
    // a refused option creates nothing
    LogCapture log;
    const size_t n = children_of(ax).size();
    EXPECT_FALSE(line(ax, {1, 2}, {1, 2}, {{"Marker", "hexagon"}}));
    EXPECT_EQ(children_of(ax).size(), n);
    EXPECT_FALSE(line(ax, {1, 2, 3}, {1, 2}));  // lengths differ
}

TEST_F(GraphicsModel, AutomaticLimitsFromData) {
    struct Case {
        std::vector<double> x, y;
        std::vector<double> xlim, ylim;
    };
    const Case cases[] = {
        {{0.03, 0.92}, {1, 3}, {0, 1}, {1, 3}},               // out to nice steps
        {{-101, 121}, {-5, 95}, {-150, 150}, {-20, 100}},
        {{5, 5}, {2, 2}, {4, 6}, {1, 3}},                     // a single point
        {{0.1, 0.3}, {0.30000000000000004, 0.7}, {0.1, 0.3}, {0.3, 0.7}},  // no float noise
    };
    for (const Case& c : cases) {
        cla_reset(ax);
        plot(ax, c.x, c.y);
        EXPECT_EQ(get_text(ax, "XLimMode"), "auto");
        const std::vector<double> xl = get_vector(ax, "XLim"), yl = get_vector(ax, "YLim");
        ASSERT_EQ(xl.size(), 2u);
        EXPECT_NEAR(xl[0], c.xlim[0], 1e-12) << c.x[0];
        EXPECT_NEAR(xl[1], c.xlim[1], 1e-12) << c.x[0];
        EXPECT_NEAR(yl[0], c.ylim[0], 1e-12) << c.y[0];
        EXPECT_NEAR(yl[1], c.ylim[1], 1e-12) << c.y[0];
    }
    // an empty axes shows 0..1; manual limits stay as set whatever the data
    cla_reset(ax);
    EXPECT_EQ(get_vector(ax, "XLim"), (std::vector<double>{0, 1}));
    xlim(ax, -3, 7);
    EXPECT_EQ(get_text(ax, "XLimMode"), "manual");
    hold(ax, true);
    plot(ax, {-100, 100}, {0, 1});
    EXPECT_EQ(get_vector(ax, "XLim"), (std::vector<double>{-3, 7}));
    set(ax, "XLimMode", "auto");
    EXPECT_EQ(get_vector(ax, "XLim")[0], -100);
}

TEST_F(GraphicsModel, ImageLimitsReachHalfAPixelBeyondTheCentres) {
    // 3 rows x 5 columns with pixel centres from a* -100 to 120 and b* -50 to 30
    const Handle img = image(ax, Image8(3, 5, 3, 128), {{"XData", {-100, 120}}, {"YData", {-50, 30}}});
    ASSERT_TRUE(img);
    EXPECT_EQ(get_vector(ax, "XLim"), (std::vector<double>{-100 - 27.5, 120 + 27.5}));
    EXPECT_EQ(get_vector(ax, "YLim"), (std::vector<double>{-50 - 20, 30 + 20}));
    EXPECT_EQ(get_text(ax, "YDir"), "reverse");  // an image turns a fresh axes upside down
    // without XData and YData the pixels sit at 1..columns and 1..rows
    const Handle plain = image(ax, ColorArray(4, 6, 3, 0.5));
    EXPECT_EQ(get_vector(plain, "XData"), (std::vector<double>{1, 6}));
    EXPECT_EQ(axis_limits(ax), (std::array<double, 4>{0.5, 6.5, 0.5, 4.5}));
    // one XData value is the first pixel's centre
    set(plain, "XData", 10);
    EXPECT_EQ(get_vector(plain, "XData"), (std::vector<double>{10, 15}));
    set(plain, "XData", {1, 6});
    // lines beyond the image widen the limits to nice values; the image side stays tight
    hold(ax, true);
    plot(ax, {2, 3}, {-0.3, 1});
    EXPECT_EQ(get_vector(ax, "XLim"), (std::vector<double>{0.5, 6.5}));
    EXPECT_NEAR(get_vector(ax, "YLim")[0], -0.4, 1e-12);
}

TEST_F(GraphicsModel, TicksAndTickLabels) {
    plot(ax, {0, 1}, {0, 100});
    const std::vector<double> xt = get_vector(ax, "XTick");
    ASSERT_GE(xt.size(), 3u);
    EXPECT_EQ(xt.front(), 0);
    EXPECT_EQ(xt.back(), 1);
    const std::vector<std::string> xl = get_strings(ax, "XTickLabel");
    ASSERT_EQ(xl.size(), xt.size());
    for (size_t i = 0; i < xt.size(); ++i)  // "0.3", never "0.30000000000000004"
        EXPECT_LE(xl[i].size(), 3u) << xl[i];
    EXPECT_EQ(xl.back(), "1");
    EXPECT_EQ(get_strings(ax, "YTickLabel").back(), "100");

    // manual ticks with a shorter label list: the labels are used again from the start
    set(ax, "XTick", {0, 0.25, 0.5, 0.75, 1});
    set(ax, "XTickLabel", {"a", "b"});
    EXPECT_EQ(get_text(ax, "XTickMode"), "manual");
    EXPECT_EQ(get_vector(ax, "XTick"), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(layout_axes(ax).x.labels, (std::vector<std::string>{"a", "b", "a", "b", "a"}));
    // empty labels, as the image views set them
    set(ax, {{"XTickLabel", {}}, {"YTickLabel", Value()}});
    EXPECT_TRUE(get_strings(ax, "XTickLabel").empty());
    EXPECT_EQ(get_text(ax, "YTickLabelMode"), "manual");
    for (const std::string& s : layout_axes(ax).y.labels) EXPECT_EQ(s, "");
    // manual ticks outside the limits are not drawn, but read back as set
    set(ax, "YTick", {-50, 0, 50, 150});
    EXPECT_EQ(layout_axes(ax).y.ticks, (std::vector<double>{0, 50}));
    EXPECT_EQ(get_vector(ax, "YTick").size(), 4u);

    EXPECT_EQ(tick_label(0.30000000000000004, 0.1), "0.3");
    EXPECT_EQ(tick_label(-1e-17, 0.2), "0");
    EXPECT_EQ(tick_label(2.5, 0.5), "2.5");
    EXPECT_EQ(tick_label(-40, 20), "-40");
}

TEST_F(GraphicsModel, ClaResetKeepsOnlyPositionAndUnits) {
    const std::vector<double> pos = {0.2, 0.3, 0.5, 0.4};
    set(ax, {{"Position", pos}, {"Units", "normalized"}, {"Color", {0, 0, 0}}, {"XLim", {-5, 5}},
             {"YDir", "reverse"}, {"XGrid", "on"}, {"FontSize", 14}, {"Tag", "main"},
             {"View", {-30, 20}}, {"DataAspectRatio", {1, 2, 1}}, {"NextPlot", "add"},
             {"CameraViewAngle", 3}});
    plot(ax, {1, 2}, {1, 2});
    title(ax, "old title", {{"FontWeight", "bold"}});
    const Handle old_title = get_handle(ax, "Title");

    cla(ax);  // children go, properties and title stay
    EXPECT_TRUE(children_of(ax).empty());
    EXPECT_EQ(get_text(get_handle(ax, "Title"), "String"), "old title");
    EXPECT_EQ(get_text(ax, "YDir"), "reverse");

    plot(ax, {1, 2}, {1, 2});
    cla_reset(ax);
    EXPECT_TRUE(children_of(ax).empty());
    EXPECT_EQ(get_vector(ax, "Position"), pos);
    const Handle fresh = axes(fig);  // defaults to compare with
    for (const std::string& name : property_names(ax)) {
        // (automatic ticks depend on the box size, which the kept Position changes)
        if (name == "Position" || name == "Children" || name == "Title" || name.ends_with("Label") ||
            name == "Parent" || name.ends_with("Tick"))
            continue;
        EXPECT_EQ(get(ax, name), get(fresh, name)) << name;
    }
    EXPECT_FALSE(is_valid(old_title));
    EXPECT_EQ(get_text(get_handle(ax, "Title"), "String"), "");
    EXPECT_EQ(get_text(get_handle(ax, "Title"), "FontWeight"), "normal");
}

TEST_F(GraphicsModel, HoldAndNewplot) {
    plot(ax, {1, 2}, {1, 2});
    const Handle second = plot(ax, {1, 2}, {2, 1});
    EXPECT_EQ(children_of(ax), std::vector<Handle>{second});  // not held: replaced
    set(ax, "YDir", "reverse");
    plot(ax, {1, 2}, {2, 1});
    EXPECT_EQ(get_text(ax, "YDir"), "normal");  // "replace" resets the axes too

    hold(ax, true);
    EXPECT_TRUE(ishold(ax));
    set(ax, "YDir", "reverse");
    plot(ax, {1, 2}, {2, 1});
    EXPECT_EQ(children_of(ax).size(), 2u);
    EXPECT_EQ(get_text(ax, "YDir"), "reverse");
    // text and line add without newplot
    hold(ax, false);
    text(ax, 1, 1, "t");
    line(ax, {1, 2}, {1, 2});
    EXPECT_EQ(children_of(ax).size(), 4u);

    set(ax, "NextPlot", "replacechildren");
    plot(ax, {1, 2}, {1, 2});
    EXPECT_EQ(children_of(ax).size(), 1u);
    EXPECT_EQ(get_text(ax, "YDir"), "reverse");  // children replaced, properties kept
    EXPECT_EQ(newplot(ax), ax);
    EXPECT_EQ(get_handle(fig, "CurrentAxes"), ax);
}

TEST_F(GraphicsModel, LinespecAndQuiver) {
    hold(ax, true);
    const Handle a = plot(ax, {1, 2}, {1, 2}, "k.-");
    EXPECT_EQ(get_rgb(a, "Color"), (Rgb{0, 0, 0}));
    EXPECT_EQ(get_text(a, "Marker"), ".");
    EXPECT_EQ(get_text(a, "LineStyle"), "-");
    const Handle b = plot(ax, {1, 2}, {1, 2}, "ro");
    EXPECT_EQ(get_text(b, "LineStyle"), "none");  // a marker alone draws no line
    const Handle c = plot(ax, {1, 2}, {1, 2}, "--");
    EXPECT_EQ(get_text(c, "LineStyle"), "--");
    LogCapture log;
    EXPECT_FALSE(plot(ax, {1, 2}, {1, 2}, "q"));

    // arrows at their true length: each shaft runs from (x, y) to (x + u, y + v)
    const Handle q = quiver(ax, {1, 10}, {2, 20}, {3, 0}, {4, -5}, 0, {{"Color", {0.4, 0, 0}}});
    const std::vector<double> x = get_vector(q, "XData"), y = get_vector(q, "YData");
    ASSERT_GE(x.size(), 3u);
    EXPECT_EQ(x[0], 1);
    EXPECT_EQ(y[0], 2);
    EXPECT_EQ(x[1], 4);
    EXPECT_EQ(y[1], 6);
    EXPECT_TRUE(std::isnan(x[2]));
    EXPECT_EQ(get_rgb(q, "Color"), (Rgb{0.4, 0, 0}));
    // the second shaft ends at (10, 15), its head's tip there too
    int tips = 0;
    for (size_t i = 0; i < x.size(); ++i) tips += x[i] == 10 && y[i] == 15;
    EXPECT_EQ(tips, 2);
}

TEST_F(GraphicsModel, LegendFollowsItsLines) {
    hold(ax, true);
    const Handle a = plot(ax, {1, 2}, {1, 2});
    const Handle b = plot(ax, {1, 2}, {2, 1});
    const Handle c = plot(ax, {1, 2}, {2, 2});
    const Handle lg = legend(ax, {a, c}, {"Input", "L=0.5"},
                             {{"Location", "lower left"}, {"Color", {0.7, 0.85, 0.95}}});
    ASSERT_TRUE(lg);
    EXPECT_EQ(get_text(lg, "Location"), "southwest");
    EXPECT_EQ(*get(lg, "PlotChildren").handles(), (std::vector<Handle>{a, c}));
    EXPECT_EQ(get_rgb(lg, "Color"), (Rgb{0.7, 0.85, 0.95}));
    set(lg, "Location", 2);  // location codes: 2 is upper left
    EXPECT_EQ(get_text(lg, "Location"), "northwest");
    delete_object(a);
    EXPECT_EQ(*get(lg, "PlotChildren").handles(), std::vector<Handle>{c});
    EXPECT_EQ(get_strings(lg, "String"), std::vector<std::string>{"L=0.5"});
    // one legend per axes
    const Handle lg2 = legend(ax, {b}, {"b"});
    EXPECT_FALSE(is_valid(lg));
    EXPECT_EQ(findobj(ax, "Type", "legend"), std::vector<Handle>{lg2});
    // one colour bar too
    const Handle cb = colorbar(ax, "horiz");
    EXPECT_EQ(get_text(cb, "Location"), "southoutside");
    const Handle cb2 = colorbar(ax, "vert");
    EXPECT_FALSE(is_valid(cb));
    EXPECT_EQ(get_text(cb2, "Location"), "eastoutside");
}

TEST_F(GraphicsModel, DeletingSeveralObjectsAtOnce) {
    // the handles of one call may repeat, be invalid or lie below one another; lines that a
    // legend labels leave it together, and the figure's current axes passes on
    hold(ax, true);
    const Handle a = plot(ax, {1, 2}, {1, 2});
    const Handle b = plot(ax, {1, 2}, {2, 1});
    const Handle c = plot(ax, {1, 2}, {2, 2});
    const Handle t = text(ax, 1, 1, "t");
    const Handle lg = legend(ax, {a, b, c}, {"a", "b", "c"});
    const Handle ax2 = axes(fig, {{"Position", {0.1, 0.1, 0.3, 0.3}}});
    const Handle inner = plot(ax2, {0, 1}, {0, 1});
    delete_objects({c, a, a, Handle{999999999}, inner, ax2, t});
    for (Handle h : {a, c, t, ax2, inner}) EXPECT_FALSE(is_valid(h));
    EXPECT_EQ(children_of(ax), (std::vector<Handle>{b, lg}));
    EXPECT_EQ(*get(lg, "PlotChildren").handles(), std::vector<Handle>{b});
    EXPECT_EQ(get_strings(lg, "String"), std::vector<std::string>{"b"});
    EXPECT_EQ(get_handle(fig, "CurrentAxes"), ax);
    EXPECT_EQ(children_of(fig), std::vector<Handle>{ax});
    // many at once, as clearing a view of many objects does
    for (int i = 0; i < 2000; ++i) plot(ax, {double(i)}, {1}, ".");
    cla(ax);
    EXPECT_TRUE(children_of(ax).empty());
}

TEST(ColourMaps, JetAgainstItsDefinition) {
    // jet(64) row i: each channel a tent 1.5 - |4 i / 64 - c| cut to 0..1, with c = 3, 2, 1
    const ColorArray j = jet(64);
    ASSERT_EQ(j.rows, 64);
    ASSERT_EQ(j.cols, 3);
    for (int i = 1; i <= 64; ++i)
        for (int k = 0; k < 3; ++k) {
            const double want = std::clamp(1.5 - std::abs(4.0 * i / 64 - (3 - k)), 0.0, 1.0);
            EXPECT_NEAR(j(i - 1, k), want, 1e-12) << "row " << i << " channel " << k;
        }
    EXPECT_EQ(j(0, 2), 0.5625);  // dark blue
    EXPECT_EQ(j(63, 0), 0.5);    // dark red
    // other sizes keep the ends and stay inside 0..1
    for (int m : {1, 5, 7, 10, 256}) {
        const ColorArray jm = jet(m);
        ASSERT_EQ(jm.rows, m);
        EXPECT_TRUE(is_colormap(jm)) << m;
    }

    const ColorArray g = gray(64);
    EXPECT_EQ(g(0, 0), 0);
    EXPECT_EQ(g(63, 1), 1);
    EXPECT_NEAR(g(21, 2), 21.0 / 63, 1e-15);
    const ColorArray inv = flip_rows(g);
    EXPECT_EQ(inv(0, 0), 1);
    EXPECT_EQ(inv(63, 0), 0);
    EXPECT_EQ(flip_rows(inv), g);
}

TEST_F(GraphicsModel, FigureColourMapSurvivesAxesResets) {
    EXPECT_EQ(colormap(fig), jet(64));  // the default map
    colormap(fig, flip_rows(gray(64)));
    plot(ax, {1, 2}, {1, 2});
    cla_reset(ax);
    EXPECT_EQ(colormap(ax), flip_rows(gray(64)));
    // any N x 3 map in 0..1
    ColorArray black(64, 3, 1, 0.0);
    colormap(fig, black);
    EXPECT_EQ(colormap(fig).rows, 64);
    EXPECT_EQ(get_text(fig, "Renderer"), "painters");
    EXPECT_TRUE(set(fig, "Renderer", "ZBuffer"));
    EXPECT_EQ(get_text(fig, "Renderer"), "zbuffer");
}

TEST_F(GraphicsModel, ViewCameraAndInteractionModes) {
    EXPECT_EQ(view(ax), (std::array<double, 2>{0, 90}));
    plot(ax, {0, 10}, {0, 4});
    EXPECT_EQ(get_text(ax, "CameraViewAngleMode"), "auto");
    EXPECT_NEAR(get_number(ax, "CameraViewAngle"), 6.6086, 1e-4);  // the 2-D camera
    EXPECT_EQ(get_vector(ax, "CameraTarget"), (std::vector<double>{5, 2, 0}));

    view(ax, -30, 20);
    EXPECT_EQ(view(ax), (std::array<double, 2>{-30, 20}));
    const double a1 = get_number(ax, "CameraViewAngle");
    const double a2 = get_number(ax, "CameraViewAngle");
    EXPECT_EQ(a1, a2);  // deterministic
    EXPECT_GT(a1, 6.6087);  // a tilted box shows more of itself

    set(ax, {{"CameraViewAngle", 3.5}, {"CameraTarget", {1, 2, 3}}});
    EXPECT_EQ(get_text(ax, "CameraViewAngleMode"), "manual");
    EXPECT_EQ(get_number(ax, "CameraViewAngle"), 3.5);
    EXPECT_EQ(get_vector(ax, "CameraTarget"), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(set(ax, "CameraPositionMode", "auto"));

    zoom(ax, "on");
    rotate3d(fig, false);
    EXPECT_EQ(get_text(fig, "ZoomMode"), "on");
    EXPECT_EQ(get_text(fig, "RotateMode"), "off");
    zoom(ax, "out");  // 3-D: back to the automatic camera
    EXPECT_EQ(get_text(ax, "CameraViewAngleMode"), "auto");
    EXPECT_EQ(get_text(ax, "CameraTargetMode"), "auto");

    // 2-D: zoom out returns to the limits that "reset" stored
    view(ax, 0, 90);
    axis_limits(ax, {1, 2, 1, 2});
    zoom(ax, "reset");
    axis_limits(ax, {1.2, 1.4, 1.5, 1.6});
    zoom(ax, "out");
    EXPECT_EQ(axis_limits(ax), (std::array<double, 4>{1, 2, 1, 2}));
}

TEST_F(GraphicsModel, SurfacesCarryTheirLightingForTheThreeDRenderer) {
    Matrix x(2, 3, 1), y(2, 3, 1), z(2, 3, 1);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            x(r, c) = c;
            y(r, c) = r;
            z(r, c) = 10 + 20 * r + c;
        }
    const Handle s = surface(ax, x, y, z, {{"FaceColor", "interp"}, {"EdgeColor", "none"},
                                           {"CData", ColorArray(2, 3, 3, 0.5)}});
    ASSERT_TRUE(s);
    EXPECT_EQ(get_text(s, "FaceLighting"), "flat");
    // lighting and transparency change on the drawn surface, found by a property
    EXPECT_TRUE(set(s, {{"FaceLighting", "gouraud"}, {"FaceAlpha", 0.4}, {"AmbientStrength", 0.5},
                        {"SpecularExponent", 25}}));
    EXPECT_EQ(findobj(ax, "FaceLighting", "Gouraud"), std::vector<Handle>{s});
    EXPECT_EQ(get_number(s, "FaceAlpha"), 0.4);
    EXPECT_FALSE(set(s, "DiffuseStrength", 1.5));
    EXPECT_EQ(get_vector(ax, "ZLim"), (std::vector<double>{10, 35}));  // from the surface
    const Handle lt = light(ax, {{"Position", {-1, 0, 1}}});
    EXPECT_EQ(type_of(lt), "light");
    const Handle p = patch(ax, {{"Vertices", list_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 5}})},
                                {"Faces", list_of({{1, 2, 3}})}, {"FaceColor", {1, 0, 0}}});
    EXPECT_EQ(type_of(p), "patch");
    delete_object(s);
    EXPECT_EQ(get_vector(ax, "ZLim"), (std::vector<double>{0, 5}));  // now from the patch
    LogCapture log;
    EXPECT_FALSE(surface(ax, x, y, Matrix(3, 3, 1)));
}

TEST_F(GraphicsModel, AxisModesShapeThePlotBox) {
    set(ax, "Position", {0.1, 0.1, 0.8, 0.8});  // 448 x 336 pixels
    plot(ax, {0, 10}, {0, 5});
    AxesLayout L = layout_axes(ax);
    EXPECT_NEAR(L.box.w, 448, 1e-9);
    EXPECT_NEAR(L.box.h, 336, 1e-9);

    ASSERT_TRUE(axis(ax, "equal"));  // one data unit as long on both axes
    L = layout_axes(ax);
    EXPECT_NEAR((L.x.hi - L.x.lo) / L.box.w, (L.y.hi - L.y.lo) / L.box.h, 1e-12);
    EXPECT_NEAR(L.box.w, 448, 1e-9);  // the box narrows in one direction only

    ASSERT_TRUE(axis(ax, "square"));
    L = layout_axes(ax);
    EXPECT_NEAR(L.box.w, L.box.h, 1e-9);
    EXPECT_NEAR(L.box.x + L.box.w / 2, 56 + 224, 1e-9);  // centred in the Position

    ASSERT_TRUE(axis(ax, "normal"));
    EXPECT_NEAR(layout_axes(ax).box.w, 448, 1e-9);

    hold(ax, true);
    image(ax, Image8(20, 40, 3), {{"XData", {1, 40}}, {"YData", {1, 20}}});
    ASSERT_TRUE(axis(ax, "image"));  // equal units, limits at the data
    EXPECT_EQ(get_vector(ax, "XLim"), (std::vector<double>{0, 40.5}));
    EXPECT_EQ(get_vector(ax, "YLim"), (std::vector<double>{0, 20.5}));
    L = layout_axes(ax);
    EXPECT_NEAR(L.box.w / L.box.h, 40.5 / 20.5, 1e-9);
    EXPECT_TRUE(axis(ax, "ij"));
    EXPECT_EQ(get_text(ax, "YDir"), "reverse");
    EXPECT_TRUE(axis(ax, "off"));
    EXPECT_EQ(get_text(ax, "Visible"), "off");
    LogCapture log;
    EXPECT_FALSE(axis(ax, "sideways"));
}

TEST_F(GraphicsModel, LabelsFollowTheAxes) {
    const Handle t = title(ax, "a*b* Gamut map\nsecond line", {{"FontWeight", "bold"}, {"FontSize", 11}});
    EXPECT_EQ(t, get_handle(ax, "Title"));
    EXPECT_EQ(get_text(t, "String"), "a*b* Gamut map\nsecond line");
    EXPECT_EQ(get_number(t, "FontSize"), 11);
    set(ax, "XColor", {0.4, 0.4, 0.4});
    EXPECT_EQ(get_rgb(get_handle(ax, "XLabel"), "Color"), (Rgb{0.4, 0.4, 0.4}));
    EXPECT_EQ(get_number(get_handle(ax, "YLabel"), "Rotation"), 90);
    // a list of strings is a multi-line text
    const Handle y = ylabel(ax, "");
    set(y, "String", {"Output L*", "10 a*"});
    EXPECT_EQ(get_text(y, "String"), "Output L*\n10 a*");
    // text sizes start from the program's default
    const double was = default_font_size();
    set_default_font_size(12);
    EXPECT_EQ(get_number(text(ax, 0, 0, "x"), "FontSize"), 12);
    set_default_font_size(was);
}

}  // namespace
}  // namespace cw::gfx
