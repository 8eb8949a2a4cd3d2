// A profile choice in the main window with both data flows active on the full synthetic
// target (256 x 1088) and real profiles. Box 3 is chained to box 2, so a box-2 choice re-runs
// both flows. BM_ProfileChoiceDrawsType1 measures what the user waits for: the choice, both
// flows and the 3-D gamut view drawn and painted (goal: under 150 ms). The ..._NoDrawing ones
// stop at the new flow outputs, with a stand-in that draws nothing in place of the drawing
// (goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "main_window/flows.h"
#include "main_window/profile_boxes.h"
#include "main_window/target.h"
#include "main_window/view_buttons.h"
#include "platform/graphics/widget/figure_canvas.h"
#include "platform/ui/dialogs.h"
#include "plot/bigplot.h"
#include "tests/support/fixtures.h"

namespace {

const std::string kIcc = "/usr/share/color/icc/";
const std::string kFiles[] = {kIcc + "compatibleWithAdobeRGB1998.icc", kIcc + "sRGB.icc"};

struct MainWindowBench {
    cw::test::TempDir dir;
    cw::ScriptedDialogs dialogs;
    cw::MainWindowState h;
    cw::BigplotFn previous;

    // `draw`: the real plot engine; otherwise a stand-in that draws nothing.
    explicit MainWindowBench(bool draw = false) {
        previous = cw::set_bigplot_double(
            draw ? cw::BigplotFn()
                 : [](cw::MainWindowState s, int, int, std::array<int, 2>) { return s; });
        h.window = cw::open_window("chromaweave");
        h.file_ini = (dir / "chromaweave.ini").string();
        cw::test::write_file(h.file_ini, "[gamut]\n");
        h = cw::maketarg(cw::Control(), h);
        h.actival = {3, 4};
        choose(1, 2);  // *sRGB
        choose_file(2, kFiles[0]);
        choose(4, 3);  // *Lab
        choose(3, cw::kBox3Chain);
    }
    ~MainWindowBench() {
        cw::set_bigplot_double(previous);
        cw::destroy_all_windows();
    }
    void choose(int n, int value) {
        cw::Control pop = h["popupmenu_P" + std::to_string(n)];
        pop.set_value(value);
        using Cb = cw::MainWindowState (*)(cw::Control, const cw::Event&, cw::MainWindowState);
        const Cb cb[] = {cw::popupmenu_P1_Callback, cw::popupmenu_P2_Callback,
                         cw::popupmenu_P3_Callback, cw::popupmenu_P4_Callback};
        h = cb[n - 1](pop, {}, std::move(h));
    }
    void choose_file(int n, const std::string& path) {
        std::filesystem::path p(path);
        dialogs.multi_files.push_back({{p.filename().string()}, p.parent_path().string() + "/"});
        choose(n, cw::kChooseFile);
    }
};

// Alternates two profile files in box n; both flows must hold data at the end.
void time_choices(benchmark::State& state, MainWindowBench& b, int n) {
    size_t i = 0;
    for (auto _ : state) {
        b.choose_file(n, kFiles[++i % 2]);
        benchmark::DoNotOptimize(b.h.outarg4->data.data());
    }
    if (b.h.outarg2->cols != 1088 || b.h.outarg4->cols != 1088)
        state.SkipWithError("a flow has no data");
}

// Box 2 with box 3 chained: both flows re-run.
void BM_ProfileChoiceBothFlows_NoDrawing(benchmark::State& state) {
    MainWindowBench b;
    time_choices(state, b, 2);
}
BENCHMARK(BM_ProfileChoiceBothFlows_NoDrawing)->Unit(benchmark::kMillisecond)->MinTime(2);

// As above, but every choice is a file the program has not seen: one path, overwritten by the
// other profile before each choice, so the header is dumped and the transforms are built
// again (the caches keyed by file stamps miss).
void BM_ProfileChoiceBothFlowsChangedFile_NoDrawing(benchmark::State& state) {
    MainWindowBench b;
    const std::string path = (b.dir / "box2.icc").string();
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(kFiles[++i % 2], path,
                                   std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        b.choose_file(2, path);
        benchmark::DoNotOptimize(b.h.outarg4->data.data());
    }
    if (b.h.outarg2->cols != 1088 || b.h.outarg4->cols != 1088)
        state.SkipWithError("a flow has no data");
}
BENCHMARK(BM_ProfileChoiceBothFlowsChangedFile_NoDrawing)->Unit(benchmark::kMillisecond)->MinTime(2);

// Box 4 with box 3 on its own profile: the right flow alone re-runs.
void BM_ProfileChoiceBox4_NoDrawing(benchmark::State& state) {
    MainWindowBench b;
    b.choose(3, 2);
    time_choices(state, b, 4);
}
BENCHMARK(BM_ProfileChoiceBox4_NoDrawing)->Unit(benchmark::kMillisecond)->MinTime(2);

// From a box-2 choice to the view on screen: sRGB in box 1, the CMYK output profile chosen in
// box 2, box 3 chained to box 2 with *Lab in box 4 (both flows recomputed), the left view of
// plot type 1 ("High res wireframe/smooth", vectors and volumes) drawn and painted by the
// window's canvas at the window's size. Between the timed choices box 2 goes back to an RGB
// profile (not timed), so each timed choice changes the drawing. Arg 0: the CMYK profile file
// as chosen before (its header and transforms in the caches); 1: a file the program has not
// seen (rewritten before each choice, so the header is read and every transform built again).
void BM_ProfileChoiceDrawsType1(benchmark::State& state) {
    const std::string cmyk = kIcc + "ghostscript/default_cmyk.icc";
    const bool unseen = state.range(0) == 1;
    MainWindowBench b(true);
    b.h.pltres = 4;
    b.h.vector = 0.5;
    b.h.vol = 1;
    b.h = cw::set_montemp(std::move(b.h));
    b.h["popupmenu_pltype"].set_value(1);
    b.h["check_light"].set_value(1);
    b.choose_file(1, kFiles[1]);  // sRGB
    b.h = cw::pushbutton_view_L_Callback(b.h["pushbutton_view_L"], {}, std::move(b.h));
    cw::FigureCanvas* canvas = cw::FigureCanvas::of(b.h.window.widget());
    const std::string path = unseen ? (b.dir / "box2.icc").string() : cmyk;
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        b.choose_file(2, kFiles[0]);  // AdobeRGB: the drawing changes at the timed choice
        if (unseen)
            std::filesystem::copy_file(cmyk, path, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        b.choose_file(2, path);
        const QImage frame = canvas->grab().toImage();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(frame.constBits());
    }
    // On a machine shared with other work the mean wanders; the quickest choice and the
    // middle one say what the program itself takes.
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["min_ms"] = times.front();
        state.counters["median_ms"] = times[times.size() / 2];
    }
    if (b.h.outarg2->chans != 4 || b.h.outarg4->cols != 1088 || b.h.pltOK != 1 || b.h.actival[1] != 2)
        state.SkipWithError("the view does not show the CMYK output");
}
BENCHMARK(BM_ProfileChoiceDrawsType1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

}  // namespace
