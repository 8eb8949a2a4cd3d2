// The 3-D gamut view at its highest resolution ("High res wireframe/smooth": a 128 x 128 lit
// solid, a 73 x 73 wireframe, vectors and both volumes) for the sRGB input of the left flow
// and its CMYK output: the whole main-plot drawing with its transforms and one frame
// rendered, under 250 ms; a step of a rotation re-rendered, under 30 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_support.h"
#include "colour/icctrancatch.h"
#include "colour/smoothing.h"
#include "platform/graphics/model/graphics.h"
#include "plot/bigplot.h"
#include "plot/gamut3d.h"
#include "plot/gamut_volume.h"

namespace {

using cw::bench::kCmyk;
using cw::bench::kSrgb;
using cw::bench::MainWindowBench;

struct GamutViewBench : MainWindowBench {
    GamutViewBench() {
        srgb_to_cmyk();
        h.montemp = "*sRGB";
        h.pltres = 4;
        h.vector = 0.5;
        h.transp = 0.3;
        h.vol = 1;
        h["popupmenu_pltype"].set_value(1);
        h["check_light"].set_value(1);
    }
};

void BM_GamutViewDraw(benchmark::State& state) {
    GamutViewBench().draw_each(state, [](const cw::MainWindowState& out) { return out.wiresurf.id != 0; });
}
BENCHMARK(BM_GamutViewDraw)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_GamutViewRotationStep(benchmark::State& state) {
    GamutViewBench b;
    b.h = cw::bigplot(b.h, 1, 2, {1, 0});
    double az = b.h.azim;
    for (auto _ : state) {
        cw::gfx::view(b.axes1(), az += 2, b.h.elev);
        b.render();
    }
}
BENCHMARK(BM_GamutViewRotationStep)->Unit(benchmark::kMillisecond)->MinTime(2);

// One gamut volume as the view estimates it: 16,384 L*a*b* samples (the band of the target at
// 128 x 128) binned by direction, the empty bins filled by gridding. Arg 0: the sRGB input,
// 1: its CMYK output.
void BM_GamutVolume16k(benchmark::State& state) {
    GamutViewBench b;
    std::vector<int> pltzone;
    for (int c = 577; c <= 831; c += 2) pltzone.push_back(c);
    const bool cmyk = state.range(0) == 1;
    cw::ColorArray grid = cw::imgrescale(cw::band_sample(cmyk ? b.h.outarg2 : b.h.ftarg, pltzone), {128, 128});
    const cw::ColorArray lab = cw::icctrancatch(grid, "-t1 -i " + (cmyk ? kCmyk : kSrgb) + " -o *Lab");
    if (lab.pixels() != 16384) return state.SkipWithError("no L*a*b* samples");
    double volume = 0;
    for (auto _ : state) volume = cw::gamut_volume(lab).volume.value_or(0);
    state.counters["volume"] = volume;
}
BENCHMARK(BM_GamutVolume16k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
