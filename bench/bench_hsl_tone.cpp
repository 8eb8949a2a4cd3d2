// The HSL contour map and the tone curves for the sRGB input of the left flow and its CMYK
// output, each a whole main-plot drawing with its transforms and one frame rendered at
// 1000 x 750: the hue contours (monitor rendering, HSL, smoothing, 13 levels of contours and
// their labels) under 100 ms; the L* a* b* c* tone curves (eight conversions, eleven
// curves, grid, legend) under 50 ms.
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

struct HslToneBench {
    cw::test::TempDir dir;
    cw::ScriptedDialogs dialogs;
    cw::MainWindowState h;
    QImage frame{1000, 750, QImage::Format_ARGB32_Premultiplied};

    explicit HslToneBench(int pltype) {
        h.window = cw::open_window("chromaweave");
        h.file_ini = (dir / "chromaweave.ini").string();
        cw::test::write_file(h.file_ini, "[gamut]\n");
        h.satvar = 0.75;
        h = cw::maketarg(cw::Control(), h);
        h.fulltemp(1) = kSrgb;
        h.fulltemp(2) = kCmyk;
        h.cmyk(2) = 1;
        h.outarg2 = cw::icctrancatch(h.ftarg, "-t1 -i " + kSrgb + " -o " + kCmyk);
        h.montemp = kSrgb;
        h.axpos = h["axes1"].position();
        h.lastm = 1;  // the same view as the last drawing: the preview stays
        h.lastn = 2;
        h.hslplot = 1;   // hue contours at S = 1: thirteen levels
        h.hslight = 0.5;
        h.bwplot = 4;    // L*, a*, b*, chroma and the six hue curves
        h["popupmenu_pltype"].set_value(pltype);
    }
    ~HslToneBench() { cw::destroy_all_windows(); }

    void render() {
        cw::gfx::paint_figure(frame, cw::gfx::ancestor_figure(cw::axes_of(h["axes1"])));
        benchmark::DoNotOptimize(frame.constBits());
    }
    void run(benchmark::State& state) {
        for (auto _ : state) {
            cw::MainWindowState out = cw::bigplot(h, 1, 2, {1, 0});
            render();
            if (out.pltOK != 1) state.SkipWithError("nothing drawn");
        }
    }
};

void BM_HslContourDraw(benchmark::State& state) { HslToneBench(9).run(state); }
BENCHMARK(BM_HslContourDraw)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ToneCurvesLabDraw(benchmark::State& state) { HslToneBench(10).run(state); }
BENCHMARK(BM_ToneCurvesLabDraw)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
