// The a*b* maps for the sRGB input of the left flow and its CMYK output: the whole main-plot
// drawing of plot type 3 (gamut map) and of plot type 4 (saturation map), markers and arrows
// on, with their conversions and one 1000 x 750 frame rendered, each under 100 ms.
#include <benchmark/benchmark.h>

#include <QImage>

#include "colour/icctrancatch.h"
#include "main_window/target.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "platform/graphics/widget/axes_control.h"
#include "platform/ui/dialogs.h"
#include "plot/bigplot.h"
#include "tests/support/fixtures.h"

namespace {

const std::string kIcc = "/usr/share/color/icc/";
const std::string kSrgb = kIcc + "sRGB.icc", kCmyk = kIcc + "ghostscript/default_cmyk.icc";

struct AbMapBench {
    cw::test::TempDir dir;
    cw::ScriptedDialogs dialogs;
    cw::MainWindowState h;
    QImage frame{1000, 750, QImage::Format_ARGB32_Premultiplied};

    explicit AbMapBench(int pltype) {
        h.window = cw::open_window("chromaweave");
        h.file_ini = (dir / "chromaweave.ini").string();
        cw::test::write_file(h.file_ini, "[gamut]\n");
        h = cw::maketarg(cw::Control(), h);
        h.fulltemp(1) = kSrgb;
        h.iccname(1) = "sRGB.icc";
        h.fulltemp(2) = kCmyk;
        h.iccname(2) = "default_cmyk.icc";
        h.cmyk(2) = 1;
        h.outarg2 = cw::icctrancatch(h.ftarg, "-t1 -i " + kSrgb + " -b -o " + kCmyk);
        h.montemp = "*sRGB";
        h.lastm = 1;  // the same view as the last drawing: the preview stays
        h.lastn = 2;
        h.axpos = h["axes1"].position();
        h.lab2dg = 1;  // markers
        h.lab2dv = 1;  // light view with markers
        h.vectab = 0.5;
        h["popupmenu_pltype"].set_value(pltype);
    }
    ~AbMapBench() { cw::destroy_all_windows(); }

    void draw_and_render(benchmark::State& state) {
        cw::MainWindowState out = cw::bigplot(h, 1, 2, {1, 0});
        if (out.pltOK != 1 || !cw::gfx::is_valid(out.harea)) state.SkipWithError("nothing drawn");
        // The next drawing starts from this one's record, which removes its table, as on screen.
        h = std::move(out);
        cw::gfx::paint_figure(frame, cw::gfx::ancestor_figure(cw::axes_of(h["axes1"])));
        benchmark::DoNotOptimize(frame.constBits());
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
