// The chromaticity diagrams (plot types 7 and 8) for the sRGB input of the left flow and its
// CMYK output: the whole main-plot drawing (the transforms of both boxes, the background, the
// curves, markers and texts) with one frame rendered at 1000 x 750, each under 60 ms. The
// background alone is measured beside it.
#include <benchmark/benchmark.h>

#include <QImage>

#include "colour/icctrancatch.h"
#include "main_window/target.h"
#include "platform/core/vector_state.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "platform/graphics/widget/axes_control.h"
#include "platform/ui/dialogs.h"
#include "plot/bigplot.h"
#include "plot/chromaticity.h"
#include "tests/support/fixtures.h"

namespace {

const std::string kIcc = "/usr/share/color/icc/";
const std::string kSrgb = kIcc + "sRGB.icc", kCmyk = kIcc + "ghostscript/default_cmyk.icc";

struct ChromaBench {
    cw::test::TempDir dir;
    cw::ScriptedDialogs dialogs;
    cw::MainWindowState h;
    QImage frame{1000, 750, QImage::Format_ARGB32_Premultiplied};

    explicit ChromaBench(int pltype) {
        h.window = cw::open_window("chromaweave");
        h.file_ini = (dir / "chromaweave.ini").string();
        cw::test::write_file(h.file_ini, "[gamut]\n");
        h = cw::maketarg(cw::Control(), h);
        h.fulltemp(1) = kSrgb;
        h.fulltemp(2) = kCmyk;
        h.iccname(1) = "sRGB.icc";
        h.iccname(2) = "default_cmyk.icc";
        h.cmyk(2) = 1;
        h.outarg2 = cw::icctrancatch(h.ftarg, "-t1 -i " + kSrgb + " -b -o " + kCmyk);
        h.montemp = "*sRGB";
        h.lastm = 1;  // the same view as the last drawing: the preview stays
        h.lastn = 2;
        h.xycolor = 1;  // all six levels, the legend and the markers
        h.xybdry = 1;
        h["popupmenu_pltype"].set_value(pltype);
    }
    ~ChromaBench() { cw::destroy_all_windows(); }

    cw::gfx::Handle axes1() const { return cw::axes_of(h["axes1"]); }
    void render() {
        cw::gfx::paint_figure(frame, cw::gfx::ancestor_figure(axes1()));
        benchmark::DoNotOptimize(frame.constBits());
    }
};

void BM_ChromaticityDraw(benchmark::State& state) {
    ChromaBench b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cw::MainWindowState out = cw::bigplot(b.h, 1, 2, {1, 0});
        b.render();
        if (out.pltOK != 1) state.SkipWithError("nothing drawn");
    }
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
