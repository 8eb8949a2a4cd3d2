// The chart region selection of a multi-chart set from end to end: a grid chart photographed at
// an angle, a region dragged around it, the corner-adjustment dialog's buttons clicked until its
// four corners sit on the chart's corners, "Yes, Continue". The corners come back in `coord`,
// and the patch squares the dialog drew sit on the chart's patches, in the layout and in the
// window as drawn. The dialog is left in build/artifacts/roi_corners_*.png for a person to look
// at.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/widget/capture.h"
#include "print_test/getroim.h"
#include "print_test/patch_layout.h"
#include "print_test/region_input.h"
#include "print_test/roi_preview.h"
#include "print_test/roi_selectcorners.h"
#include "tests/print_test/region_fixture.h"
#include "tests/support/dialog_support.h"
#include "tests/support/printed_chart.h"

namespace cw::test {
namespace {

using Handles = RoiSelectcornersHandles;

// The photograph: a 6 x 4 grid chart, 60 pixels of paper and 50 of table around it, taken
// from below and to the left so that its four corners all move differently.
ChartPhotoSetup angled_setup() {
    ChartPhotoSetup s = patch_photo_setup(720, 480);
    s.keystone = {{{30, 14}, {-24, 22}, {6, -8}, {-10, 4}}};
    return s;
}

// The squares whose every pixel lies within 30 levels of their patch's colour.
int squares_on_patches(const Image8& im, const std::vector<PatchRect>& squares, const PatchChart& chart,
                       const ChartPhotoSetup& s) {
    int on = 0;
    for (size_t i = 0; i < squares.size() && i < chart.size(); ++i)
        on += samples_off_patch(im, squares[i], as_photographed(chart[i], s)) == 0;
    return on;
}

// The step radios set to `step` as the user clicks them.
void set_step(Window w, int step) {
    const int mv = guidata<Handles>(w).mv;
    if (mv == step) return;
    if (step == 25) click(w["radio_xc"]);
    if (step == 5) click(mv == 25 ? w["radio_xc"] : w["radio_coarse"]);
    if (step == 1) click(w["radio_fine"]);
    ASSERT_EQ(guidata<Handles>(w).mv, step);
}

// Clicks the corner's buttons until its coordinate `axis` reaches `target`: steps of 25, then
// 5, then 1.
void move_corner_to(Window w, const std::string& code, RoiPoint Handles::*corner, int axis, int target) {
    for (int i = 0; i < 200; ++i) {
        const int d = target - (guidata<Handles>(w).*corner)[axis];
        if (d == 0) return;
        const int step = std::abs(d) >= 25 ? 25 : std::abs(d) >= 5 ? 5 : 1;
        set_step(w, step);
        const char* dir = axis == 0 ? (d < 0 ? "LM" : "RM") : (d < 0 ? "UM" : "DM");
        click(w["pushbutton_" + code + "_" + dir]);
    }
    ADD_FAILURE() << code << " did not reach " << target;
}

// In the window as drawn: the middle of each square shows its patch, and a cyan line runs
// along each square's left side.
void expect_drawn_on_patches(Window w, const std::vector<PatchRect>& squares, const PatchChart& chart,
                             const ChartPhotoSetup& s, const QImage& shot) {
    const Handles h = guidata<Handles>(w);
    const PixelBlock win = preview_window(h.corners(), h.sz_array[1], h.sz_array[0], h.hmarg, h.wmarg, h.zoomin == 1);
    expect_squares_drawn(w, shot, win, squares, chart, s, false);
}

class CornersEndToEnd : public ProgramWindowTest {
protected:
    void TearDown() override {
        set_region_input(previous_);
        ProgramWindowTest::TearDown();
    }
    RegionInput previous_;
};

TEST_F(CornersEndToEnd, TheCornersMovedOntoAGridChartPhotographedAtAnAngle) {
    const PatchChart chart = grid_chart(6, 4, 0.85);
    const ChartPhotoSetup setup = angled_setup();
    const ChartPhoto photo = photograph_patch_chart(chart, setup);
    const Image8 im = to_image8(photo.image);
    // The chart's corners, whole pixels: ul, ur, ll, lr.
    std::array<RoiPoint, 4> target;
    for (int i = 0; i < 4; ++i)
        target[i] = {static_cast<int>(std::lround(photo.corners[i][0])), static_cast<int>(std::lround(photo.corners[i][1]))};
    const RoiCorners chart_corners{target[0], target[1], target[2], target[3]};
    // The four corners all differ from those of a rectangle.
    EXPECT_NE(chart_corners.ul[0], chart_corners.ll[0]);
    EXPECT_NE(chart_corners.ur[0], chart_corners.lr[0]);
    EXPECT_NE(chart_corners.ul[1], chart_corners.ur[1]);
    EXPECT_NE(chart_corners.ll[1], chart_corners.lr[1]);

    // The user drags a rectangle a little outside the chart.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = 0, y1 = 0;
    for (const RoiPoint& p : target) {
        x0 = std::min(x0, p[0]);
        y0 = std::min(y0, p[1]);
        x1 = std::max(x1, p[0]);
        y1 = std::max(y1, p[1]);
    }
    const RoiCorners dragged = axis_aligned({x0 - 12, y0 - 9}, {x1 + 7, y1 + 11});
    previous_ = set_region_input([&](const Window&) {
        return RegionGesture{RegionGesture::Kind::Drag, {double(x0 - 12), double(y0 - 9)},
                             {double(x1 + 7), double(y1 + 11)}};
    });
    // Around the dragged rectangle the squares miss many patches.
    const std::vector<PatchRect> off = make_squares("chartbundle_1", dragged, 0, 0.5, "", 0, {im.rows, im.cols}).squares;
    EXPECT_LT(squares_on_patches(im, off, chart, setup), 20);

    bool driven = false;
    when_found(waiting_window(kRoiSelectcornersWindow), [&](Window w) {
        driven = true;
        EXPECT_EQ(w.title(), "CHARTBUNDLE_1 ROI selection");
        EXPECT_EQ(guidata<Handles>(w).corners(), dragged);
        const struct {
            const char* code;
            RoiPoint Handles::*corner;
            RoiPoint to;
        } moves[] = {{"ULC", &Handles::ul, target[0]},
                     {"URC", &Handles::ur, target[1]},
                     {"LLC", &Handles::ll, target[2]},
                     {"LRC", &Handles::lr, target[3]}};
        for (const auto& m : moves)
            for (int axis = 0; axis < 2; ++axis) move_corner_to(w, m.code, m.corner, axis, m.to[axis]);
        const Handles h = guidata<Handles>(w);
        EXPECT_EQ(h.corners(), chart_corners);
        EXPECT_EQ(w["edit_XTR"].string(), std::to_string(target[1][0]));
        EXPECT_EQ(w["edit_YBL"].string(), std::to_string(target[2][1]));
        // The squares the dialog lays out now sit on the patches, in the photograph and in the
        // window as drawn.
        const std::vector<PatchRect> squares =
            make_squares("chartbundle_1", h.corners(), 0, h.fillf, h.file_ini, h.distort, {im.rows, im.cols}).squares;
        ASSERT_EQ(squares.size(), 24u);
        EXPECT_EQ(squares_on_patches(im, squares, chart, setup), 24);
        QImage shot = capture_window(w.widget());
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QString::fromStdString(artifact_path("roi_corners_chartbundle_1.png").string())));
        expect_drawn_on_patches(w, squares, chart, setup, shot);
        // The whole photograph, lightened.
        click(w["togglebutton_zoom"]);
        click(w["togglebutton_lighten"]);
        capture_window(w.widget())
            .save(QString::fromStdString(artifact_path("roi_corners_chartbundle_1_lightened.png").string()));
        click(w["push_continue"]);
    });
    const RoiSelection s = getroim(im, "angled_chart.png", "", "chartbundle_1", 255, "");
    EXPECT_TRUE(driven);
    ASSERT_EQ(s.coord.size(), 1u);
    EXPECT_EQ(s.coord[0], chart_corners);
    const RoiCoord c = coord_row(s.coord[0]);
    EXPECT_EQ(c, (RoiCoord{target[0][0], target[0][1], target[3][0], target[3][1], target[2][0], target[2][1],
                           target[1][0], target[1][1]}));
    EXPECT_EQ(s.fillf, 0.5);
    EXPECT_EQ(s.distort, 0);
    EXPECT_EQ(s.hfigr[0], kRoiWindowClosed);
    ASSERT_EQ(s.im_crop.size(), 1u);
    EXPECT_TRUE(s.im_crop[0].empty()) << "the chart is measured from coord";
}

}  // namespace
}  // namespace cw::test
