#include "bench/bench_support.h"

#include "colour/icctrancatch.h"
#include "main_window/target.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/window.h"
#include "plot/bigplot.h"

namespace cw::bench {

MainWindowBench::MainWindowBench() {
    h.window = open_window("chromaweave");
    h.file_ini = (dir / "chromaweave.ini").string();
    test::write_file(h.file_ini, "[gamut]\n");
}

MainWindowBench::~MainWindowBench() { destroy_all_windows(); }

void MainWindowBench::srgb_to_cmyk(bool bpc) {
    h = maketarg(Control(), h);
    h.fulltemp(1) = kSrgb;
    h.iccname(1) = "sRGB.icc";
    h.fulltemp(2) = kCmyk;
    h.iccname(2) = "default_cmyk.icc";
    h.cmyk(2) = 1;
    h.outarg2 = icctrancatch(h.ftarg, "-t1 -i " + kSrgb + (bpc ? " -b" : "") + " -o " + kCmyk);
    h.lastm = 1;
    h.lastn = 2;
}

gfx::Handle MainWindowBench::axes1() const { return axes_of(h["axes1"]); }

void MainWindowBench::render() {
    gfx::paint_figure(frame, gfx::ancestor_figure(axes1()));
    benchmark::DoNotOptimize(frame.constBits());
}

void MainWindowBench::draw_each(benchmark::State& state, const std::function<bool(const MainWindowState&)>& drawn) {
    for (auto _ : state) {
        const MainWindowState out = bigplot(h, 1, 2, {1, 0});
        render();
        if (out.pltOK != 1 || (drawn && !drawn(out))) state.SkipWithError("nothing drawn");
    }
}

}  // namespace cw::bench
