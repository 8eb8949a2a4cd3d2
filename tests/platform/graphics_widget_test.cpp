// The PlotAxes widget that layout files place: its axes follows the widget's rectangle in
// the window, and the window shows what is drawn into it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <memory>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/widget/figure_canvas.h"
#include "platform/graphics/widget/plot_axes.h"
#include "platform/ui/axes_control.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

void expect_position(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST(PlotAxesWidget, AxesFollowTheWidgetAndTheWindowShowsThePlot) {
    auto window = std::make_unique<QWidget>();
    window->resize(500, 400);
    auto* axes1 = new PlotAxes(window.get());
    axes1->setGeometry(50, 50, 400, 300);
    auto* axes2 = new PlotAxes(window.get());
    axes2->setGeometry(400, 360, 50, 20);
    auto* button = new QPushButton("Rescale", window.get());
    button->setGeometry(5, 5, 80, 25);

    const gfx::Handle ax = axes1->axes();
    ASSERT_TRUE(gfx::is_valid(ax));
    EXPECT_EQ(axes1->axes(), ax);  // bound once
    EXPECT_EQ(axes1->figure(), axes2->figure());  // one figure per window
    EXPECT_EQ(gfx::parent_of(axes2->axes()), axes1->figure());
    expect_position(gfx::get_vector(ax, "Position"), {0.1, 0.125, 0.8, 0.75});
    EXPECT_EQ(gfx::get_vector(axes1->figure(), "Position"), (std::vector<double>{1, 1, 500, 400}));

    gfx::plot(ax, {0, 1}, {0.5, 0.5}, {{"Color", {0, 0, 1}}, {"LineWidth", 4}});
    gfx::set(ax, "Color", {1, 1, 0});
    gfx::title(ax, "Tone reproduction", {{"FontWeight", "bold"}});
    window->show();
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(test::artifact_path("plot_axes_window.png").string())));
    EXPECT_EQ(shot.pixel(250, 200), qRgb(0, 0, 255));    // the line across the middle
    EXPECT_EQ(shot.pixel(250, 100), qRgb(255, 255, 0));  // the axes background
    EXPECT_NE(shot.pixel(30, 15), qRgb(255, 255, 0));    // the button stays on top

    // moving the widget moves the axes; a Position the program set stays
    axes1->setGeometry(0, 0, 250, 200);
    expect_position(gfx::get_vector(ax, "Position"), {0, 0.5, 0.5, 0.5});
    window->resize(1000, 400);  // a window growing around a widget of fixed size
    expect_position(gfx::get_vector(ax, "Position"), {0, 0.5, 0.25, 0.5});
    EXPECT_EQ(gfx::get_vector(axes1->figure(), "Position")[2], 1000);
    gfx::set(ax, "Position", {0.1, 0.1, 0.5, 0.5});
    axes1->setGeometry(10, 10, 100, 100);
    expect_position(gfx::get_vector(ax, "Position"), {0.1, 0.1, 0.5, 0.5});

    // the window's figure goes with the window
    const gfx::Handle fig = axes1->figure();
    window.reset();
    EXPECT_FALSE(gfx::is_valid(fig));
    EXPECT_FALSE(gfx::is_valid(ax));
}

// A window that is not shown yet hears of a widget's move only when it shows: follow_control
// puts the axes on the control at once, so an offscreen drawing lies where the window will
// show it, and takes back a Position the program had set.
TEST(PlotAxesWidget, FollowControlMovesTheAxesBeforeTheWindowShows) {
    auto window = std::make_unique<QWidget>();
    window->resize(500, 400);
    auto* w = new PlotAxes(window.get());
    w->setGeometry(50, 50, 400, 300);
    Control c(w);
    const gfx::Handle ax = axes_of(c);
    expect_position(gfx::get_vector(ax, "Position"), {0.1, 0.125, 0.8, 0.75});
    // left 101 (1-based), bottom 201 from the window's foot: 200 x 100 pixels
    c.set_position({101, 201, 200, 100});
    EXPECT_EQ(w->geometry(), QRect(100, 100, 200, 100));
    follow_control(c);
    expect_position(gfx::get_vector(ax, "Position"), {0.2, 0.5, 0.4, 0.25});
    gfx::set(ax, "Position", {0.1, 0.1, 0.5, 0.5});
    follow_control(c);
    expect_position(gfx::get_vector(ax, "Position"), {0.2, 0.5, 0.4, 0.25});
}

TEST(PlotAxesWidget, AWidgetOnItsOwnIsItsOwnWindow) {
    PlotAxes alone;
    alone.resize(300, 200);
    const gfx::Handle ax = alone.axes();
    expect_position(gfx::get_vector(ax, "Position"), {0.13, 0.11, 0.775, 0.815});
    gfx::plot(ax, {1, 2, 3}, {3, 1, 2});
    alone.show();
    QApplication::processEvents();
    const QImage shot = alone.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(300, 200));
    // the white axes box is painted inside the widget
    EXPECT_EQ(shot.pixel(150, 60) | 0xff000000u, qRgb(255, 255, 255));
}

TEST(PlotAxesWidget, TheAxesTextsFollowTheWidgetsTextSize) {
    auto window = std::make_unique<QWidget>();
    auto* widget = new PlotAxes(window.get());
    QFont f = widget->font();
    f.setPointSizeF(9);
    widget->setFont(f);
    const gfx::Handle ax = widget->axes();
    const gfx::Handle line = gfx::plot(ax, {0, 1}, {0, 1});
    gfx::set(ax, "FontSize", 9);
    gfx::xlabel(ax, "a*", {{"FontSize", 10}});
    gfx::title(ax, "Gamut", {{"FontSize", 12}});
    const gfx::Handle note = gfx::text(ax, 0.5, 0.5, "Welcome", {{"FontSize", 9}});
    const gfx::Handle key = gfx::legend(ax, {line}, {"Input"}, {{"FontSize", 8}});
    auto sizes = [&] {
        return std::vector<double>{gfx::get_number(ax, "FontSize"),
                                   gfx::get_number(gfx::get_handle(ax, "XLabel"), "FontSize"),
                                   gfx::get_number(gfx::get_handle(ax, "Title"), "FontSize"),
                                   gfx::get_number(note, "FontSize"), gfx::get_number(key, "FontSize")};
    };
    f.setPointSizeF(11);  // Large after Normal: two points more
    widget->setFont(f);
    EXPECT_EQ(sizes(), (std::vector<double>{11, 12, 14, 11, 10}));
    f.setPointSizeF(7);
    widget->setFont(f);
    EXPECT_EQ(sizes(), (std::vector<double>{7, 8, 10, 7, 6}));
}

}  // namespace
}  // namespace cw
