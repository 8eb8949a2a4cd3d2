// A profile choice in the main window, from the box callback to the new flow outputs, with
// both data flows active on the full synthetic target (256 x 1088) and real profiles: under
// 100 ms. Box 3 is chained to box 2, so a box-2 choice re-runs both flows.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "main_window/flows.h"
#include "main_window/profile_boxes.h"
#include "main_window/target.h"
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
    cw::BigplotFn previous = cw::set_bigplot_double(
        [](cw::MainWindowState s, int, int, std::array<int, 2>) { return s; });

    MainWindowBench() {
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
        benchmark::DoNotOptimize(b.h.outarg4.data.data());
    }
    if (b.h.outarg2.cols != 1088 || b.h.outarg4.cols != 1088)
        state.SkipWithError("a flow has no data");
}

// Box 2 with box 3 chained: both flows re-run.
void BM_ProfileChoiceBothFlows(benchmark::State& state) {
    MainWindowBench b;
    time_choices(state, b, 2);
}
BENCHMARK(BM_ProfileChoiceBothFlows)->Unit(benchmark::kMillisecond)->MinTime(2);

// As above, but every choice is a file the program has not seen: one path, overwritten by the
// other profile before each choice, so the header is dumped and the transforms are built
// again (the caches keyed by file stamps miss).
void BM_ProfileChoiceBothFlowsChangedFile(benchmark::State& state) {
    MainWindowBench b;
    const std::string path = (b.dir / "box2.icc").string();
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(kFiles[++i % 2], path,
                                   std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        b.choose_file(2, path);
        benchmark::DoNotOptimize(b.h.outarg4.data.data());
    }
    if (b.h.outarg2.cols != 1088 || b.h.outarg4.cols != 1088)
        state.SkipWithError("a flow has no data");
}
BENCHMARK(BM_ProfileChoiceBothFlowsChangedFile)->Unit(benchmark::kMillisecond)->MinTime(2);

// Box 4 with box 3 on its own profile: the right flow alone re-runs.
void BM_ProfileChoiceBox4(benchmark::State& state) {
    MainWindowBench b;
    b.choose(3, 2);
    time_choices(state, b, 4);
}
BENCHMARK(BM_ProfileChoiceBox4)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
