// The chart region dialogs on a real X server: a region dragged by the X server's test input
// over a slanted edge for an SFR chart, confirmed by a real click on "Yes, Continue", comes
// back as its crop; and the corner-adjustment dialog as the screen shows it, normal and
// lightened, at three text sizes with every text whole, left in build/artifacts/.
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

#include "print_test/getroim.h"
#include "print_test/region_input.h"
#include "print_test/roi_selectcorners.h"
#include "print_test/roi_selectview.h"
#include "tests/print_test/region_fixture.h"
#include "tests/support/dialog_support.h"
#include "tests/support/printed_chart.h"
#include "tests/support/screen_support.h"

namespace cw::test {
namespace {

using ChartDialogsOnScreen = ProgramWindowTest;

// getroim does not return until the dialogs are finished, so both handlers are registered before
// it is called and act while it waits. They capture the test's locals by reference, so those
// locals have to outlive the call.
TEST_F(ChartDialogsOnScreen, ARealDragOverAnEdgeAndARealClickOnYesContinue) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // xdotool sends its input through an X server. On another Qt platform the windows would not
    // exist there and the pointer would never reach them.
    set_region_input({});  // the pointer itself
    EdgeSetup e;
    e.width = 600;
    e.height = 500;
    const Image8 im = to_image8(slanted_edge(e));
    const std::array<double, 2> from{200, 150}, to{400, 350};
    // Declared outside the handlers so that the processes outlive them: destroying a QProcess
    // kills a program that is still running, which could cut a drag short.
    std::unique_ptr<QProcess> drag, press;
    bool confirmed = false;
    when_found(selection_window, [&](Window w) {
        // Input sent before the window is on the screen would be lost, so the drag waits for
        // exposure.
        ASSERT_TRUE(wait_exposed(w.widget()));
        drag = drag_over_selection(w, from, to);
    });
    when_found(waiting_window(kRoiSelectviewWindow), [&](Window w) {
        ASSERT_TRUE(wait_exposed(w.widget()));
        EXPECT_EQ(w.title(), "SFR ROI selection");
        capture(w).save(QString::fromStdString(artifact_path("roi_selectview_sfr_edge.png").string()));
        QWidget* button = w["continuebutton"].widget();
        // The click is given relative to the window whose id is passed, so the button's centre is
        // mapped from the button's own coordinates to the window's.
        const QPoint centre = button->mapTo(w.widget(), button->rect().center());
        // A failed ASSERT in a handler leaves only the handler. The flag tells the test body that
        // this one got past its wait.
        confirmed = true;
        press = start_xdotool(xdotool_click(QString::number(w.widget()->winId()), centre));
    });
    const RoiSelection s = getroim(im, "edge.png", "", "SFR", 255, "");
    // The pointer stays null if its handler never reached the start of the process.
    if (drag) drag->waitForFinished(scaled_ms(5000));
    if (press) press->waitForFinished(scaled_ms(5000));
    EXPECT_TRUE(confirmed);
    // A fatal failure inside the helper returns only from the helper. The wrapper ends the test
    // here, before im_crop[0] is read.
    ASSERT_NO_FATAL_FAILURE(expect_dragged_rectangle(s, from, to));
    const ColorArray& crop = s.im_crop[0];
    // The crop holds the edge: dark at its left, light at its right.
    EXPECT_NEAR(crop(crop.rows / 2, 2, 1), e.dark, 0.05);
    // Two columns in from the right border, as the check before it is two in from the left, both
    // on the middle row in plane 1.
    EXPECT_NEAR(crop(crop.rows / 2, crop.cols - 3, 1), e.light, 0.05);
    EXPECT_FALSE(selection_window());
}

TEST_F(ChartDialogsOnScreen, TheCornerDialogsTextsFitAtEveryTextSizeNormalAndLightened) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ChartPhotoSetup s;
    s.chart_width = 720;
    s.chart_height = 480;
    s.margin = 60;
    s.border = 50;
    s.vignetting = 0.15;
    s.noise = 0.01;
    s.keystone = {{{30, 14}, {-24, 22}, {6, -8}, {-10, 4}}};
    const ChartPhoto photo = photograph_patch_chart(grid_chart(6, 4, 0.85), s);
    const auto im = std::make_shared<const ImageArray>(to_image8(photo.image));
    // Corners are indexed upper left, upper right, lower left, lower right, and rounded to whole
    // pixels.
    auto at = [&](int i) {
        return RoiPoint{static_cast<int>(std::lround(photo.corners[i][0])), static_cast<int>(std::lround(photo.corners[i][1]))};
    };
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        // Set before the dialog opens, so that its controls are built at this size.
        set_default_text_font_size(dfz);
        std::vector<std::string> problems;
        QImage normal, lightened;
        soon([&] {
            Window w = find_window(kRoiSelectcornersWindow);
            ASSERT_TRUE(w);
            ASSERT_TRUE(wait_exposed(w.widget()));
            // Collected here and judged after the dialog has closed, because the handler must
            // still reach the click on push_continue that ends roi_selectcorners.
            problems = text_problems(w);
            normal = capture(w);
            click(w["togglebutton_lighten"]);
            // Up to five rounds of 20 ms let the toggle's redraw happen before the texts are
            // measured and the window is captured.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const std::vector<std::string> more = text_problems(w);
            problems.insert(problems.end(), more.begin(), more.end());
            lightened = capture(w);
            click(w["push_continue"]);
        });
        // The corners go in as upper left, lower right, then the pair lower left, upper right,
        // which is not the order of the photograph's list.
        roi_selectcorners(at(0), at(3), im, "QA-62", 0.6, std::string(), std::array<RoiPoint, 2>{at(2), at(1)}, 0.1);
        flush_deletes();
        std::string list;
        for (const std::string& p : problems) list += "\n  " + p;
        EXPECT_TRUE(problems.empty()) << "at " << dfz << " points:" << list;
        // A null picture means that the handler left before its capture.
        ASSERT_FALSE(normal.isNull());
        ASSERT_FALSE(lightened.isNull());
        const std::string size = std::to_string(dfz) + "pt.png";
        EXPECT_TRUE(normal.save(QString::fromStdString(artifact_path("roi_selectcorners_" + size).string())));
        EXPECT_TRUE(
            lightened.save(QString::fromStdString(artifact_path("roi_selectcorners_lightened_" + size).string())));
    }
}

}  // namespace
}  // namespace cw::test
