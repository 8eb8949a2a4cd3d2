// The a*b* maps for the sRGB input of the left flow and its CMYK output: the whole main-plot
// drawing of plot type 3 (gamut map) and of plot type 4 (saturation map), markers and arrows
// on, with their conversions and one 1000 x 750 frame rendered, each under 100 ms.
#include <benchmark/benchmark.h>

#include <utility>

#include "bench/bench_support.h"
#include "platform/graphics/model/graphics.h"
#include "plot/bigplot.h"

namespace {

using cw::bench::MainWindowBench;

struct AbMapBench : MainWindowBench {
    explicit AbMapBench(int pltype) {
        srgb_to_cmyk();
        h.montemp = "*sRGB";
        h.axpos = h["axes1"].position();
        h.lab2dg = 1;  // markers
        h.lab2dv = 1;  // light view with markers
        h.vectab = 0.5;
        h["popupmenu_pltype"].set_value(pltype);
    }

    void draw_and_render(benchmark::State& state) {
        cw::MainWindowState out = cw::bigplot(h, 1, 2, {1, 0});
        if (out.pltOK != 1 || !cw::gfx::is_valid(out.harea)) state.SkipWithError("nothing drawn");
        // The next drawing starts from this one's record, which removes its table, as on screen.
        h = std::move(out);
        render();
    }
};

void BM_GamutMapDraw(benchmark::State& state) {
    AbMapBench b(3);
    for (auto _ : state) b.draw_and_render(state);
}
BENCHMARK(BM_GamutMapDraw)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SaturationMapDraw(benchmark::State& state) {
    AbMapBench b(4);
    for (auto _ : state) b.draw_and_render(state);
}
BENCHMARK(BM_SaturationMapDraw)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
