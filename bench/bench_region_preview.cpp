// One redraw of the region confirmation preview over a camera-sized photograph: 6000 x 4000
// pixels, 16 bits, a chart of 24 x 16 patches filling most of it, with the 288 squares of
// "chartbundle_2". A redraw is what the user waits for after each click: the window cut from
// the image (and tinted when zoomed out), reduced to the preview, the outline, mark and
// squares, and the dialog repainted. Goal: under 100 ms on 4 cores, zoomed in (arg 1) and
// out (arg 0).
//
// The same for one click of a corner button in the corner-adjustment dialog, zoomed out over
// the whole photograph with distortion 0.3: the corner moved, the whole 24 megapixels sharpened
// and mapped for the lightened view (arg 1; arg 0 the normal view), reduced, the squares laid
// out again with the distortion, the dialog repainted. Goal: under 100 ms on 4 cores.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "platform/core/parallel.h"
#include "platform/ui/window.h"
#include "print_test/roi_selectcorners.h"
#include "print_test/roi_selectview.h"
#include "tests/support/printed_chart.h"

namespace {

using namespace cw;

struct Photo {
    std::shared_ptr<const ImageArray> image;
    RoiPoint ul, lr;
    Photo() {
        test::ChartPhotoSetup s;
        s.chart_width = 5400;
        s.chart_height = 3600;
        s.margin = 150;
        s.border = 150;
        s.vignetting = 0.2;
        s.noise = 0.01;
        const test::ChartPhoto p = test::photograph_patch_chart(test::grid_chart(24, 16, 0.8), s);
        image = std::make_shared<const ImageArray>(test::to_image16(p.image));
        ul = {p.chart[0], p.chart[1]};
        lr = {p.chart[2], p.chart[3]};
    }
};
const Photo& photo() {
    static const Photo p;
    return p;
}

void BM_RegionPreviewRedraw(benchmark::State& state) {
    const Photo& p = photo();
    const bool zoomed_in = state.range(0) == 1;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        Window w = find_window(kRoiSelectviewWindow);
        if (!w) return;
        opened = true;
        w["togglebutton_zoom"].set_value(zoomed_in ? 1 : 0);
        RoiSelectviewHandles h = guidata<RoiSelectviewHandles>(w);
        show_image(w.self(), h);
        w.widget()->repaint();  // shown and laid out before the first measured redraw
        for (auto _ : state) {
            h = guidata<RoiSelectviewHandles>(w);
            show_image(w.self(), h);
            w.widget()->repaint();
        }
        state.counters["shown_width"] = h.im_disp ? h.im_disp->rgb.cols : 0;
        state.counters["window_megapixels"] = h.im_disp ? double(h.im_disp->width) * h.im_disp->height / 1e6 : 0;
        uiresume(w);
    });
    roi_selectview(p.ul, p.lr, p.image, "chartbundle_2", 0.6, std::string());
    if (!opened) state.SkipWithError("the dialog did not open");
    state.counters["threads"] = worker_threads();
}
BENCHMARK(BM_RegionPreviewRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CornerMoveZoomedOut(benchmark::State& state) {
    const Photo& p = photo();
    const bool lightened = state.range(0) == 1;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        Window w = find_window(kRoiSelectcornersWindow);
        if (!w) return;
        opened = true;
        w["togglebutton_zoom"].as<QAbstractButton>()->click();
        if (lightened) w["togglebutton_lighten"].as<QAbstractButton>()->click();
        w.widget()->repaint();
        auto* right = w["pushbutton_ULC_RM"].as<QAbstractButton>();
        auto* left = w["pushbutton_ULC_LM"].as<QAbstractButton>();
        bool go_right = true;
        for (auto _ : state) {
            (go_right ? right : left)->click();  // the callback: move, store, redraw
            go_right = !go_right;
            w.widget()->repaint();
        }
        const RoiSelectcornersHandles h = guidata<RoiSelectcornersHandles>(w);
        state.counters["shown_width"] = h.im_disp ? h.im_disp->rgb.cols : 0;
        state.counters["window_megapixels"] = h.im_disp ? double(h.im_disp->width) * h.im_disp->height / 1e6 : 0;
        state.counters["lighten"] = h.lighten;
        uiresume(w);
    });
    roi_selectcorners(p.ul, p.lr, p.image, "chartbundle_2", 0.6, std::string(), std::nullopt, 0.3);
    if (!opened) state.SkipWithError("the dialog did not open");
    state.counters["threads"] = worker_threads();
}
BENCHMARK(BM_CornerMoveZoomedOut)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
