// The chromaticity diagrams (plot types 7 and 8) for the sRGB input of the left flow and its
// CMYK output: the whole main-plot drawing (the transforms of both boxes, the background, the
// curves, markers and texts) with one frame rendered at 1000 x 750, each under 60 ms. The
// background alone is measured beside it.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "platform/core/vector_state.h"
#include "plot/chromaticity.h"

namespace {

using cw::bench::MainWindowBench;

struct ChromaBench : MainWindowBench {
    explicit ChromaBench(int pltype) {
        srgb_to_cmyk();
        h.montemp = "*sRGB";
        h.xycolor = 1;  // all six levels, the legend and the markers
        h.xybdry = 1;
        h["popupmenu_pltype"].set_value(pltype);
    }
};

void BM_ChromaticityDraw(benchmark::State& state) {
    ChromaBench(static_cast<int>(state.range(0))).draw_each(state);
}
BENCHMARK(BM_ChromaticityDraw)->Arg(7)->Arg(8)->ArgName("pltype")->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ChromaticityBackground(benchmark::State& state) {
    const cw::ChromaSpace space = state.range(0) == 8 ? cw::ChromaSpace::uv : cw::ChromaSpace::xy;
    const cw::ChromaLocus locus = cw::chroma_locus(space);
    cw::clear_vector_state();  // as a drawing starts
    for (auto _ : state) benchmark::DoNotOptimize(cw::chroma_background(space, locus, 1).data.data());
}
BENCHMARK(BM_ChromaticityBackground)->Arg(7)->Arg(8)->ArgName("pltype")->Unit(benchmark::kMillisecond);

}  // namespace
