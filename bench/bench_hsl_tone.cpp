// The HSL contour map and the tone curves for the sRGB input of the left flow and its CMYK
// output, each a whole main-plot drawing with its transforms and one frame rendered at
// 1000 x 750: the hue contours (monitor rendering, HSL, smoothing, 13 levels of contours and
// their labels) under 100 ms; the L* a* b* c* tone curves (eight conversions, eleven
// curves, grid, legend) under 50 ms.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

namespace {

using cw::bench::MainWindowBench;

struct HslToneBench : MainWindowBench {
    explicit HslToneBench(int pltype) {
        h.satvar = 0.75;
        srgb_to_cmyk(false);
        h.montemp = cw::bench::kSrgb;
        h.axpos = h["axes1"].position();
        h.hslplot = 1;  // hue contours at S = 1: thirteen levels
        h.hslight = 0.5;
        h.bwplot = 4;   // L*, a*, b*, chroma and the six hue curves
        h["popupmenu_pltype"].set_value(pltype);
    }
};

void BM_HslContourDraw(benchmark::State& state) { HslToneBench(9).draw_each(state); }
BENCHMARK(BM_HslContourDraw)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ToneCurvesLabDraw(benchmark::State& state) { HslToneBench(10).draw_each(state); }
BENCHMARK(BM_ToneCurvesLabDraw)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
