// The chart region selection on a real X server: a mouse dragged by the X server's test input
// over the selection window gives the rectangle in image pixels; the window and the retry
// dialog as the screen shows them are left in build/artifacts/.
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

#include "print_test/getroim.h"
#include "print_test/region_input.h"
#include "print_test/roi_try_again.h"
#include "tests/print_test/region_fixture.h"
#include "tests/support/dialog_support.h"
#include "tests/support/printed_chart.h"
#include "tests/support/screen_support.h"

namespace cw::test {
namespace {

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
        capture(w).save(QString::fromStdString(artifact_path("getroim_selection_window.png").string()));
        xdotool = drag_over_selection(w, from, to);
    });
    const RoiSelection s = getroim(im, "chart.png", "", "printest", 255, "");
    if (xdotool) xdotool->waitForFinished(scaled_ms(5000));
    ASSERT_NO_FATAL_FAILURE(expect_dragged_rectangle(s, from, to));
    EXPECT_FALSE(selection_window());
}

TEST_F(SelectionOnScreen, TheRetryDialogsTextsFitAtEveryFontSize) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        check_and_capture(kRoiTryAgainWindow, dfz, [] {
            // The message with the ratio found and the range wanted.
            roi_try_again(0, bad_aspect_message(axis_aligned({1, 1}, {300, 133})), kPrintTestExample,
                          print_test_help_page());
        }, "pushbutton_tryagain");
    }
}

}  // namespace
}  // namespace cw::test
