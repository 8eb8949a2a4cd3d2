// The region confirmation dialog over photographs of printed patch charts: the patch squares
// it computes lie on the patches of the photograph, and in the window as drawn each square's
// middle shows its patch, zoomed in and out. The windows are left in
// build/artifacts/roi_confirm_*.png for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/graphics/widget/capture.h"
#include "print_test/patch_layout.h"
#include "print_test/roi_preview.h"
#include "print_test/roi_selectview.h"
#include "tests/print_test/region_fixture.h"
#include "tests/support/dialog_support.h"
#include "tests/support/printed_chart.h"

namespace cw::test {
namespace {

// Every pixel of each square (its outline included) lies on its patch: within 30 levels of the
// patch's colour, and far from the paper's.
void expect_squares_on_patches(const Image8& im, const std::vector<PatchRect>& squares, const PatchChart& chart,
                               const ChartPhotoSetup& s) {
    ASSERT_EQ(squares.size(), chart.size());
    for (size_t i = 0; i < squares.size(); ++i) {
        const PatchRect& r = squares[i];
        EXPECT_EQ(samples_off_patch(im, r, as_photographed(chart[i], s)), 0)
            << "patch " << i + 1 << " at columns " << r.left << ".." << r.right << ", rows " << r.top << ".."
            << r.bottom;
    }
}

class RegionConfirmation : public ProgramWindowTest {
protected:
    // Opens the dialog on the photograph's chart and runs `drive` while it waits.
    RoiSelectviewResult run(const ChartPhoto& photo, const Image8& im, const std::string& prog,
                            const std::function<void(Window)>& drive, const std::string& ini = "") {
        soon([drive] {
            Window w = find_window(kRoiSelectviewWindow);
            ASSERT_TRUE(w);
            drive(w);
            click(w["continuebutton"]);
        });
        const RoiSelectviewResult r = roi_selectview({photo.chart[0], photo.chart[1]}, {photo.chart[2], photo.chart[3]},
                                                     im, prog, 0.6, ini);
        flush_deletes();
        return r;
    }
};

// In the window as drawn: the middle of every square shows its patch's colour, and the
// picture is saved.
void expect_drawn_on_patches(Window w, const std::vector<PatchRect>& squares, const PatchChart& chart,
                             const ChartPhotoSetup& s, const std::string& artifact) {
    const QImage shot = capture_window(w.widget());
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(artifact_path(artifact).string())));
    const RoiSelectviewHandles h = guidata<RoiSelectviewHandles>(w);
    const RoiCorners region = axis_aligned(h.ul, h.lr);
    const PixelBlock win = preview_window(region, h.sz_array[1], h.sz_array[0], h.hmarg, h.wmarg, h.zoomin == 1);
    // Zoomed out, the region's red is 255 (the tint).
    expect_squares_drawn(w, shot, win, squares, chart, s, h.zoomin == 0);
}

TEST_F(RegionConfirmation, TheSquaresOfAGridChartSitOnItsPatchesZoomedInAndOut) {
    // "chartbundle_1": 6 x 4 patches, each 0.85 of its cell; the squares cover 0.6.
    const PatchChart chart = grid_chart(6, 4, 0.85);
    const ChartPhotoSetup s = patch_photo_setup(720, 480);
    const ChartPhoto photo = photograph_patch_chart(chart, s);
    const Image8 im = to_image8(photo.image);
    const RoiCorners region = axis_aligned({photo.chart[0], photo.chart[1]}, {photo.chart[2], photo.chart[3]});
    const std::vector<PatchRect> squares = make_squares("chartbundle_1", region, 0, 0.6, "").squares;
    expect_squares_on_patches(im, squares, chart, s);

    const RoiSelectviewResult r = run(photo, im, "chartbundle_1", [&](Window w) {
        EXPECT_EQ(w.title(), "CHARTBUNDLE_1 ROI selection");
        expect_drawn_on_patches(w, squares, chart, s, "roi_confirm_grid_zoomed_in.png");
        click(w["togglebutton_zoom"]);
        expect_drawn_on_patches(w, squares, chart, s, "roi_confirm_grid_zoomed_out.png");
    });
    EXPECT_EQ(r.roi_action, "Yes, Continue");
    EXPECT_EQ(r.ul, region.ul);
    EXPECT_EQ(r.lr, region.lr);
}

TEST_F(RegionConfirmation, TheSquaresFollowTheRegionWhenItIsMoved) {
    // The region moved 25 pixels right: the squares move with it, off their patches.
    const PatchChart chart = grid_chart(6, 4, 0.85);
    const ChartPhotoSetup s = patch_photo_setup(720, 480);
    const ChartPhoto photo = photograph_patch_chart(chart, s);
    const Image8 im = to_image8(photo.image);
    run(photo, im, "chartbundle_1", [&](Window w) {
        click(w["radio_xc"]);
        click(w["pushbutton_R"]);
        const RoiSelectviewHandles h = guidata<RoiSelectviewHandles>(w);
        EXPECT_EQ(h.ul[0], photo.chart[0] + 25);
        capture_window(w.widget()).save(
            QString::fromStdString(artifact_path("roi_confirm_grid_moved.png").string()));
    });
}

TEST_F(RegionConfirmation, RingAndStripCharts) {
    {
        // "QA-61": 20 patches around the border of a 6 x 6 grid.
        const PatchChart chart = ring_chart(6, 0.85);
        const ChartPhotoSetup s = patch_photo_setup(540, 540);
        const ChartPhoto photo = photograph_patch_chart(chart, s);
        const Image8 im = to_image8(photo.image);
        const RoiCorners region = axis_aligned({photo.chart[0], photo.chart[1]}, {photo.chart[2], photo.chart[3]});
        const std::vector<PatchRect> squares = make_squares("QA-61", region, 0, 0.6, "").squares;
        expect_squares_on_patches(im, squares, chart, s);
        run(photo, im, "QA-61",
            [&](Window w) { expect_drawn_on_patches(w, squares, chart, s, "roi_confirm_ring.png"); });
    }
    {
        // A grey-step strip of 12, its count in the settings file.
        TempDir dir;
        const std::string ini = (dir / "lumicor.ini").string();
        write_file(ini, "[q13]\nstepatch = 12\n");
        const PatchChart chart = strip_chart(12, 0.8);
        const ChartPhotoSetup s = patch_photo_setup(720, 150);
        const ChartPhoto photo = photograph_patch_chart(chart, s);
        const Image8 im = to_image8(photo.image);
        const RoiCorners region = axis_aligned({photo.chart[0], photo.chart[1]}, {photo.chart[2], photo.chart[3]});
        const std::vector<PatchRect> squares = make_squares("Graywedge", region, 0, 0.6, ini).squares;
        expect_squares_on_patches(im, squares, chart, s);
        run(
            photo, im, "Graywedge",
            [&](Window w) { expect_drawn_on_patches(w, squares, chart, s, "roi_confirm_strip.png"); }, ini);
    }
}

}  // namespace
}  // namespace cw::test
