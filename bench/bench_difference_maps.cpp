// The difference maps for the sRGB input of the left flow and its CMYK output, "Delta-E 00",
// each a whole main-plot drawing with its conversions and one 1000 x 750 frame rendered:
// the a*b* colour-difference map (plot type 5) under 150 ms; each of the four views of the
// hue-lightness map (plot type 6) under 250 ms; view 4 with "L* (input)", whose profile lines
// grid all 65,536 samples, under 500 ms; and one step of a rotation of view 2 re-rendered,
// under 50 ms.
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

struct DifferenceMapBench {
    cw::test::TempDir dir;
    cw::ScriptedDialogs dialogs;
    cw::MainWindowState h;
    QImage frame{1000, 750, QImage::Format_ARGB32_Premultiplied};

    DifferenceMapBench(int pltype, int view, int difplt) {
        h.window = cw::open_window("chromaweave");
        h.file_ini = (dir / "chromaweave.ini").string();
        cw::test::write_file(h.file_ini, "[gamut]\n");
        h.satvar = 0.75;
        h.lightvar = 0.5;
        h = cw::maketarg(cw::Control(), h);
        h.fulltemp(1) = kSrgb;
        h.iccname(1) = "sRGB.icc";
        h.fulltemp(2) = kCmyk;
        h.iccname(2) = "default_cmyk.icc";
        h.cmyk(2) = 1;
        h.outarg2 = cw::icctrancatch(h.ftarg, "-t1 -i " + kSrgb + " -b -o " + kCmyk);
        h.montemp = kSrgb;
        h.lastm = 1;  // the same view as the last drawing: the preview stays
        h.lastn = 2;
        h.axpos = h["axes1"].position();
        h.difplt = difplt;
        h.HLview = view;
        h.hslight = 0.5;
        h.radio_ltsave = 1;  // lit surfaces
        h["popupmenu_pltype"].set_value(pltype);
    }
    ~DifferenceMapBench() { cw::destroy_all_windows(); }

    cw::gfx::Handle axes1() const { return cw::axes_of(h["axes1"]); }
    void render() {
        cw::gfx::paint_figure(frame, cw::gfx::ancestor_figure(axes1()));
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

constexpr int kDeltaE00 = 7, kLstarInput = 13;

void BM_AbDifferenceMapDraw(benchmark::State& state) { DifferenceMapBench(5, 1, kDeltaE00).run(state); }
BENCHMARK(BM_AbDifferenceMapDraw)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_HlDifferenceMapDraw(benchmark::State& state) {
    DifferenceMapBench(6, static_cast<int>(state.range(0)), kDeltaE00).run(state);
}
BENCHMARK(BM_HlDifferenceMapDraw)->ArgName("view")->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_HlDifferenceMapLstarProfilesDraw(benchmark::State& state) {
    DifferenceMapBench(6, 4, kLstarInput).run(state);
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
