// Plain windows: a figure filling a window without a layout, owned by nobody.
#include <QWindow>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "platform/ui/figure_window.h"
#include "tests/support/ui_support.h"

namespace cw::test {
namespace {

using FigureWindow = UiTest;

TEST_F(FigureWindow, OpensWhereAskedWithAFigureOfItsSize) {
    Window a = open_figure_window({40, 60, 300, 200}, "First plot");
    // Same rectangle as the first window, so neither place nor size can tell the two apart.
    Window b = open_figure_window({40, 60, 300, 200});
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_FALSE(a == b) << "every call opens a window of its own";
    EXPECT_EQ(a.position(), (Position{40, 60, 300, 200}));
    EXPECT_EQ(a.title(), "First plot");
    EXPECT_EQ(a.name(), kFigureWindowName);
    EXPECT_TRUE(a.widget()->isVisible());
    EXPECT_EQ(open_windows().size(), 2u);

    const gfx::Handle fig = figure_of(a);
    ASSERT_TRUE(gfx::is_valid(fig));
    EXPECT_EQ(figure_of(a), fig) << "one figure per window";
    EXPECT_NE(figure_of(b), fig);
    // The figure keeps the window's 300 by 200 size, but its origin is 1, 1 rather than the
    // window's 40, 60.
    EXPECT_EQ(gfx::get_vector(fig, "Position"), (std::vector<double>{1, 1, 300, 200}));
    const gfx::Handle ax = gfx::axes(fig);
    gfx::plot(ax, {0, 1}, {0, 1});
    EXPECT_EQ(gfx::render_figure(fig).size(), QSize(300, 200));
    EXPECT_FALSE(gfx::is_valid(figure_of(Window{})));
}

TEST_F(FigureWindow, TheCloseBoxDeletesItAndItsFigure) {
    Window w = open_figure_window({40, 60, 300, 200});
    // Fetched while the window is still valid, because an empty Window yields no valid figure to
    // check later.
    const gfx::Handle fig = figure_of(w);
    QCloseEvent close;
    // sendEvent delivers before it returns and leaves ownership with the caller, so the event can
    // live on the stack and the handle must already be false on the next line.
    QCoreApplication::sendEvent(w.widget(), &close);
    EXPECT_FALSE(w);
    // The figure is checked only once pending deletions have run.
    flush_deletes();
    EXPECT_FALSE(gfx::is_valid(fig));
    EXPECT_TRUE(open_windows().empty());
}

}  // namespace
}  // namespace cw::test
