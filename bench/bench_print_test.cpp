// The print test on a camera-sized photograph of the chart: 4000 x 6000 pixels, 16 bits.
// Goals: cutting out the region the user dragged, locating the test regions and composing the
// summary within 1 s on 4 cores (BM_PrintTestRegionSearch); a repaint of the selection window
// within 30 ms (BM_SelectionWindowRepaint, the window getroim opens, as opened and enlarged to
// what a 1920 x 1080 screen gives). BM_SelectionPictureRepaint compares the picture shown as a
// display copy with the whole image in the same window.
#include <benchmark/benchmark.h>

#include <QWidget>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/widget/window_loops.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/figure_window.h"
#include "platform/ui/window.h"
#include "print_test/display_copy.h"
#include "print_test/getroim.h"
#include "print_test/region_input.h"
#include "print_test/region_search.h"
#include "tests/support/printed_chart.h"

namespace {

using namespace cw;

// The photograph, made once: a 3400 x 5400 chart on its sheet, 150 pixels of paper and of
// table around it, a little askew, vignetted and noisy; and the region dragged on the sheet.
struct Photo {
    Image16 image;
    RoiCorners region;
    Photo() {
        test::ChartPhotoSetup s;
        s.chart_width = 3400;
        s.chart_height = 5400;
        s.margin = 150;
        s.border = 150;
        s.tilt_degrees = 0.3;
        s.vignetting = 0.25;
        s.noise = 0.02;
        const test::ChartPhoto p = test::photograph_chart({}, s);
        image = test::to_image16(p.image);
        region = axis_aligned({p.region[0], p.region[1]}, {p.region[2], p.region[3]});
    }
};
const Photo& photo() {
    static const Photo p;
    return p;
}

void BM_PrintTestRegionSearch(benchmark::State& state) {
    const Photo& p = photo();
    ScriptedDialogs dialogs;  // the progress window's openings, recorded instead of shown
    bool found = true;
    for (auto _ : state) {
        const ColorArray crop = crop_region(p.image, p.region, 65535);
        const std::optional<ColorArray> summary = locate_regions(crop);
        found = found && summary.has_value();
        benchmark::DoNotOptimize(summary);
    }
    if (!found) state.SkipWithError("the regions were not found");
    state.counters["megapixels"] = double(x_sel(p.region)) * y_sel(p.region) / 1e6;
}
BENCHMARK(BM_PrintTestRegionSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

// Repaints of the selection window while getroim waits in it.
void BM_SelectionWindowRepaint(benchmark::State& state) {
    const Photo& p = photo();
    QSize size;
    const RegionInput previous = set_region_input([&](const Window& w) {
        QWidget* top = w.widget();
        if (state.range(0)) {
            const std::array<int, 2> big = selection_window_size(4000, 6000, {1920, 1080});
            top->resize(std::min(big[0], 1920 - 88), std::min(big[1], 1080 - 140));
        }
        size = top->size();
        for (auto _ : state) top->repaint();
        return RegionGesture{RegionGesture::Kind::Closed};
    });
    getroim(p.image, "chart.tif", "", "printest", 65535, "");
    set_region_input(previous);
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_SelectionWindowRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same window with the display copy (0) or the whole image (1) as its picture.
void BM_SelectionPictureRepaint(benchmark::State& state) {
    const Photo& p = photo();
    Window w = open_figure_window({100, 100, 640, 940}, "Entire image");
    const gfx::Handle ax = gfx::axes(figure_of(w));
    const DisplayCopy copy = display_copy(p.image, 600, 840);
    if (state.range(0)) {
        Image8 whole(p.image.rows, p.image.cols, 3);
        for (size_t i = 0; i < whole.size(); ++i) whole.data[i] = uint8_t(p.image.data[i] >> 8);
        gfx::image(ax, whole);
    } else {
        show_display_copy(ax, copy);
    }
    gfx::axis(ax, "image");
    gfx::title(ax, "Select printest ROI by clicking & dragging, or click outside image\nchart.tif: 4000x6000 pixels",
               {{"FontWeight", "bold"}, {"Interpreter", "none"}});
    drawnow();  // shown and laid out before the first repaint
    for (auto _ : state) w.widget()->repaint();
    w.destroy();
}
BENCHMARK(BM_SelectionPictureRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
