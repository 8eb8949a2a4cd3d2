// Shared by the tests of the chart region selection and its dialogs: a flat grey image, the
// selection window that getroim opens and a real drag over it, the preview's lines, the step
// radios' cycle, and photographs of patch charts checked against the squares the dialogs lay
// out and draw.
#pragma once

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/camera.h"
#include "platform/image_io/image_io.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/figure_window.h"
#include "platform/ui/root.h"
#include "print_test/display_copy.h"
#include "print_test/getroim.h"
#include "print_test/patch_layout.h"
#include "tests/support/dialog_support.h"
#include "tests/support/printed_chart.h"
#include "tests/support/screen_support.h"

namespace cw::test {

// A rows x columns image of `planes` planes, mid grey (100).
inline std::shared_ptr<const ImageArray> grey_image(int rows = 1000, int cols = 800, int planes = 3) {
    return std::make_shared<const ImageArray>(Image8(rows, cols, planes, 100));
}

// The selection window getroim opens; none while it is not open.
inline Window selection_window() {
    for (const Window& w : open_windows())
        if (w.valid() && w.title() == "Entire image") return w;
    return {};
}

// A real drag by the X server's test input over the selection window `w`, from image pixel
// `from` to image pixel `to` ([x y]); the test waits for the process when it needs to.
inline std::unique_ptr<QProcess> drag_over_selection(Window w, std::array<double, 2> from, std::array<double, 2> to) {
    const gfx::Handle ax = gfx::get_handle(figure_of(w), "CurrentAxes");
    const gfx::Camera cam = gfx::Camera::for_axes(gfx::layout_axes(ax));
    return start_xdotool(
        xdotool_drag(QString::number(w.widget()->winId()), cam.map(from[0], from[1]), cam.map(to[0], to[1])));
}

// What getroim gave for a drag from image pixel `from` to `to`: one rectangle taken, each side
// within the width of a screen pixel (which shows a little more than one image pixel) of the
// drag, and cut out at its size.
inline void expect_dragged_rectangle(const RoiSelection& s, std::array<double, 2> from, std::array<double, 2> to) {
    ASSERT_EQ(s.hfigr[0], kRoiWindowClosed) << "a region was taken";
    ASSERT_EQ(s.coord.size(), 1u);
    const RoiCoord c = coord_row(s.coord[0]);
    EXPECT_NEAR(c[0], from[0], 2);
    EXPECT_NEAR(c[1], from[1], 2);
    EXPECT_NEAR(c[2], to[0], 2);
    EXPECT_NEAR(c[3], to[1], 2);
    ASSERT_EQ(s.im_crop.size(), 1u);
    ASSERT_EQ(s.im_crop[0].cols, c[2] - c[0] + 1);
    ASSERT_EQ(s.im_crop[0].rows, c[3] - c[1] + 1);
}

// The lines of a region dialog's preview in drawing order.
inline std::vector<gfx::Handle> preview_lines(Window w) {
    std::vector<gfx::Handle> out;
    for (gfx::Handle c : gfx::children_of(axes_of(w["axes1"])))
        if (gfx::type_of(c) == "line") out.push_back(c);
    return out;
}

// A region dialog's step and its three step radios (fine, coarse, extra coarse).
inline std::array<int, 4> step_radio_state(Window w, int mv) {
    return {mv, int(w["radio_fine"].value()), int(w["radio_coarse"].value()), int(w["radio_xc"].value())};
}

// The step radios of a region dialog opened on a small region, clicked on and off as a user
// does; `state` gives step_radio_state of the dialog. Ends on the coarse step.
inline void expect_step_radio_cycle(Window w, const std::function<std::array<int, 4>()>& state) {
    ASSERT_EQ(state(), (std::array<int, 4>{1, 1, 0, 0})) << "a small region starts fine";
    click(w["radio_xc"]);
    EXPECT_EQ(state(), (std::array<int, 4>{25, 0, 0, 1}));
    click(w["radio_xc"]);  // off again: step 5 and the coarse radio
    EXPECT_EQ(state(), (std::array<int, 4>{5, 0, 1, 0}));
    click(w["radio_coarse"]);  // off: step 1 and the fine radio
    EXPECT_EQ(state(), (std::array<int, 4>{1, 1, 0, 0}));
    click(w["radio_fine"]);  // off: step 5
    EXPECT_EQ(state(), (std::array<int, 4>{5, 0, 1, 0}));
}

// ---- photographed patch charts ----------------------------------------------------------------

// A chart of `width` x `height` pixels photographed straight, 60 pixels of paper and 50 of
// table around it, a little vignetted and noisy.
inline ChartPhotoSetup patch_photo_setup(int width, int height) {
    ChartPhotoSetup s;
    s.chart_width = width;
    s.chart_height = height;
    s.margin = 60;
    s.border = 50;
    s.vignetting = 0.12;
    s.noise = 0.01;
    return s;
}

// The photograph's colour of a patch, 0..255, as the light and paper show it (vignetting
// ignored).
inline std::array<double, 3> as_photographed(const ChartPatch& p, const ChartPhotoSetup& s) {
    return {s.paper * p.rgb[0] * 255, s.paper * p.rgb[1] * 255, s.paper * p.rgb[2] * 255};
}

// The samples of square `r` (its outline included) more than 30 levels from `want`.
inline int samples_off_patch(const Image8& im, const PatchRect& r, const std::array<double, 3>& want) {
    int off = 0;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            for (int k = 0; k < 3; ++k) off += std::abs(im(y - 1, x - 1, k) - want[k]) > 30;
    return off;
}

// In `shot`, a capture of the region dialog `w` whose preview shows the window `win` of the
// image: the middle of each square shows its patch's colour (the red 255 where `tinted`), and
// a thin cyan line runs along each square's left side, within two screen pixels of where it
// belongs and clearly more cyan than the patch inside.
inline void expect_squares_drawn(Window w, const QImage& shot, const PixelBlock& win,
                                 const std::vector<PatchRect>& squares, const PatchChart& chart,
                                 const ChartPhotoSetup& s, bool tinted) {
    const gfx::Camera cam = gfx::Camera::for_axes(gfx::layout_axes(axes_of(w["axes1"])));
    auto cyanness = [](const QColor& c) { return (c.green() + c.blue()) / 2 - c.red(); };
    int cyan = 0;
    for (size_t i = 0; i < squares.size(); ++i) {
        const PatchRect& r = squares[i];
        const QPointF mid = cam.map((r.left + r.right) / 2.0 - win.left + 1, (r.top + r.bottom) / 2.0 - win.top + 1);
        const QColor got = shot.pixelColor(mid.toPoint());
        const auto want = as_photographed(chart[i], s);
        EXPECT_NEAR(got.red(), tinted ? 255 : want[0], 30) << "patch " << i + 1;
        EXPECT_NEAR(got.green(), want[1], 30) << "patch " << i + 1;
        EXPECT_NEAR(got.blue(), want[2], 30) << "patch " << i + 1;
        const QPointF side = cam.map(r.left - win.left + 1, (r.top + r.bottom) / 2.0 - win.top + 1);
        int best = -1000;
        for (int dx = -2; dx <= 2; ++dx) best = std::max(best, cyanness(shot.pixelColor(side.toPoint() + QPoint(dx, 0))));
        cyan += best >= cyanness(got) + 40;
    }
    EXPECT_EQ(cyan, static_cast<int>(squares.size())) << "squares whose left side shows cyan";
}

}  // namespace cw::test
