// The difference maps for the sRGB input of the left flow and its CMYK output, "Delta-E 00",
// each a whole main-plot drawing with its conversions and one 1000 x 750 frame rendered:
// the a*b* colour-difference map (plot type 5) under 150 ms; each of the four views of the
// hue-lightness map (plot type 6) under 250 ms; view 4 with "L* (input)", whose profile lines
// grid all 65,536 samples, under 500 ms; and one step of a rotation of view 2 re-rendered,
// under 50 ms.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "platform/graphics/model/graphics.h"
#include "plot/bigplot.h"

namespace {

using cw::bench::MainWindowBench;

struct DifferenceMapBench : MainWindowBench {
    DifferenceMapBench(int pltype, int view, int difplt) {
        h.satvar = 0.75;
        h.lightvar = 0.5;
        srgb_to_cmyk();
        h.montemp = cw::bench::kSrgb;
        h.axpos = h["axes1"].position();
        h.difplt = difplt;
        h.HLview = view;
        h.hslight = 0.5;
        h.radio_ltsave = 1;  // lit surfaces
        h["popupmenu_pltype"].set_value(pltype);
    }
};

constexpr int kDeltaE00 = 7, kLstarInput = 13;

void BM_AbDifferenceMapDraw(benchmark::State& state) { DifferenceMapBench(5, 1, kDeltaE00).draw_each(state); }
BENCHMARK(BM_AbDifferenceMapDraw)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_HlDifferenceMapDraw(benchmark::State& state) {
    DifferenceMapBench(6, static_cast<int>(state.range(0)), kDeltaE00).draw_each(state);
}
BENCHMARK(BM_HlDifferenceMapDraw)->ArgName("view")->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_HlDifferenceMapLstarProfilesDraw(benchmark::State& state) {
    DifferenceMapBench(6, 4, kLstarInput).draw_each(state);
}
BENCHMARK(BM_HlDifferenceMapLstarProfilesDraw)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_HlDifferenceMapRotationStep(benchmark::State& state) {
    DifferenceMapBench b(6, 2, kDeltaE00);
    b.h = cw::bigplot(b.h, 1, 2, {1, 0});
    if (b.h.pltOK != 1) state.SkipWithError("nothing drawn");
    double az = b.h.HL_azim;
    for (auto _ : state) {
        cw::gfx::view(b.axes1(), az += 2, b.h.HL_elev);
        b.render();
    }
}
BENCHMARK(BM_HlDifferenceMapRotationStep)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
