// The chart region selection on a real X server: a mouse dragged by the X server's test input
// over the selection window gives the rectangle in image pixels; the window and the retry
// dialog as the screen shows them are left in build/artifacts/.
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/camera.h"
#include "platform/ui/figure_window.h"
#include "print_test/getroim.h"
#include "print_test/region_input.h"
#include "print_test/roi_try_again.h"
#include "tests/support/dialog_support.h"
#include "tests/support/printed_chart.h"

namespace cw::test {
namespace {

Window selection_window() {
    for (const Window& w : open_windows())
        if (w.valid() && w.title() == "Entire image") return w;
    return {};
}

using SelectionOnScreen = ProgramWindowTest;

TEST_F(SelectionOnScreen, ARealDragGivesTheRectangleInImagePixels) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    set_region_input({});  // the pointer itself
    ChartPhotoSetup setup;
    setup.vignetting = 0.2;
    const ChartPhoto photo = photograph_chart({}, setup);
    const Image8 im = to_image8(photo.image);  // 380 x 530

    // Image pixels (x, y) where the drag starts and ends.
    const std::array<double, 2> from{30, 40}, to{330, 480};
    std::unique_ptr<QProcess> xdotool;
    soon([&] {
        Window w = selection_window();
        ASSERT_TRUE(w);
        ASSERT_TRUE(wait_exposed(w.widget()));
        const gfx::Handle ax = gfx::get_handle(figure_of(w), "CurrentAxes");
        const gfx::Camera cam = gfx::Camera::for_axes(gfx::layout_axes(ax));
        const QPointF a = cam.map(from[0], from[1]), b = cam.map(to[0], to[1]);
        capture(w).save(QString::fromStdString(artifact_path("getroim_selection_window.png").string()));
        const QString wid = QString::number(w.widget()->winId());
        auto n = [](double v) { return QString::number(static_cast<int>(v)); };
        xdotool = std::make_unique<QProcess>();
        xdotool->start("xdotool", {"mousemove", "--window", wid, n(a.x()), n(a.y()), "mousedown", "1",
                                   "mousemove", "--window", wid, n((a.x() + b.x()) / 2), n((a.y() + b.y()) / 2),
                                   "mousemove", "--window", wid, n(b.x()), n(b.y()), "mouseup", "1"});
    });
    const RoiSelection s = getroim(im, "chart.png", "", "printest", 255, "");
    if (xdotool) xdotool->waitForFinished(5000);
    ASSERT_EQ(s.hfigr[0], kRoiWindowClosed) << "a region was taken";
    ASSERT_EQ(s.coord.size(), 1u);
    const RoiCoord c = coord_row(s.coord[0]);
    // Within the width of a screen pixel, which shows a little more than one image pixel.
    EXPECT_NEAR(c[0], from[0], 2);
    EXPECT_NEAR(c[1], from[1], 2);
    EXPECT_NEAR(c[2], to[0], 2);
    EXPECT_NEAR(c[3], to[1], 2);
    ASSERT_EQ(s.im_crop.size(), 1u);
    EXPECT_EQ(s.im_crop[0].cols, c[2] - c[0] + 1);
    EXPECT_EQ(s.im_crop[0].rows, c[3] - c[1] + 1);
    EXPECT_FALSE(selection_window());
}

TEST_F(SelectionOnScreen, TheRetryDialogsTextsFitAtEveryFontSize) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        check_and_capture(kRoiTryAgainWindow, dfz, [] {
            roi_try_again(0, kBadAspectMessage, kPrintTestExample, print_test_help_page());
        }, "pushbutton_tryagain");
    }
}

}  // namespace
}  // namespace cw::test
