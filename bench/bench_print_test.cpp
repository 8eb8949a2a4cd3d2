// The print test on a camera-sized photograph of the chart: 4000 x 6000 pixels, 16 bits.
// Goals: cutting out the region the user dragged, locating the test regions and composing the
// summary within 1 s on 4 cores, the first search of a fresh process at most twice a repeated
// one (BM_PrintTestRegionSearch); a repaint of the selection window
// within 30 ms (BM_SelectionWindowRepaint, the window getroim opens, as opened and enlarged to
// what a 1920 x 1080 screen gives). BM_SelectionPictureRepaint compares the picture shown as a
// display copy with the whole image in the same window.
#include <benchmark/benchmark.h>

#include <QWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bench/cold_run.h"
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
    ImageArray image;  // as the program holds a loaded photograph (16 bits)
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

// One search as the print test makes it: the crop, handed over to the search of the regions
// and the summary, which keeps its buffer for the next test. Its milliseconds, or nothing
// when the regions were not found. `after_crop` runs once the crop is made.
std::optional<double> search_once(const Photo& p, const std::function<void()>& after_crop = {}) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    ColorArray crop = crop_region(p.image, p.region, 65535);
    if (after_crop) after_crop();
    const std::optional<ColorArray> summary = locate_regions(std::move(crop));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(summary);
    return summary ? std::optional<double>(ms) : std::nullopt;
}

// The first search of a fresh process, after the photograph is made (read, for the program),
// which goes once the crop is made, as the print test lets go of its image there.
const bool search_cold = bench::register_cold("print_test_search", [](const std::string&) {
    ScriptedDialogs dialogs;
    auto p = std::make_unique<Photo>();
    const Photo& photo = *p;
    return search_once(photo, [&] { p.reset(); }).value_or(-1);
});

// The first search (cold_ms: in a fresh process; first_ms: in this one, after the others
// before it) and the median of the following ones (warm_ms). Goal: the cold search at most
// 2 x a warm one (ratio).
void BM_PrintTestRegionSearch(benchmark::State& state) {
    const Photo& p = photo();
    ScriptedDialogs dialogs;  // the progress window's openings, recorded instead of shown
    std::vector<double> times;
    bool found = true;
    for (auto _ : state) {
        const std::optional<double> ms = search_once(p);
        found = found && ms;
        times.push_back(ms.value_or(0));
    }
    if (!found) state.SkipWithError("the regions were not found");
    const double cold = bench::cold_ms("print_test_search", "").value_or(-1);
    std::vector<double> rest(times.begin() + 1, times.end());
    std::sort(rest.begin(), rest.end());
    const double warm = rest.empty() ? 0 : rest[rest.size() / 2];
    state.counters["cold_ms"] = cold;
    state.counters["first_ms"] = times.front();
    state.counters["warm_ms"] = warm;
    state.counters["ratio"] = cold / warm;
    state.counters["megapixels"] = double(x_sel(p.region)) * y_sel(p.region) / 1e6;
}
BENCHMARK(BM_PrintTestRegionSearch)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        Image8 whole(p.image.rows(), p.image.cols(), 3);
        for (size_t i = 0; i < whole.size(); ++i) whole.data[i] = uint8_t(p.image.u16.data[i] >> 8);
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
