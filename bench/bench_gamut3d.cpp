// The 3-D gamut view at its highest resolution ("High res wireframe/smooth": a 128 x 128 lit
// solid, a 73 x 73 wireframe, vectors and both volumes) for the sRGB input of the left flow
// and its CMYK output: the whole main-plot drawing with its transforms and one frame
// rendered, under 250 ms; a step of a rotation re-rendered, under 30 ms.
#include <benchmark/benchmark.h>

#include <QImage>

#include "colour/icctrancatch.h"
#include "colour/smoothing.h"
#include "main_window/target.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "platform/graphics/widget/axes_control.h"
#include "platform/ui/dialogs.h"
#include "plot/bigplot.h"
#include "plot/gamut3d.h"
#include "plot/gamut_volume.h"
#include "tests/support/fixtures.h"

namespace {

const std::string kIcc = "/usr/share/color/icc/";
const std::string kSrgb = kIcc + "sRGB.icc", kCmyk = kIcc + "ghostscript/default_cmyk.icc";

struct GamutViewBench {
    cw::test::TempDir dir;
    cw::ScriptedDialogs dialogs;
    cw::MainWindowState h;
    QImage frame{1000, 750, QImage::Format_ARGB32_Premultiplied};

    GamutViewBench() {
        h.window = cw::open_window("chromaweave");
        h.file_ini = (dir / "chromaweave.ini").string();
        cw::test::write_file(h.file_ini, "[gamut]\n");
        h = cw::maketarg(cw::Control(), h);
        h.fulltemp(1) = kSrgb;
        h.fulltemp(2) = kCmyk;
        h.cmyk(2) = 1;
        h.outarg2 = cw::icctrancatch(h.ftarg, "-t1 -i " + kSrgb + " -b -o " + kCmyk);
        h.montemp = "*sRGB";
        h.lastm = 1;  // the same view as the last drawing: the preview stays
        h.lastn = 2;
        h.pltres = 4;
        h.vector = 0.5;
        h.transp = 0.3;
        h.vol = 1;
        h["popupmenu_pltype"].set_value(1);
        h["check_light"].set_value(1);
    }
    ~GamutViewBench() { cw::destroy_all_windows(); }

    cw::gfx::Handle axes1() const { return cw::axes_of(h["axes1"]); }
    void render() {
        cw::gfx::paint_figure(frame, cw::gfx::ancestor_figure(axes1()));
        benchmark::DoNotOptimize(frame.constBits());
    }
};

void BM_GamutViewDraw(benchmark::State& state) {
    GamutViewBench b;
    for (auto _ : state) {
        cw::MainWindowState out = cw::bigplot(b.h, 1, 2, {1, 0});
        b.render();
        if (out.pltOK != 1 || out.wiresurf.id == 0) state.SkipWithError("nothing drawn");
    }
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
